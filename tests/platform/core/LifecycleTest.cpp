#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/World.h"
#include "support/WorldTest.h"

namespace fy {
namespace {

// Points at the running test's list, which the fixture owns. Components reach it without knowing
// the fixture, and null turns recording off.
std::vector<std::string>* gCalls = nullptr;

/// Records every lifecycle call as "<object>.<call>".
class Recorder : public Behaviour<Recorder> {
 public:
  void Awake() override { Log("Awake"); }
  void OnEnable() override { Log("OnEnable"); }
  void Start() override { Log("Start"); }
  void Update() override { Log("Update"); }
  void FixedUpdate() override { Log("FixedUpdate"); }
  void LateUpdate() override { Log("LateUpdate"); }
  void OnDisable() override { Log("OnDisable"); }
  void OnDestroy() override { Log("OnDestroy"); }

 private:
  void Log(const char* what) {
    if (gCalls) gCalls->push_back(gameObject().name + "." + what);
  }
};

class LifecycleTest : public testing::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    gCalls = &calls;
  }
  void TearDown() override {
    // The base class goes first, while the list is still in place for calls made during its
    // teardown. The pointer is cleared afterwards so that it does not outlive the list.
    WorldTest::TearDown();
    gCalls = nullptr;
  }
  std::vector<std::string> calls;
};

