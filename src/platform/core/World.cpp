#include "platform/core/World.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "platform/analytics/Analytics.h"
#include "platform/core/Assert.h"
#include "platform/log/Log.h"
#include "platform/scene/SceneManager.h"
#include "platform/store/KeyValueStore.h"

namespace fy {

namespace {
World* gCurrent = nullptr;
// Clock comparisons allow for the rounding of summed 1/60 s frames, so that a wait of
// exactly one second started at 0 ends in frame 60 and not 61.
constexpr double kTimeEpsilon = 1e-9;

std::string AnalyticsPathFor(const std::string& savePath) {
  const auto slash = savePath.find_last_of('/');
  const std::string dir = slash == std::string::npos ? std::string(".") : savePath.substr(0, slash);
  return dir + "/analytics.jsonl";
}
}  // namespace

World::World(WorldOptions options)
    : random_(options.seed), scheduler_(time_), screenSize_(options.screenSize), shownInWindow_(options.shownInWindow) {
  if (options.savePath.empty()) {
    store_ = KeyValueStore::OpenInMemory();
  } else {
    std::string problem;
    store_ = KeyValueStore::Open(options.savePath, &problem);
    if (!store_) {
      Log::Error("the save store could not be opened at all; progress is kept in memory only");
      store_ = KeyValueStore::OpenInMemory();
      if (store_) store_->KeepInMemoryOnly(problem);
    }
  }
  FY_ASSERT(store_, "an in-memory SQLite store must always open: check the SQLite build");
  auto sink = std::move(options.analyticsSink);
  if (!sink) {
    if (options.savePath.empty())
      sink = std::make_unique<MemoryAnalyticsSink>();
    else
      sink = std::make_unique<JsonLinesAnalyticsSink>(AnalyticsPathFor(options.savePath));
  }
  analytics_ = std::make_unique<Analytics>(std::move(sink), [this] { return time_.gameTime; });
  previousCurrent_ = gCurrent;
  gCurrent = this;
}

World::~World() {
  tearingDown_ = true;
  World* saved = gCurrent;
  gCurrent = this;  // OnDisable/OnDestroy of the last objects still reach this world
  UnloadAll();
  store_->Flush();
  modules_.clear();
  gCurrent = saved == this ? previousCurrent_ : saved;
}

World& World::current() {
  FY_ASSERT(gCurrent, "no World exists: create one (tests use WorldTest) before touching the engine");
  return *gCurrent;
}
World* World::currentOrNull() { return gCurrent; }
void World::MakeCurrent() { gCurrent = this; }

// Objects ------------------------------------------------------------------------------

GameObject& World::NewObject(std::string name, Transform* parent) {
  auto obj = std::unique_ptr<GameObject>(new GameObject(*this, std::move(name)));
  GameObject& ref = *obj;
  ref.worldIndex_ = static_cast<uint32_t>(objects_.size());
  objects_.push_back(std::move(obj));
  ++liveObjects_;
  auto t = std::make_unique<Transform>();
  ref.transform_ = t.get();
  ref.components_.push_back(std::move(t));
  ref.transform_->gameObject_ = &ref;
  OnComponentAdded(*ref.transform_);
  if (parent) {
    ref.transform_->parent_ = parent;
    parent->children_.push_back(ref.transform_);
    ref.activeInHierarchy_ = parent->gameObject().activeInHierarchy();
  }
  ref.transform_->MarkHierarchyChanged();
  return ref;
}

GameObject& World::CreateGameObject(std::string name, Transform* parent) {
  GameObject& obj = NewObject(std::move(name), parent);
  if (!building()) SyncComponent(*obj.transform_, false);
  return obj;
}

void World::OnComponentAdded(Component& c) {
  // A new object's own transform comes before its object knows it: NewObject marks that one.
  if (c.gameObject_ && c.gameObject_->transform_) c.gameObject_->transform_->MarkHierarchyChanged();
  c.worldIndex_ = static_cast<uint32_t>(components_.size());
  c.mask_ = c.callbackMask();
  components_.push_back(&c);
  componentMasks_.push_back(0);  // no callbacks until it is enabled and started
}

GameObject& World::Instantiate(const GameObject& original, std::optional<Vec3> position, std::optional<Quat> rotation,
                               Transform* parent) {
  // Preorder walk of the template: the copy is created in the same order, which is also
  // the order its components wake in.
  std::vector<const GameObject*> order;
  std::vector<const GameObject*> stack{&original};
  while (!stack.empty()) {
    const GameObject* g = stack.back();
    stack.pop_back();
    order.push_back(g);
    const auto& kids = g->transform_->children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(&(*it)->gameObject());
  }

  std::unordered_map<const GameObject*, GameObject*> copies;
  GameObject* rootCopy = nullptr;
  {
    // The remap table is live only while the copy is made: once the copy wakes, its Awake and
    // OnEnable copy handles like any other code, and a handle to the template (say, kept by a
    // registry outside the tree) must stay a handle to the template.
    CloneMap map;
    for (const GameObject* g : order) {
      map.Reserve(*g);
      for (auto& c : g->components_) map.Reserve(*c);
    }

    ++buildDepth_;  // wake the copy only once it is complete
    for (const GameObject* g : order) {
      Transform* copyParent = g == &original ? parent : copies.at(&g->transform_->parent()->gameObject())->transform_;
      // The GameObject and Transform are made by hand so that they take their reserved cells.
      auto obj = std::unique_ptr<GameObject>(new GameObject(*this, *g));
      GameObject& ref = *obj;
      ref.worldIndex_ = static_cast<uint32_t>(objects_.size());
      objects_.push_back(std::move(obj));
      ++liveObjects_;
      copies[g] = &ref;
      if (!rootCopy) rootCopy = &ref;
      for (auto& c : g->components_) {
        if (c->destroyed_) continue;
        std::unique_ptr<Component> cc = c->Clone();
        cc->gameObject_ = &ref;
        Component* raw = cc.get();
        ref.components_.push_back(std::move(cc));
        if (auto* t = dynamic_cast<Transform*>(raw); t && !ref.transform_) ref.transform_ = t;
        OnComponentAdded(*raw);
      }
      FY_ASSERT(ref.transform_, "a template object lost its Transform: never Destroy a Transform");
      if (copyParent) {
        ref.transform_->parent_ = copyParent;
        copyParent->children_.push_back(ref.transform_);
      }
      ref.transform_->MarkHierarchyChanged();
      ref.activeInHierarchy_ = ref.activeSelf_ && (!copyParent || copyParent->gameObject().activeInHierarchy_);
    }
    --buildDepth_;
  }

  Transform& rt = *rootCopy->transform_;
  if (position) rt.SetPosition(*position);
  if (rotation) rt.SetRotation(*rotation);

  if (!building()) {
    for (const GameObject* g : order) {
      GameObject* copy = copies.at(g);
      // Sync by index: a component's Awake may add or destroy others on the same object.
      for (size_t i = 0; i < copy->components_.size(); ++i) SyncComponent(*copy->components_[i], false);
    }
  }
  return *rootCopy;
}

void World::Build(const std::function<void(World&)>& build) {
  const size_t firstComponent = components_.size();
  ++buildDepth_;
  build(*this);
  --buildDepth_;
  if (building()) return;
  // Wake in creation order; components made by these Awakes are appended and reached too.
  for (size_t i = firstComponent; i < components_.size(); ++i)
    if (Component* c = components_[i]) SyncComponent(*c, false);
}

// Activation ---------------------------------------------------------------------------

void World::SyncComponent(Component& c, bool hierarchyWentInactive) {
  if (c.destroyed_ || building()) return;
  GameObject& g = *c.gameObject_;
  const bool live = g.activeInHierarchy_ && !g.destroyPending_;
  if (live && !c.awoken_) {
    c.awoken_ = true;
    c.Awake();
    if (c.destroyed_) return;
  }
  const bool shouldEnable = g.activeInHierarchy_ && c.enabled_ && c.awoken_ && !c.destroyed_;
  if (shouldEnable && !c.enableCalled_) {
    c.enableCalled_ = true;
    RefreshSlot(c);
    c.OnEnable();
    if (!c.started_ && !c.startQueued_) {
      c.startQueued_ = true;
      pendingStart_.emplace_back(&c);
    }
  } else if (!shouldEnable && c.enableCalled_) {
    c.enableCalled_ = false;
    RefreshSlot(c);
    c.OnDisable();
  }
  if (hierarchyWentInactive) c.StopAllSequences();
}

void World::SyncSubtree(GameObject& root, bool /*wasActive*/) {
  // Flags first for the whole subtree, then callbacks, so that a callback that looks at a
  // sibling already sees the final state.
  struct Item {
    GameObject* obj;
    bool was;
  };
  std::vector<Item> changed;
  std::vector<GameObject*> stack{&root};
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    Transform* p = g->transform_->parent_;
    const bool now = g->activeSelf_ && (!p || p->gameObject().activeInHierarchy_);
    if (now != g->activeInHierarchy_) {
      changed.push_back({g, g->activeInHierarchy_});
      g->activeInHierarchy_ = now;
    }
    const auto& kids = g->transform_->children_;
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(&(*it)->gameObject());
  }
  std::vector<Ref<Component>> comps;
  std::vector<bool> wentInactive;
  for (auto& item : changed) {
    for (auto& c : item.obj->components_) {
      comps.emplace_back(c.get());
      wentInactive.push_back(item.was);
    }
  }
  for (size_t i = 0; i < comps.size(); ++i)
    if (Component* c = comps[i].get()) SyncComponent(*c, wentInactive[i] && !c->gameObject().activeInHierarchy_);
}

