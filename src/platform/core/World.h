#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/analytics/Analytics.h"
#include "platform/core/EngineModule.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Random.h"
#include "platform/core/Ref.h"
#include "platform/core/Scheduler.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/scene/SceneManager.h"

namespace fy {

class KeyValueStore;
class RecordSink;

/// How a world is made.
struct WorldOptions {
  uint64_t seed = 1;
  /// Save file; empty keeps the store in memory (tests).
  std::string savePath;
  /// Analytics sink; null writes JSON lines beside the save (memory when the save is).
  std::unique_ptr<AnalyticsSink> analyticsSink;
  /// Headless screen size in pixels (a portrait phone).
  Vec2 screenSize{1080, 1920};
  /// A person looks at this world in a window: scenes add what only helps the eye (panel
  /// titles, upgrade descriptions, tutorial pointers). Headless runs leave them out, so a
  /// simulation holds exactly the objects the game's rules need.
  bool shownInWindow = false;
};

/// Wall seconds spent in each phase of the frame, summed over the frames run while a profile
/// clock was set (World::SetProfileClock); all zero without one.
struct FrameProfile {
  double starts = 0;           // pending Start calls (both points in the frame)
  double fixedUpdate = 0;      // components' FixedUpdate
  double fixedModules = 0;     // modules' fixed step: the physics step and its callbacks
  double pointer = 0;          // pointer picking
  double update = 0;           // components' Update
  double sequences = 0;        // sequences resumed
  double afterSequences = 0;   // modules after the sequences: the tweens
  double invokes = 0;          // delayed calls
  double lateUpdate = 0;       // components' LateUpdate
  double afterLateUpdate = 0;  // modules after LateUpdate
  double endOfFrame = 0;       // destroy queue, store commit, scene load
  uint64_t frames = 0;
  double total() const {
    return starts + fixedUpdate + fixedModules + pointer + update + sequences + afterSequences + invokes + lateUpdate +
           afterLateUpdate + endOfFrame;
  }
};

/// One running game: its objects, clocks, input, sequences, store and engine modules.
/// The world that game code talks to through the static accessors is World::current().
class World {
 public:
  explicit World(WorldOptions options = {});
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  /// The world game code runs in; asserts when there is none.
  static World& current();
  static World* currentOrNull();
  /// Makes this the current world (the newest world is current from its construction).
  void MakeCurrent();

  /// Creates an empty active object, a root unless `parent` is given.
  GameObject& CreateGameObject(std::string name, Transform* parent = nullptr);
  /// Deep-copies `original` with its components and children. Handles inside the copied
  /// tree are remapped to the copy. Without a position/rotation the copy keeps the
  /// original's local ones (relative to `parent`); with them they are world values.
  GameObject& Instantiate(const GameObject& original, std::optional<Vec3> position = std::nullopt,
                          std::optional<Quat> rotation = std::nullopt, Transform* parent = nullptr);
  /// Destroys an object (with its children) at the end of this frame, or after `delay`
  /// seconds of game time.
  void Destroy(GameObject& obj, double delay = 0);
  /// Destroys one component (never the Transform) at the end of this frame or after `delay`.
  void Destroy(Component& c, double delay = 0);

  /// Runs a scene builder: objects created inside are woken (Awake, OnEnable in creation
  /// order) only after `build` returns, so every lookup in Awake sees the whole scene.
  void Build(const std::function<void(World&)>& build);
  /// True inside Build.
  bool building() const { return buildDepth_ > 0; }

  /// One frame of `realDelta` seconds of real time (capped at 1/3 s).
  void Frame(double realDelta);
  /// Headless: `n` frames of exactly 1/60 s.
  void StepFrames(int n);
  /// Headless: frames of 1/60 s until `seconds` of real time have passed (rounded to frames).
  void RunSeconds(double seconds);
  static constexpr double kHeadlessFrame = 1.0 / 60.0;

  /// Active object by name, or null.
  GameObject* Find(std::string_view name) const;
  /// Object by path of names from a root ("CarFactory/Building"), active or not.
  GameObject* FindByPath(std::string_view path) const;
  GameObject* FindWithTag(std::string_view tag) const;
  std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
  /// First component of type T on an active object (any, with includeInactive), in creation order.
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
  /// The enabled components of type T on active objects, in creation order: a list the world
  /// keeps up to date as components are enabled, disabled and destroyed (the view's draw
  /// lists), so reading it never walks the component table. The first read of a type scans
  /// once and starts the keeping; a world nobody draws keeps none and pays nothing.
  template <class T>
  std::vector<T*> EnabledOfType();
  /// Live objects in creation order (null slots of destroyed ones are skipped).
  std::vector<GameObject*> objects() const;
  std::vector<GameObject*> rootObjects() const;
  size_t objectCount() const { return liveObjects_; }
  /// Slots of the component table, destroyed ones included until a compaction at the end of a
  /// frame (once an eighth of the slots are free).
  size_t componentSlots() const { return components_.size(); }

