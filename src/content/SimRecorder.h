#pragma once
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/core/RecordSink.h"

namespace fy {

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

/// Path of names from the scene root ("CarFactory/Building").
std::string PathOf(const GameObject& obj);

/// Every tappable building, buy spot, locked area, sign and panel button of the loaded main
/// scene, in creation order. Paths are unique: an object whose path resolves to another one
/// is reported by Log::Error (a content mistake).
std::vector<SimTarget> ListTargets(World& world, const MainScene& scene);

/// One moment of a headless run.
struct SimEvent {
  /// Game seconds since the scene's first frame.
  double t = 0;
  /// Polled: "payout", "spend", "purchase", "unlock", "analytics", "tutorial", "unload"
  /// (with what and value). Reported by the components or sampled: every other kind (with
  /// fields); the README lists them all.
  std::string kind;
  std::string what;
  long long value = 0;
  /// World frame number.
  uint64_t frame = 0;
  /// A reported or sampled record's fields (times in them are game seconds since the
  /// scene's first frame, like t); empty for the polled kinds.
  std::vector<RecordField> fields;

  /// The field called `name`, or null.
  const RecordField::Value* Field(std::string_view name) const;
  /// The whole-number field called `name`, or `fallback`.
  long long Int(std::string_view name, long long fallback = -1) const;
  /// The number field called `name` (whole or real), or `fallback`.
  double Real(std::string_view name, double fallback = -1) const;
  /// The text field called `name`, or "".
  std::string Text(std::string_view name) const;
};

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
  ~SimRecorder();
  SimRecorder(const SimRecorder&) = delete;
  SimRecorder& operator=(const SimRecorder&) = delete;

  /// Also writes every event, as it happens, as one JSON line to `path` (created or
  /// emptied). False with `*problem` set when the file cannot be written.
  bool StreamEventsTo(const std::string& path, std::string* problem);

  void AfterFrame();

  /// Every key the save holds, with its value (integers as their decimal text).
  std::map<std::string, std::string> StoreKeys() const;
  /// Text of every active text label and world sign, by path.
  std::map<std::string, std::string> ActiveTexts() const;

  /// Multi-line summary for people.
  std::string Summary() const;
  /// The summary, store keys, texts and timeline as one JSON object.
  std::string Json() const;

  long long coins = 0;
  int blocksStacked = 0;
  /// Unloads by truck type: vehicle (to the factory), cargo, power house, plane.
  int unloads[4] = {0, 0, 0, 0};
  int vehicles = 0, ships = 0, planes = 0, powerCycles = 0;
  bool tutorialEnded = false;
  std::vector<SimEvent> events;

 private:
  std::vector<std::string> KeyNames() const;
  void Add(std::string kind, std::string what, long long value);
  void Push(SimEvent e);
  void DrainRecords();
  void Sample();

  World& world_;
  const MainScene& scene_;
  MemoryAnalyticsSink* sink_;
  double start_ = -1;
  size_t analyticsSeen_ = 0;
  int tutorialState_ = -1;
  std::vector<int> pyramids_;
  std::vector<int> trucks_;
  std::map<std::string, std::string> keys_;
  std::vector<std::string> keyNames_;
  std::set<std::string> spotKeys_;
  RecordSink records_;
  double nextSample_ = 0;
  std::FILE* stream_ = nullptr;
};

/// An event as one JSON object: {t, frame, kind, what, value} for the polled kinds,
/// {t, frame, kind, <fields>} for the others.
std::string EventJson(const SimEvent& e);

}  // namespace fy