void World::OnActiveChanged(GameObject& obj) { SyncSubtree(obj, !obj.activeSelf_); }
void World::OnReparented(GameObject& obj) { SyncSubtree(obj, obj.activeInHierarchy_); }
void World::OnEnabledChanged(Component& c) { SyncComponent(c, false); }

// Destruction --------------------------------------------------------------------------

void World::Destroy(GameObject& obj, double delay) {
  if (delay <= 0) obj.destroyPending_ = true;
  destroyQueue_.push_back({Ref<Object>(&obj), time_.gameTime + std::max(0.0, delay)});
}

void World::Destroy(Component& c, double delay) {
  if (dynamic_cast<Transform*>(&c)) {
    Log::Error("Destroy: a Transform cannot be destroyed on its own; destroy its GameObject");
    return;
  }
  destroyQueue_.push_back({Ref<Object>(&c), time_.gameTime + std::max(0.0, delay)});
}

void World::ProcessDestroyQueue() {
  // OnDestroy may ask for more destruction; those due now are handled in the same pass.
  for (bool progress = true; progress;) {
    progress = false;
    std::vector<PendingDestroy> due;
    auto keep = destroyQueue_.begin();
    for (auto it = destroyQueue_.begin(); it != destroyQueue_.end(); ++it) {
      if (!it->target) continue;  // already gone (e.g. with its parent)
      if (it->due <= time_.gameTime + kTimeEpsilon)
        due.push_back(std::move(*it));
      else
        *keep++ = std::move(*it);
    }
    destroyQueue_.erase(keep, destroyQueue_.end());
    for (auto& d : due) {
      Object* o = d.target.get();
      if (!o) continue;
      progress = true;
      if (auto* g = dynamic_cast<GameObject*>(o))
        DestroyNow(*g);
      else if (auto* c = dynamic_cast<Component*>(o))
        DestroyComponentNow(*c);
    }
  }
  // Null slots cost a skipped entry per walk; moving every live entry down costs a pass over
  // both tables and their objects. Compact once an eighth of the slots are free.
  if (freedSlots_ > 0 && freedSlots_ * 8 >= objects_.size() + components_.size()) Compact();
}

