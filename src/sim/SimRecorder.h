#pragma once
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "platform/core/Ref.h"
#include "sim/SimTimeline.h"

namespace fy {

class Button;
class GameObject;
class MemoryAnalyticsSink;
class World;
struct MainScene;

/// A tappable or pressable object of the main scene, by its path from the scene root.
struct SimTarget {
  std::string path;
  /// "tap" (a collider the pointer reaches) or "press" (a UI button).
  std::string action;
  /// What it is: "building", "buy spot", "locked area", "sign", "button".
  std::string what;
};

/// Every tappable building, buy spot, locked area, sign and panel button of the loaded main
/// scene, in creation order. Paths are unique: an object whose path resolves to another one
/// is reported by Log::Error (a content mistake).
std::vector<SimTarget> ListTargets(World& world, const MainScene& scene);

/// Watches a running main scene: attaches a RecordSink to the world for what the components
/// report, samples the line speed, time scale, stocks, pressable buttons and camera once a
/// game second, polls the wallet, the store keys, the tutorial state, the pyramids, the
/// trucks and the payout counters after each frame, and drains an analytics memory sink.
/// Call AfterFrame after every frame.
class SimRecorder {
 public:
  /// `sink` may be null (no analytics events then). The scene must stay loaded, and the
  /// recorder detaches its record sink from the world when it goes.
  SimRecorder(World& world, const MainScene& scene, MemoryAnalyticsSink* sink);
  SimRecorder(const SimRecorder&) = delete;
  SimRecorder& operator=(const SimRecorder&) = delete;

  /// Also writes every event, as it happens, as one JSON line to `path` (created or
  /// emptied). False with `*problem` set when the file cannot be written.
  bool StreamEventsTo(const std::string& path, std::string* problem);
  /// Closes the events file; empty when every event reached it, else what went wrong.
  std::string FinishEvents() { return timeline_.FinishStream(); }

  /// From now on keeps only the purchases and unlocks in `events` (what the summary and a
  /// lean JSON need), so that memory stays flat however long the run; the rest still goes
  /// to the events file, and without one the once-a-second samples are not taken at all.
  void KeepOnlyPurchases();

  void AfterFrame();

  /// Every key the save holds, with its value (integers as their decimal text).
  std::map<std::string, std::string> StoreKeys() const;
  /// Text of every active text label and world sign, by path.
  std::map<std::string, std::string> ActiveTexts() const;

  /// Multi-line summary for people.
  std::string Summary() const;
  /// The summary, store keys, texts and timeline as one JSON object; `lean`: the summary and
  /// the store keys only.
  std::string Json(bool lean = false) const;

  long long coins = 0;
  int blocksStacked = 0;
  /// Unloads by truck type: vehicle (to the factory), cargo, power house, plane.
  int unloads[4] = {0, 0, 0, 0};
  int vehicles = 0, ships = 0, planes = 0, powerCycles = 0;
  bool tutorialEnded = false;
  /// Every event so far, oldest first (only purchases and unlocks after KeepOnlyPurchases).
  const std::vector<SimEvent>& events = timeline_.events;

 private:
  std::vector<std::string> KeyNames() const;
  /// How a watched store key's rise is told.
  enum class KeyRise { Ignored, Purchase, Unlock };
  struct WatchedKey {
    std::string name;
    KeyRise rise = KeyRise::Ignored;
    /// The value last seen; kAbsent while the save has no such key.
    int value = kAbsent;
  };
  static constexpr int kAbsent = std::numeric_limits<int>::min();

  void WatchKeys();
  void PollKeys(bool first);
  void Add(std::string kind, std::string what, long long value);
  void Sample();

  World& world_;
  const MainScene& scene_;
  MemoryAnalyticsSink* sink_;
  SimTimeline timeline_;
  size_t analyticsSeen_ = 0;
  int tutorialState_ = -1;
  std::vector<int> pyramids_;
  std::vector<int> trucks_;
  std::vector<int> truckPeaks_;
  std::vector<WatchedKey> keys_;
  std::vector<Ref<Button>> buttons_;
};

}  // namespace fy