TEST_F(LifecycleTest, SceneBuildWakesInCreationOrderThenFrameOrder) {
  Build([](World& w) {
    w.CreateGameObject("a").AddComponent<Recorder>();
    w.CreateGameObject("b").AddComponent<Recorder>();
  });
  EXPECT_EQ(calls, (std::vector<std::string>{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable"}));
  calls.clear();
  StepFrames(1);  // 1/60 s: no fixed step yet (0.02 s)
  EXPECT_EQ(calls,
            (std::vector<std::string>{"a.Start", "b.Start", "a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate"}));
  calls.clear();
  StepFrames(1);  // 2/60 s crosses the first fixed step
  EXPECT_EQ(calls, (std::vector<std::string>{"a.FixedUpdate", "b.FixedUpdate", "a.Update", "b.Update", "a.LateUpdate",
                                             "b.LateUpdate"}));
}

TEST_F(LifecycleTest, AwakeSeesEveryObjectOfTheScene) {
  struct Finder : Behaviour<Finder> {
    bool found = false;
    // Runs after the whole build callback has returned, so an object created after this one can
    // already be found.
    void Awake() override { found = world().Find("created-later") != nullptr; }
  };
  Finder* f = nullptr;
  Build([&](World& w) {
    f = &w.CreateGameObject("first").AddComponent<Finder>();
    w.CreateGameObject("created-later");
  });
  EXPECT_TRUE(f->found);
}

TEST_F(LifecycleTest, InactiveObjectWakesOnFirstActivationOnly) {
  GameObject* g = nullptr;
  Build([&](World& w) {
    g = &w.CreateGameObject("a");
    g->AddComponent<Recorder>();
    // Switched off while the scene is still being built, so the recorder has logged nothing by the
    // time the build ends.
    g->SetActive(false);
  });
  EXPECT_TRUE(calls.empty());
  g->SetActive(true);
  g->SetActive(false);
  g->SetActive(true);
  // Awake comes once in a lifetime, OnEnable at each activation. No frame is stepped, so the list
  // also shows that these calls happen inside SetActive.
  EXPECT_EQ(calls, (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.OnDisable", "a.OnEnable"}));
}

TEST_F(LifecycleTest, DeactivatingParentDisablesChildrenAndStopsUpdates) {
  GameObject* parent = nullptr;
  Build([&](World& w) {
    parent = &w.CreateGameObject("p");
    w.CreateGameObject("c", &parent->transform()).AddComponent<Recorder>();
  });
  // Gets the child's Start out of the way, so that its absence after the parent returns means it
  // is not repeated.
  StepFrames(1);
  calls.clear();
  parent->SetActive(false);
  // The child's own flag was not touched: losing its active parent is enough to disable it, and at
  // once.
  EXPECT_EQ(calls, (std::vector<std::string>{"c.OnDisable"}));
  calls.clear();
  StepFrames(5);
  EXPECT_TRUE(calls.empty());
  parent->SetActive(true);
  EXPECT_EQ(calls, (std::vector<std::string>{"c.OnEnable"}));  // no second Awake or Start
}

TEST_F(LifecycleTest, DestroyRunsAtEndOfFrameChildrenIncluded) {
  GameObject* parent = nullptr;
  Build([&](World& w) {
    parent = &w.CreateGameObject("p");
    parent->AddComponent<Recorder>();
    w.CreateGameObject("c", &parent->transform()).AddComponent<Recorder>();
  });
  StepFrames(1);
  calls.clear();
  // Handles become empty when their target is destroyed, so they can be tested afterwards where a
  // raw pointer would dangle.
  Ref<GameObject> handle(parent);
  Ref<Recorder> child(world().Find("c")->GetComponent<Recorder>());
  world().Destroy(*parent);
  EXPECT_TRUE(handle);  // still there until the frame ends
  StepFrames(1);
  EXPECT_FALSE(handle);
  EXPECT_FALSE(child);
  // It still lives through that frame; then every OnDisable, then OnDestroy children first.
  ASSERT_GE(calls.size(), 4u);
  // Compares just the last four calls, as the ordinary calls of that frame come before them. The
  // parent is disabled first but destroyed last, so a child's OnDestroy runs before its parent's.
  EXPECT_EQ(std::vector<std::string>(calls.end() - 4, calls.end()),
            (std::vector<std::string>{"p.OnDisable", "c.OnDisable", "c.OnDestroy", "p.OnDestroy"}));
  EXPECT_EQ(world().objectCount(), 0u);
}

TEST_F(LifecycleTest, AnObjectDestroyedThisFrameIsNoLongerFoundByNameOrTag) {
  GameObject& g = Make("doomed");
  g.tag = "Marked";
  Ref<GameObject> handle(&g);
  ASSERT_EQ(world().Find("doomed"), &g);
  // The effect is split: lookups skip the object at once, while handles to it stay valid until the
  // frame ends.
  world().Destroy(g);
  EXPECT_TRUE(handle) << "it lives until the frame ends";
  EXPECT_EQ(world().Find("doomed"), nullptr);
  EXPECT_EQ(world().FindWithTag("Marked"), nullptr);
  GameObject& later = Make("later");
  world().Destroy(later, 1.0);
  EXPECT_EQ(world().Find("later"), &later) << "a delayed destroy leaves it findable until then";
}

TEST_F(LifecycleTest, DelayedDestroyCountsGameTime) {
  GameObject& g = Make("a");
  Ref<GameObject> h(&g);
  world().Destroy(g, 1.0);
  world().time().timeScale = 0.5;
  // At half speed 1.9 s of real time is 0.95 s of game time, just short of the delay; 0.2 s more
  // makes 1.05 s and passes it.
  RunSeconds(1.9);
  EXPECT_TRUE(h);
  RunSeconds(0.2);
  EXPECT_FALSE(h);
}

TEST_F(LifecycleTest, DestroyDuringUpdateOfAnotherIsSafe) {
  struct Killer : Behaviour<Killer> {
    Ref<GameObject> victim;
    void Update() override {
      // The victim outlives this call, so the pass can go on. From the next frame the handle is
      // empty and the check skips it.
      if (victim) Destroy(*victim);
    }
  };
  Build([](World& w) {
    auto& k = w.CreateGameObject("killer").AddComponent<Killer>();
    auto& v = w.CreateGameObject("v");
    v.AddComponent<Recorder>();
    // The victim was created after the killer, so it is marked for destruction before the running
    // pass reaches it.
    k.victim = &v;
  });
  StepFrames(3);
  EXPECT_EQ(world().Find("v"), nullptr);
  EXPECT_EQ(calls.back(), "v.OnDestroy");
}

TEST_F(LifecycleTest, ComponentAddedDuringUpdateStartsNextFrame) {
  struct Spawner : Behaviour<Spawner> {
    bool done = false;
    void Update() override {
      if (done) return;
      // Set before spawning, so that the later frame adds no second recorder.
      done = true;
      world().CreateGameObject("spawned").AddComponent<Recorder>();
    }
  };
  Build([](World& w) { w.CreateGameObject("s").AddComponent<Spawner>(); });
  StepFrames(1);
  // Awake at once; no per-frame call before its Start.
  EXPECT_EQ(calls, (std::vector<std::string>{"spawned.Awake", "spawned.OnEnable"}));
  calls.clear();
  StepFrames(1);
  // The first frame gave the newcomer no per-frame calls; its Start now leads the second.
  EXPECT_EQ(calls.front(), "spawned.Start");
}

TEST_F(LifecycleTest, DisabledComponentGetsNoFrameCallsButKeepsItsState) {
  GameObject& g = Make("a");
  auto& r = g.AddComponent<Recorder>();
  StepFrames(1);
  calls.clear();
  // This switches off the component alone: its object stays active in the hierarchy.
  r.SetEnabled(false);
  StepFrames(3);
  EXPECT_EQ(calls, (std::vector<std::string>{"a.OnDisable"}));
  EXPECT_TRUE(g.activeInHierarchy());
}

// A frame pass walks a list of the live components: objects woken or put to sleep by another
// component's Update, on either side of it, must follow at once, as in a walk over every slot.
TEST_F(LifecycleTest, ObjectsShownOrHiddenDuringUpdateFollowInTheSamePass) {
  struct Switcher : Behaviour<Switcher> {
    std::vector<Ref<GameObject>> show, hide;
    void Update() override {
      for (auto& g : show) g->SetActive(true);
      for (auto& g : hide) g->SetActive(false);
      // Clearing the lists makes the switch act once, so the second frame shows settled behaviour.
      show.clear();
      hide.clear();
    }
  };
  std::vector<GameObject*> objs;
  Switcher* switcher = nullptr;
  Build([&](World& w) {
    for (int k = 0; k < 20; ++k) {
      GameObject& g = w.CreateGameObject("o" + std::to_string(k));
      g.AddComponent<Recorder>();
      objs.push_back(&g);
      // Places the switch between o9 and o10: lower numbers come before it in the pass, higher
      // ones after it.
      if (k == 9) switcher = &w.CreateGameObject("switch").AddComponent<Switcher>();
    }
  });
  // A component gets no Update before its Start. Starting them here lets an object shown later
  // join the running pass instead of waiting a frame.
  StepFrames(1);  // everything started
  for (int k : {1, 15, 19}) objs[static_cast<size_t>(k)]->SetActive(false);
  calls.clear();
  // Before the switcher: o1 shown (too late for this pass), o3 hidden (already updated).
  // After it: o15 and o19 shown (updated in this pass), o12 hidden (skipped).
  switcher->show = {Ref<GameObject>(objs[1]), Ref<GameObject>(objs[15]), Ref<GameObject>(objs[19])};
  switcher->hide = {Ref<GameObject>(objs[3]), Ref<GameObject>(objs[12])};
  StepFrames(1);
  // Looks for a call anywhere in the list; the order of calls is left to the next test.
  auto has = [&](const std::string& call) { return std::find(calls.begin(), calls.end(), call) != calls.end(); };
  EXPECT_TRUE(has("o3.Update"));
  // Hidden after its own Update, o3 is still in time to be left out of the later LateUpdate pass.
  // For o1 it is the other way round: it missed Update but gets LateUpdate.
  EXPECT_FALSE(has("o3.LateUpdate"));
  EXPECT_FALSE(has("o12.Update"));
  EXPECT_TRUE(has("o15.Update"));
  EXPECT_TRUE(has("o19.Update"));
  EXPECT_TRUE(has("o1.LateUpdate"));
  EXPECT_FALSE(has("o1.Update"));
  calls.clear();
  StepFrames(1);
  EXPECT_TRUE(has("o1.Update"));
  EXPECT_FALSE(has("o3.Update"));
}

// Whatever one Update wakes or puts to sleep, before or after itself, every component of the
// pass is called once, in creation order.
TEST_F(LifecycleTest, WakingOrHidingOthersDuringUpdateKeepsThePassOnceEachInOrder) {
  struct Toggler : Behaviour<Toggler> {
    std::vector<std::pair<Ref<GameObject>, bool>> toggles;
    void Update() override {
      // Logged before the toggles are applied, so a component that hides itself still counts as
      // called.
      if (gCalls) gCalls->push_back(gameObject().name + ".Update");
      for (auto& [g, show] : toggles) g->SetActive(show);
      toggles.clear();
    }
  };
  struct Case {
    const char* what;
    std::vector<std::pair<int, bool>> toggles;  // object index, shown
    std::vector<std::string> expected;          // the Updates of the frame
  };
  // Objects t0 t1 t2 switch t3 t4 in creation order, t1 and t3 asleep; by index 5 is the switch.
  const std::vector<Case> cases{
      {"wakes one before", {{1, true}}, {"t0", "t2", "switch", "t4"}},
      {"hides one before", {{0, false}}, {"t0", "t2", "switch", "t4"}},
      {"hides two before", {{0, false}, {2, false}}, {"t0", "t2", "switch", "t4"}},
      {"wakes one after", {{3, true}}, {"t0", "t2", "switch", "t3", "t4"}},
      {"hides one after", {{4, false}}, {"t0", "t2", "switch"}},
      {"hides itself", {{5, false}}, {"t0", "t2", "switch", "t4"}},
      {"wakes one before, hides one after", {{1, true}, {4, false}}, {"t0", "t2", "switch"}},
      {"wakes one before and one after", {{1, true}, {3, true}}, {"t0", "t2", "switch", "t3", "t4"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets a new world, so the objects and sleep states of the case before do not carry
    // over.
    MakeWorld();
    std::vector<GameObject*> objs;
    Toggler* toggler = nullptr;
    Build([&](World& w) {
      for (int k = 0; k < 5; ++k) {
        objs.push_back(&w.CreateGameObject("t" + std::to_string(k)));
        objs.back()->AddComponent<Toggler>();
        // Slips the switch in after t2. The list then holds t0, t1, t2, switch, t3, t4, so t3 is
        // entry 4 and t4 is entry 5.
        if (k == 2) {
          objs.push_back(&w.CreateGameObject("switch"));
          toggler = &objs.back()->AddComponent<Toggler>();
        }
      }
    });
    // Translates a case's index to an object: 0 to 4 are t0 to t4 and 5 is the switch, although
    // the switch was created fourth.
    std::vector<GameObject*> byIndex{objs[0], objs[1], objs[2], objs[4], objs[5], objs[3]};
    // Starts every toggler while its object is awake, so that t1 and t3 can be updated as soon as
    // they are woken again.
    StepFrames(1);
    objs[1]->SetActive(false);
    objs[4]->SetActive(false);
    for (auto [k, show] : c.toggles) toggler->toggles.emplace_back(byIndex[static_cast<size_t>(k)], show);
    calls.clear();
    StepFrames(1);
    // Keeps the object's name from each update entry by cutting the 7 characters of ".Update":
    // "t0.Update" becomes "t0".
    std::vector<std::string> updates;
    for (const std::string& call : calls)
      if (call.ends_with(".Update")) updates.push_back(call.substr(0, call.size() - 7));
    EXPECT_EQ(updates, c.expected);
  }
}

TEST_F(LifecycleTest, ReparentUnderInactiveParentDisables) {
  GameObject& hidden = Make("hidden");
  hidden.SetActive(false);
  GameObject& g = Make("g");
  g.AddComponent<Recorder>();
  calls.clear();
  // Moving an object below an inactive parent has the same effect as hiding a parent it already
  // has: it is disabled at once, without a frame.
  g.transform().SetParent(&hidden.transform());
  EXPECT_FALSE(g.activeInHierarchy());
  EXPECT_EQ(calls, (std::vector<std::string>{"g.OnDisable"}));
}

TEST_F(LifecycleTest, SceneLoadDestroysEverythingAndStaticsSurvive) {
  static Ref<Recorder> instance;  // what a manager's static registry entry holds
  world().scenes().Register(0, "zero", [](World& w) { instance = &w.CreateGameObject("a").AddComponent<Recorder>(); });
  world().scenes().Register(1, "one", [](World& w) { instance = &w.CreateGameObject("b").AddComponent<Recorder>(); });
  world().LoadSceneNow(0);
  Recorder* first = instance.get();
  ASSERT_NE(first, nullptr);
  world().scenes().LoadScene(1);
  EXPECT_EQ(instance.get(), first);  // load waits for the end of the frame
  StepFrames(1);
  EXPECT_EQ(world().scenes().activeIndex(), 1);
  ASSERT_TRUE(instance);
  EXPECT_EQ(instance->gameObject().name, "b");
  EXPECT_EQ(world().Find("a"), nullptr);
  instance = nullptr;
}

TEST_F(LifecycleTest, UnknownSceneIndexLogsAndChangesNothing) {
  world().scenes().LoadScene(7);
  StepFrames(1);
  EXPECT_EQ(log.CountContaining("no scene has build index 7"), 1);
  // No scene was loaded before, which reads as -1, and the failed request leaves it so.
  EXPECT_EQ(world().scenes().activeIndex(), -1);
}

}  // namespace
}  // namespace fy

namespace fy {
namespace {

/// Counts its Updates.
class Ticker : public Behaviour<Ticker> {
 public:
  int updates = 0;
  void Update() override { ++updates; }
};

// The tables keep the slots of destroyed objects until an eighth of them are free; meanwhile
// every walk skips them, and creation order holds across a compaction.
// A handle dropped while its object lives must not end the object's identity: handles
// taken later still find the object, and only its destruction empties them.
TEST_F(LifecycleTest, HandlesComeAndGoWhileTheObjectLives) {
  GameObject& a = Make("A");
  {
    Ref<GameObject> first(&a);
    ASSERT_EQ(first.get(), &a);
  }
  // Objects made now take fresh identities (and whatever memory was given back meanwhile).
  std::vector<GameObject*> others;
  for (int k = 0; k < 8; ++k) others.push_back(&Make("Other" + std::to_string(k)));
  Ref<GameObject> again(&a);
  EXPECT_EQ(again.get(), &a);
  for (GameObject* o : others) EXPECT_EQ(Ref<GameObject>(o).get(), o) << o->name;
  world().Destroy(a);
  StepFrames(1);
  EXPECT_EQ(again.get(), nullptr) << "the destroyed object's handle reads empty";
  for (GameObject* o : others) EXPECT_EQ(Ref<GameObject>(o).get(), o) << "the others live on";
}

// The tables keep the slots of destroyed objects until an eighth of them are free; meanwhile
// every walk skips them, and creation order holds across a compaction.
TEST(WorldCompactionTest, FreeSlotsWaitForACompactionAndWalksSkipThem) {
  World world;
  std::vector<Ticker*> tickers;
  world.Build([&](World& w) {
    // 64 objects put the compaction threshold at 8 free ones, so a single destroyed object stays
    // well below it.
    for (int k = 0; k < 64; ++k) tickers.push_back(&w.CreateGameObject("t" + std::to_string(k)).AddComponent<Ticker>());
  });
  world.StepFrames(1);
  const size_t slots = world.componentSlots();
  world.Destroy(tickers[3]->gameObject());
  world.StepFrames(1);
  EXPECT_EQ(world.componentSlots(), slots) << "one free object does not move the others";
  EXPECT_EQ(world.objectCount(), 63u);
  EXPECT_EQ(world.FindObjectsOfType<Ticker>().size(), 63u);
  EXPECT_EQ(world.objects().size(), 63u);
  // This ticker comes right after the free slot. Exactly one more update shows that the walk steps
  // over the gap and neither misses nor repeats its neighbour.
  const int before = tickers[4]->updates;
  world.StepFrames(1);
  EXPECT_EQ(tickers[4]->updates, before + 1);

  // With the earlier one this makes 21 destroyed objects, well past the threshold of 8, and leaves
  // 64 - 21 = 43.
  for (int k = 10; k < 30; ++k) world.Destroy(tickers[static_cast<size_t>(k)]->gameObject());
  world.StepFrames(1);
  EXPECT_EQ(world.componentSlots(), slots - 2 * 21) << "an object and its transform each";
  std::vector<std::string> names;
  for (GameObject* g : world.objects()) names.push_back(g->name);
  ASSERT_EQ(names.size(), 43u);
  // The gaps have closed in order: without t3 the fourth name is t4. After t0 to t2 and t4 to t9
  // come nine names in total, so the tenth is t30.
  EXPECT_EQ(names[3], "t4");
  EXPECT_EQ(names[9], "t30");
  // A new object goes to the end and does not fill an earlier place, which would break creation
  // order.
  GameObject& late = world.CreateGameObject("late");
  EXPECT_EQ(world.objects().back(), &late);
}

/// Logs its object's name at each Update.
class OrderLogger : public Behaviour<OrderLogger> {
 public:
  // Has to be set before the first Update, which uses it unchecked.
  std::vector<std::string>* log = nullptr;
  void Update() override { log->push_back(gameObject().name); }
};

// The frame passes follow the slots through a compaction: creation order holds, and objects put
// to sleep before it and woken after it come back in their place.
TEST(WorldCompactionTest, FramePassesKeepCreationOrderAcrossACompaction) {
  World world;
  std::vector<std::string> log;
  std::vector<GameObject*> objs;
  world.Build([&](World& w) {
    for (int k = 0; k < 24; ++k) {
      objs.push_back(&w.CreateGameObject("u" + std::to_string(k)));
      objs.back()->AddComponent<OrderLogger>().log = &log;
    }
  });
  world.StepFrames(1);
  // Asleep during the compaction, u20 is not in the frame pass while the slots move; it has to be
  // found again at its new place.
  objs[20]->SetActive(false);
  // 8 of 24 objects are well over an eighth, so the end of the next frame compacts the tables.
  for (int k = 0; k < 8; ++k) world.Destroy(*objs[static_cast<size_t>(k)]);
  // Read before the step: the destroyed objects still hold their slots at this point.
  const size_t slots = world.componentSlots();
  world.StepFrames(1);
  ASSERT_LT(world.componentSlots(), slots) << "the destroyed objects are compacted away";
  objs[20]->SetActive(true);
  GameObject& late = world.CreateGameObject("late");
  late.AddComponent<OrderLogger>().log = &log;
  log.clear();
  // Two frames, since the first could be right while the list it leaves behind is not.
  world.StepFrames(2);
  std::vector<std::string> frame;
  // Expects u8 to u23 with u20 back between its neighbours, then the late object: 17 names per
  // frame, 34 in total.
  for (int k = 8; k < 24; ++k) frame.push_back("u" + std::to_string(k));
  frame.push_back("late");
  std::vector<std::string> expected = frame;
  expected.insert(expected.end(), frame.begin(), frame.end());
  EXPECT_EQ(log, expected);
}

}  // namespace
}  // namespace fy