void World::DestroyComponentNow(Component& c) {
  if (c.destroyed_) return;
  if (c.enableCalled_) {
    c.enableCalled_ = false;
    RefreshSlot(c);
    c.OnDisable();
  }
  if (c.awoken_) c.OnDestroy();
  c.StopAllSequences();
  CancelInvokes(c, {}, true);
  c.destroyed_ = true;
  SetSlotMask(c.worldIndex_, 0);
  components_[c.worldIndex_] = nullptr;
  GameObject& g = *c.gameObject_;
  auto it = std::find_if(g.components_.begin(), g.components_.end(), [&](auto& p) { return p.get() == &c; });
  FY_ASSERT(it != g.components_.end(), "a component is not on its own object: engine bookkeeping is broken");
  g.components_.erase(it);  // frees it; handles read empty from here on
  g.transform_->MarkHierarchyChanged();
  ++freedSlots_;
}

void World::DestroyNow(GameObject& root) {
  // Whole subtree, children first for OnDestroy, after every OnDisable has run.
  std::vector<Ref<GameObject>> all;
  std::vector<GameObject*> stack{&root};
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    all.emplace_back(g);
    g->destroyPending_ = true;
    for (Transform* t : g->transform_->children_) stack.push_back(&t->gameObject());
  }
  for (auto& ref : all) {
    if (!ref) continue;
    for (size_t i = 0; i < ref->components_.size(); ++i) {
      Component& c = *ref->components_[i];
      if (c.enableCalled_) {
        c.enableCalled_ = false;
        RefreshSlot(c);
        c.OnDisable();
      }
      c.StopAllSequences();
    }
  }
  for (auto it = all.rbegin(); it != all.rend(); ++it) {
    GameObject* g = it->get();
    if (!g) continue;
    for (size_t i = 0; i < g->components_.size(); ++i) {
      Component& c = *g->components_[i];
      if (c.awoken_ && !c.destroyed_) {
        c.destroyed_ = true;  // before the call: OnDestroy must not be re-entered
        c.OnDestroy();
      }
      c.destroyed_ = true;
      c.StopAllSequences();  // OnDestroy may have started one
      CancelInvokes(c, {}, true);
      SetSlotMask(c.worldIndex_, 0);
      components_[c.worldIndex_] = nullptr;
      ++freedSlots_;
    }
  }
  root.transform_->MarkHierarchyChanged();
  root.transform_->Detach();
  // Free children before parents; each object's components go with it.
  for (auto it = all.rbegin(); it != all.rend(); ++it) {
    GameObject* g = it->get();
    if (!g) continue;
    g->transform_->children_.clear();
    g->transform_->parent_ = nullptr;
    objects_[g->worldIndex_].reset();
    --liveObjects_;
    ++freedSlots_;
  }
}