  TimeState& time() { return time_; }
  const TimeState& time() const { return time_; }
  Input& input() { return input_; }
  Random& random() { return random_; }
  Scheduler& scheduler() { return scheduler_; }
  SceneManager& scenes() { return scenes_; }
  KeyValueStore& store() { return *store_; }
  Analytics& analytics() { return *analytics_; }
  /// Where components report what they do; null (the default) when nobody listens.
  RecordSink* records() const { return records_; }
  /// Attaches `sink` (not owned; it must stay alive while attached), or detaches with null.
  void SetRecordSink(RecordSink* sink) { records_ = sink; }
  Vec2 screenSize() const { return screenSize_; }
  void SetScreenSize(Vec2 s) { screenSize_ = s; }
  /// WorldOptions::shownInWindow of this world.
  bool shownInWindow() const { return shownInWindow_; }

  /// The engine module of type M, made on first use with M(World&).
  template <class M>
  M& module();
  /// The module of type M if it exists.
  template <class M>
  M* findModule() const;
  /// Run-wide state of type T, default-made on first use: it outlives scene loads and goes
  /// with the world, so a new world (a new run, a test) starts clean. For game state that
  /// belongs to the run rather than to any object.
  template <class T>
  T& runState();

  /// Seconds from any monotonic clock (benchmarks pass one) used to time each phase of the
  /// frame into profile(); null switches profiling off (the default: one branch a phase).
  void SetProfileClock(double (*clock)()) { profileClock_ = clock; }
  const FrameProfile& profile() const { return profile_; }
  void ResetProfile() { profile_ = {}; }

  /// Loads the scene now (the end-of-frame step of a requested load; also used at start-up).
  void LoadSceneNow(int buildIndex);

  // Engine-internal notifications.
  void OnReparented(GameObject& obj);
  void OnActiveChanged(GameObject& obj);
  void OnEnabledChanged(Component& c);
  void OnComponentAdded(Component& c);
  void AddInvoke(Component& owner, std::string name, double delay, std::function<void()> fn, Clock clock);
  void CancelInvokes(const Component& owner, std::string_view name, bool all);
  bool HasInvoke(const Component& owner, std::string_view name, bool all) const;

 private:
  GameObject& NewObject(std::string name, Transform* parent);
  void SyncComponent(Component& c, bool hierarchyWentInactive);
  void SyncSubtree(GameObject& root, bool wasActive);
  void RunPendingStarts();
  void FixedSteps();
  void RunInvokes();
  void ProcessDestroyQueue();
  void DestroyNow(GameObject& obj);
  void DestroyComponentNow(Component& c);
  void Compact();
  /// Recomputes the callback bits of `c`'s slot from its started/enabled/destroyed flags.
  void RefreshSlot(const Component& c);
  /// Sets the callback bits of slot `index` and keeps the live lists in step with them.
  void SetSlotMask(uint32_t index, uint8_t mask);
  /// Refills the live lists from the slot masks (after a compaction renumbers the slots).
  void RebuildLiveLists();
  /// The slots of the kept list of one type (see EnabledOfType), made on first use.
  const std::vector<uint32_t>& KeptSlots(std::type_index type, bool (*matches)(const Component&));
  /// Puts `c` into or out of every kept list its type is on, as its enabled state says.
  void KeepListed(const Component& c);
  /// Refills the kept lists from the component table (first use, compaction).
  void RefillKept();
  /// Calls `call` on every started, enabled component whose callback mask has `bit`.
  void RunCallbacks(uint32_t bit, void (Component::*call)());
  /// With a profile clock: adds the time since the previous mark to `slot`.
  void ProfileMark(double FrameProfile::*slot) {
    if (!profileClock_) return;
    const double now = profileClock_();
    profile_.*slot += now - profileLast_;
    profileLast_ = now;
  }
  void UnloadAll();

  struct PendingDestroy {
    Ref<Object> target;
    double due;
  };
  struct PendingInvoke {
    Ref<Component> owner;
    std::string name;
    double due;
    uint64_t order;
    Clock clock;
    std::function<void()> fn;
    bool cancelled = false;
  };
  struct ModuleSlot {
    std::type_index type;
    std::unique_ptr<EngineModule> module;
  };

