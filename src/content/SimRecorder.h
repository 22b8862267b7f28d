#pragma once
#include <map>
#include <set>
#include <string>
#include <vector>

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
  /// "payout", "spend", "purchase", "unlock", "analytics", "tutorial", "unload".
  std::string kind;
  std::string what;
  long long value = 0;
};

/// Watches a running main scene from outside its components: polls the wallet, the store
/// keys, the tutorial state, the pyramids, the trucks and the payout counters after each
/// frame, and drains an analytics memory sink. Call AfterFrame after every frame.
class SimRecorder {
 public:
  /// `sink` may be null (no analytics events then). The scene must stay loaded.
  SimRecorder(World& world, const MainScene& scene, MemoryAnalyticsSink* sink);

  void AfterFrame();

  /// Every save-store key the scene's components use, with its value ("" keys absent).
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
};

}  // namespace fy