void World::Compact() {
  freedSlots_ = 0;
  size_t w = 0;
  for (size_t r = 0; r < objects_.size(); ++r) {
    if (!objects_[r]) continue;
    objects_[r]->worldIndex_ = static_cast<uint32_t>(w);
    if (w != r) objects_[w] = std::move(objects_[r]);
    ++w;
  }
  objects_.resize(w);
  w = 0;
  for (size_t r = 0; r < components_.size(); ++r) {
    if (!components_[r]) continue;
    components_[r]->worldIndex_ = static_cast<uint32_t>(w);
    componentMasks_[w] = componentMasks_[r];
    components_[w++] = components_[r];
  }
  components_.resize(w);
  componentMasks_.resize(w);
  ++compactions_;
  RebuildLiveLists();
  RefillKept();
}

void World::RebuildLiveLists() {
  for (auto& list : liveSlots_) list.clear();
  for (uint32_t i = 0; i < componentMasks_.size(); ++i)
    for (int k = 0; k < kCallbackKinds; ++k)
      if (componentMasks_[i] & (1u << k)) liveSlots_[k].push_back(i);
  ++liveEdits_;
}

void World::UnloadAll() {
  std::vector<EngineModule*> mods;
  for (auto& m : modules_) mods.push_back(m.module.get());
  for (EngineModule* m : mods) m->SceneUnloading();
  for (auto& o : objects_)
    if (o && !o->transform_->parent_) destroyQueue_.push_back({Ref<Object>(o.get()), -1e300});
  ProcessDestroyQueue();
  destroyQueue_.clear();
  pendingStart_.clear();
  for (auto& heap : invokes_) heap.clear();
  cancelledInvokes_ = 0;
  scheduler_.StopAll();
}

void World::LoadSceneNow(int buildIndex) {
  auto it = scenes_.scenes_.find(buildIndex);
  if (it == scenes_.scenes_.end()) {
    Log::Error("LoadScene: no scene has build index " + std::to_string(buildIndex));
    return;
  }
  UnloadAll();
  store_->Flush();
  scenes_.active_ = buildIndex;
  scenes_.pending_ = -1;
  auto builder = it->second.builder;  // a builder may re-register scenes
  Build(builder);
}

