#pragma once
#include <string>
#include <vector>

#include "sim/SimTimeline.h"

namespace fy {

class World;

/// Watches a running side scene (fries, fight or trash): what its components report, a
/// sample of the time scale and the scene's own state once a game second, and the state
/// at the end for the JSON. Call AfterFrame after every frame.
class SideSceneRecorder {
 public:
  /// The scene must stay loaded while the recorder lives.
  explicit SideSceneRecorder(World& world);

  /// Also writes every event, as it happens, as one JSON line to `path` (see SimTimeline).
  bool StreamEventsTo(const std::string& path, std::string* problem);
  /// Keeps no events in memory from now on (a run without JSON): memory stays flat, and
  /// without an events file nothing is sampled.
  void KeepNone();
  /// Closes the events file; empty when every event reached it, else what went wrong.
  std::string FinishEvents() { return timeline_.FinishStream(); }
  void AfterFrame();

  /// The scene's own state as fields (see EventJson for the names): the fries pool in
  /// order, the next potato and how many fall; the blows each fighter has dealt and where
  /// both stand; each trash piece, whether the magnet holds it and where it is.
  std::vector<RecordField> StateFields() const;
  /// {"state": ..., "timeline": [...]} as one JSON object.
  std::string Json() const;

  const std::vector<SimEvent>& events() const { return timeline_.events; }

 private:
  World& world_;
  SimTimeline timeline_;
  /// Blows dealt so far by the fighter and by the opponent.
  int hits_[2] = {0, 0};
};

}  // namespace fy