  TimeState time_;
  Input input_;
  Random random_;
  Scheduler scheduler_;
  SceneManager scenes_;
  std::unique_ptr<KeyValueStore> store_;
  std::unique_ptr<Analytics> analytics_;
  RecordSink* records_ = nullptr;
  Vec2 screenSize_;
  bool shownInWindow_ = false;

  std::vector<std::unique_ptr<GameObject>> objects_;  // creation order; null = destroyed
  std::vector<Component*> components_;                // creation order; null = destroyed
  std::vector<uint8_t> componentMasks_;               // per slot of components_: callback bits while live, else 0
  // Per callback kind (bit k of the mask), the slots whose mask has it, ascending: a frame pass
  // visits exactly these, in creation order. Changed only through SetSlotMask and Compact,
  // each of which bumps liveEdits_ so that a pass in progress finds its place again.
  static constexpr int kCallbackKinds = 3;
  std::vector<uint32_t> liveSlots_[kCallbackKinds];
  uint64_t liveEdits_ = 0;
  uint64_t compactions_ = 0;
  // Lists of enabled components by type, for readers outside the frame (the view); each
  // holds slots ascending, changed in RefreshSlot as enabled states change.
  struct KeptList {
    std::type_index type;
    bool (*matches)(const Component&);
    std::vector<uint32_t> slots;
  };
  std::vector<KeptList> kept_;
  std::vector<Ref<Component>> pendingStart_;
  std::vector<PendingDestroy> destroyQueue_;
  // Per clock (Game, Real), a min-heap of the pending delayed calls by (due, order): a frame
  // looks only at the top. Cancelled calls stay until they come up, or until they are half.
  std::vector<PendingInvoke> invokes_[2];
  size_t cancelledInvokes_ = 0;
  std::vector<ModuleSlot> modules_;  // kept sorted by order()
  std::unordered_map<std::type_index, std::shared_ptr<void>> runState_;
  size_t liveObjects_ = 0;
  uint64_t invokeOrder_ = 0;
  double fixedAccumulator_ = 0;
  int buildDepth_ = 0;
  size_t freedSlots_ = 0;  // null slots in objects_ and components_ since the last Compact
  double (*profileClock_)() = nullptr;
  double profileLast_ = 0;
  FrameProfile profile_;
  bool tearingDown_ = false;
  World* previousCurrent_ = nullptr;
};

template <class T>
T* World::FindObjectOfType(bool includeInactive) const {
  for (Component* c : components_) {
    if (!c || c->destroyed_) continue;
    if (!includeInactive && !c->gameObject().activeInHierarchy()) continue;
    if (T* t = dynamic_cast<T*>(c)) return t;
  }
  return nullptr;
}

template <class T>
std::vector<T*> World::FindObjectsOfType(bool includeInactive) const {
  std::vector<T*> out;
  for (Component* c : components_) {
    if (!c || c->destroyed_) continue;
    if (!includeInactive && !c->gameObject().activeInHierarchy()) continue;
    if (T* t = dynamic_cast<T*>(c)) out.push_back(t);
  }
  return out;
}

template <class T>
std::vector<T*> World::EnabledOfType() {
  const std::vector<uint32_t>& slots =
      KeptSlots(std::type_index(typeid(T)), [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; });
  std::vector<T*> out;
  out.reserve(slots.size());
  for (uint32_t i : slots) out.push_back(static_cast<T*>(components_[i]));
  return out;
}

template <class M>
M& World::module() {
  if (M* m = findModule<M>()) return *m;
  auto owned = std::make_unique<M>(*this);
  M& ref = *owned;
  const int ord = ref.order();
  auto it = modules_.begin();
  while (it != modules_.end() && it->module->order() <= ord) ++it;
  modules_.insert(it, ModuleSlot{std::type_index(typeid(M)), std::move(owned)});
  return ref;
}

template <class M>
M* World::findModule() const {
  for (auto& s : modules_)
    if (s.type == std::type_index(typeid(M))) return static_cast<M*>(s.module.get());
  return nullptr;
}

template <class T>
T& World::runState() {
  std::shared_ptr<void>& slot = runState_[std::type_index(typeid(T))];
  if (!slot) slot = std::make_shared<T>();
  return *static_cast<T*>(slot.get());
}

/// Destroys through the current world (end of frame, or after `delay` game seconds).
inline void Destroy(GameObject& obj, double delay = 0) { obj.world().Destroy(obj, delay); }
inline void Destroy(Component& c, double delay = 0) { c.world().Destroy(c, delay); }
/// Instantiate in the current world.
inline GameObject& Instantiate(const GameObject& original, std::optional<Vec3> position = std::nullopt,
                               std::optional<Quat> rotation = std::nullopt, Transform* parent = nullptr) {
  return World::current().Instantiate(original, position, rotation, parent);
}

}  // namespace fy