// Queries ------------------------------------------------------------------------------

GameObject* World::Find(std::string_view name) const {
  for (auto& o : objects_)
    if (o && !o->destroyPending_ && o->activeInHierarchy_ && o->name == name) return o.get();
  return nullptr;
}

GameObject* World::FindByPath(std::string_view path) const {
  const auto slash = path.find('/');
  const std::string_view head = path.substr(0, slash);
  for (auto& o : objects_) {
    if (!o || o->destroyPending_ || o->transform_->parent_ || o->name != head) continue;
    if (slash == std::string_view::npos) return o.get();
    if (Transform* t = o->transform_->Find(path.substr(slash + 1))) return &t->gameObject();
  }
  return nullptr;
}

GameObject* World::FindWithTag(std::string_view tag) const {
  for (auto& o : objects_)
    if (o && !o->destroyPending_ && o->activeInHierarchy_ && o->tag == tag) return o.get();
  return nullptr;
}

std::vector<GameObject*> World::FindGameObjectsWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  for (auto& o : objects_)
    if (o && !o->destroyPending_ && o->activeInHierarchy_ && o->tag == tag) out.push_back(o.get());
  return out;
}

std::vector<GameObject*> World::objects() const {
  std::vector<GameObject*> out;
  for (auto& o : objects_)
    if (o) out.push_back(o.get());
  return out;
}

std::vector<GameObject*> World::rootObjects() const {
  std::vector<GameObject*> out;
  for (auto& o : objects_)
    if (o && !o->transform_->parent_) out.push_back(o.get());
  return out;
}

// Delayed calls ------------------------------------------------------------------------

namespace {
// Heap order of delayed calls: the earliest due on top, the first asked among equals.
template <class Invoke>
bool DueLater(const Invoke& a, const Invoke& b) {
  return a.due != b.due ? a.due > b.due : a.order > b.order;
}
}  // namespace

void World::AddInvoke(Component& owner, std::string name, double delay, std::function<void()> fn, Clock clock) {
  const double now = clock == Clock::Game ? time_.gameTime : time_.realTime;
  auto& heap = invokes_[clock == Clock::Game ? 0 : 1];
  heap.push_back({Ref<Component>(&owner), std::move(name), now + delay, invokeOrder_++, clock, std::move(fn)});
  std::push_heap(heap.begin(), heap.end(), DueLater<PendingInvoke>);
}

void World::CancelInvokes(const Component& owner, std::string_view name, bool all) {
  size_t total = 0;
  for (auto& heap : invokes_) {
    total += heap.size();
    for (auto& inv : heap)
      if (!inv.cancelled && inv.owner.get() == &owner && (all || inv.name == name)) {
        inv.cancelled = true;
        ++cancelledInvokes_;
      }
  }
  // A component that asks and cancels again and again must not grow the lists without end.
  if (cancelledInvokes_ * 2 > total && total > 64) {
    for (auto& heap : invokes_) {
      std::erase_if(heap, [](const PendingInvoke& p) { return p.cancelled; });
      std::make_heap(heap.begin(), heap.end(), DueLater<PendingInvoke>);
    }
    cancelledInvokes_ = 0;
  }
}

bool World::HasInvoke(const Component& owner, std::string_view name, bool all) const {
  for (auto& heap : invokes_)
    for (auto& inv : heap)
      if (!inv.cancelled && inv.owner.get() == &owner && (all || inv.name == name)) return true;
  return false;
}

void World::RunInvokes() {
  // The calls due now are taken off their heaps before any runs: calls that these add wait for
  // the next frame, even when due at once.
  std::vector<PendingInvoke> due;
  for (int k = 0; k < 2; ++k) {
    auto& heap = invokes_[k];
    const double now = (k == 0 ? time_.gameTime : time_.realTime) + kTimeEpsilon;
    while (!heap.empty() && heap.front().due <= now) {
      std::pop_heap(heap.begin(), heap.end(), DueLater<PendingInvoke>);
      PendingInvoke inv = std::move(heap.back());
      heap.pop_back();
      if (inv.cancelled)
        --cancelledInvokes_;
      else if (inv.owner)
        due.push_back(std::move(inv));
    }
  }
  if (due.empty()) return;
  // Both clocks in one order, by due time and then by asking order.
  std::sort(due.begin(), due.end(), [](const PendingInvoke& a, const PendingInvoke& b) { return DueLater(b, a); });
  for (auto& inv : due)
    if (inv.owner && inv.fn) inv.fn();
}

// The frame ----------------------------------------------------------------------------

void World::RunPendingStarts() {
  if (pendingStart_.empty()) return;
  // Index loop: a Start may create components that queue further Starts.
  for (size_t i = 0; i < pendingStart_.size(); ++i) {
    Component* c = pendingStart_[i].get();
    if (!c || c->started_ || c->destroyed_) continue;
    if (!c->isActiveAndEnabled()) {
      c->startQueued_ = false;  // queued again when it is next enabled
      continue;
    }
    c->started_ = true;
    RefreshSlot(*c);
    c->Start();
  }
  pendingStart_.clear();
}

void World::RefreshSlot(const Component& c) {
  SetSlotMask(c.worldIndex_, c.started_ && c.enableCalled_ && !c.destroyed_ ? static_cast<uint8_t>(c.mask_) : 0);
  if (!kept_.empty()) KeepListed(c);
}

const std::vector<uint32_t>& World::KeptSlots(std::type_index type, bool (*matches)(const Component&)) {
  for (const KeptList& list : kept_)
    if (list.type == type) return list.slots;
  kept_.push_back(KeptList{type, matches, {}});
  RefillKept();
  return kept_.back().slots;
}

void World::KeepListed(const Component& c) {
  const bool listed = c.enableCalled_ && !c.destroyed_;
  for (KeptList& list : kept_) {
    if (!list.matches(c)) continue;
    const auto it = std::lower_bound(list.slots.begin(), list.slots.end(), c.worldIndex_);
    const bool there = it != list.slots.end() && *it == c.worldIndex_;
    if (listed && !there) list.slots.insert(it, c.worldIndex_);
    if (!listed && there) list.slots.erase(it);
  }
}

void World::RefillKept() {
  for (KeptList& list : kept_) {
    list.slots.clear();
    for (uint32_t i = 0; i < components_.size(); ++i) {
      const Component* c = components_[i];
      if (c && c->enableCalled_ && !c->destroyed_ && list.matches(*c)) list.slots.push_back(i);
    }
  }
}

void World::SetSlotMask(uint32_t index, uint8_t mask) {
  const uint8_t old = componentMasks_[index];
  if (old == mask) return;
  componentMasks_[index] = mask;
  for (int k = 0; k < kCallbackKinds; ++k) {
    if (!((old ^ mask) & (1u << k))) continue;
    // Mostly an append (a new component has the highest slot) or a pooled object waking or
    // going to sleep: a binary search and a short move.
    std::vector<uint32_t>& list = liveSlots_[k];
    const auto it = std::lower_bound(list.begin(), list.end(), index);
    if (mask & (1u << k)) {
      list.insert(it, index);
    } else {
      FY_ASSERT(it != list.end() && *it == index,
                "a live slot is missing from its live list: engine bookkeeping is broken");
      list.erase(it);
    }
    ++liveEdits_;
  }
}

void World::RunCallbacks(uint32_t bit, void (Component::*call)()) {
  // Only the live list of this kind is walked: most components have no per-frame callback or
  // are asleep in a pool. The pass visits what a walk over every slot in creation order
  // would: a component woken during the pass in a later slot than the current one is called in
  // it, one put to sleep in a later slot is not, and components added during the pass (slots
  // from n on) wait for the next one. After any change to the list the walk finds its place
  // again by slot.
  const size_t n = components_.size();
  const std::vector<uint32_t>& list = liveSlots_[std::countr_zero(bit)];
  const uint64_t compactions = compactions_;
  for (size_t p = 0; p < list.size();) {
    const uint32_t slot = list[p];
    if (slot >= n) break;
    Component* c = components_[slot];
    const uint64_t edits = liveEdits_;
    if (c->started_ && c->enableCalled_ && !c->destroyed_) (c->*call)();
    // A compaction (a scene loaded from inside a callback) renumbers every slot: the rest of
    // the pass belongs to a scene that is gone.
    if (compactions_ != compactions) break;
    if (liveEdits_ == edits)
      ++p;
    else
      p = static_cast<size_t>(std::upper_bound(list.begin(), list.end(), slot) - list.begin());
  }
}

void World::FixedSteps() {
  fixedAccumulator_ += time_.deltaTime;
  const double step = time_.fixedDeltaTime;
  std::vector<EngineModule*> mods;
  while (fixedAccumulator_ + kTimeEpsilon >= step) {
    fixedAccumulator_ -= step;
    time_.fixedTime += step;
    time_.inFixedStep = true;
    const double savedDelta = time_.deltaTime;
    time_.deltaTime = step;
    RunCallbacks(kCallFixedUpdate, &Component::FixedUpdate);
    ProfileMark(&FrameProfile::fixedUpdate);
    mods.clear();
    for (auto& m : modules_) mods.push_back(m.module.get());
    for (EngineModule* m : mods) m->FixedStep(step);
    ProfileMark(&FrameProfile::fixedModules);
    time_.deltaTime = savedDelta;
    time_.inFixedStep = false;
  }
}

void World::Frame(double realDelta) {
  World* saved = gCurrent;
  gCurrent = this;
  if (profileClock_) {
    profileLast_ = profileClock_();
    ++profile_.frames;
  }
  const double real = std::clamp(realDelta, 0.0, time_.maxRealDelta);
  time_.unscaledDeltaTime = real;
  time_.deltaTime = real * time_.timeScale;
  time_.realTime += real;
  time_.gameTime += time_.deltaTime;
  ++time_.frameCount;

  input_.Sample(time_.realTime);
  RunPendingStarts();
  ProfileMark(&FrameProfile::starts);
  FixedSteps();

  std::vector<EngineModule*> mods;
  auto snapshot = [&] {
    mods.clear();
    for (auto& m : modules_) mods.push_back(m.module.get());
  };
  snapshot();
  for (EngineModule* m : mods) m->PointerPhase();
  ProfileMark(&FrameProfile::pointer);

  RunPendingStarts();
  ProfileMark(&FrameProfile::starts);
  // Components added during Update first update next frame.
  RunCallbacks(kCallUpdate, &Component::Update);
  ProfileMark(&FrameProfile::update);

  scheduler_.ResumeDue(time_.frameCount);
  ProfileMark(&FrameProfile::sequences);
  snapshot();
  for (EngineModule* m : mods) m->AfterSequences();
  ProfileMark(&FrameProfile::afterSequences);
  RunInvokes();
  ProfileMark(&FrameProfile::invokes);

  RunCallbacks(kCallLateUpdate, &Component::LateUpdate);
  ProfileMark(&FrameProfile::lateUpdate);
  snapshot();
  for (EngineModule* m : mods) m->AfterLateUpdate();
  ProfileMark(&FrameProfile::afterLateUpdate);

  ProcessDestroyQueue();
  store_->EndFrame(time_.realTime);
  if (scenes_.pending_ >= 0) LoadSceneNow(scenes_.pending_);
  ProfileMark(&FrameProfile::endOfFrame);
  gCurrent = saved ? saved : this;
}

void World::StepFrames(int n) {
  for (int i = 0; i < n; ++i) Frame(kHeadlessFrame);
}

void World::RunSeconds(double seconds) { StepFrames(static_cast<int>(std::llround(seconds / kHeadlessFrame))); }

// Time accessors -----------------------------------------------------------------------

float Time::deltaTime() { return static_cast<float>(World::current().time().deltaTime); }
float Time::unscaledDeltaTime() { return static_cast<float>(World::current().time().unscaledDeltaTime); }
double Time::time() { return World::current().time().gameTime; }
float Time::fixedDeltaTime() { return static_cast<float>(World::current().time().fixedDeltaTime); }
float Time::timeScale() { return static_cast<float>(World::current().time().timeScale); }
void Time::SetTimeScale(float scale) { World::current().time().timeScale = std::max(0.0f, scale); }
uint64_t Time::frameCount() { return World::current().time().frameCount; }
int Time::targetFrameRate() { return World::current().time().targetFrameRate; }
void Time::SetTargetFrameRate(int fps) { World::current().time().targetFrameRate = fps; }

}  // namespace fy
