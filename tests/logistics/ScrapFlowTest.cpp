/*
 * Tests the stations of the scrap path one at a time: the machine that drops pooled junk, the
 * press that turns chunks into blocks, the mouth that turns junk into piles, and the junction that
 * moves junk to another belt. Each station is built from bare objects, with any templates below an
 * inactive parent. Junk and chunks are handed straight to OnTriggerEnter() or Crush(), so no
 * physics contact is needed. Tagging and counting show at once, while moves, blocks and chunks
 * come later, so the tests let time run before checking those.
 */
#include <string>
#include <vector>

#include "YardTestKit.h"
#include "interaction/MainManager.h"
#include "logistics/ConveyorChanger.h"
#include "logistics/Crusher.h"
#include "logistics/LinearConveyor.h"
#include "logistics/MoveSceneObject.h"
#include "logistics/ObjectID.h"
#include "logistics/ScrapDetector.h"
#include "logistics/ScrapMachine.h"
#include "platform/render/MeshRenderer.h"

namespace fy::testing {
namespace {

using State = TutorialManager::TutorialState;

class ScrapFlowTest : public YardTest {
 protected:
  /// A machine with 12 junk templates over nothing (drops fall for ever and stay active).
  ScrapMachine& Machine(float spawnInterval, float speedFactor) {
    ScrapMachine* made = nullptr;
    Build([&](World& w) {
      GameObject& templates = w.CreateGameObject("Templates");
      // Switching off the parent takes the templates below it out of play without touching their
      // own active flags.
      templates.SetActive(false);
      GameObject& g = w.CreateGameObject("Machine");
      made = &g.AddComponent<ScrapMachine>();
      made->spawnInterval = spawnInterval;
      made->speedFactor = speedFactor;
      made->machineTag = "Crusher1";
      GameObject& spawn = w.CreateGameObject("Spawn");
      spawn.transform().SetPosition(Vec3(0, 5, 0));
      made->scrapableItemsSpawnLocation = &spawn.transform();
      for (int k = 0; k < 12; ++k) {
        GameObject& t = w.CreateGameObject("Junk" + std::to_string(k), &templates.transform());
        t.AddComponent<ObjectID>().objectID = k;
        made->scrapableItems.emplace_back(&t);
      }
      GameObject& beltObj = w.CreateGameObject("Belt");
      beltObj.AddComponent<BoxCollider>().size = Vec3(1, 0.2f, 4);
      beltObj.AddComponent<Rigidbody>();
      beltObj.AddComponent<MeshRenderer>();
      auto& belt = beltObj.AddComponent<LinearConveyor>();
      belt.speed = 1.25f;
      made->belts = {&belt};
    });
    return *made;
  }
  static int ActiveCount(const ScrapMachine& m) {
    int n = 0;
    // Adds 1 for a live, active entry; the null test comes first so that an empty Ref is not
    // dereferenced. Drops stay active in this fixture, so the count does not fall.
    for (const Ref<GameObject>& g : m.scrabableItemsList) n += g && g->activeSelf();
    return n;
  }
};

TEST_F(ScrapFlowTest, TheMachinePoolsSevenCopiesOfEachKindAndDropsEverySpawnIntervalOverSpeedFactor) {
  BuildBase();
  // An interval of 1 at speed factor 3 means a drop each 1 / 3 s, which is 20 frames at 60 frames
  // a second.
  ScrapMachine& machine = Machine(1, 3);
  StepFrames(1);
  ASSERT_EQ(machine.scrabableItemsList.size(), 84u);
  for (int r = 0; r < 7; ++r)
    for (int k = 0; k < 12; ++k) {
      // The pool is laid out in rounds of the 12 kinds, so copy r of kind k is at r * 12 + k: copy
      // 2 of kind 5 is at 29.
      GameObject& item = *machine.scrabableItemsList[static_cast<size_t>(r * 12 + k)];
      EXPECT_EQ(item.GetComponent<ObjectID>()->objectID, k);
      EXPECT_EQ(item.transform().parent()->gameObject().name, "ScrapParent");
      EXPECT_NEAR(item.transform().localScale().x, 1.3f, 1e-5f);
    }
  std::vector<int> dropFrames;
  int active = ActiveCount(machine);
  for (int f = 0; f < 200; ++f) {
    StepFrames(1);
    const int now = ActiveCount(machine);
    if (now > active) dropFrames.push_back(f);
    active = now;
  }
  // 200 frames hold nine gaps of 21 frames (189), so nine drops is a lower bound that still works
  // when the gaps round up.
  ASSERT_GE(dropFrames.size(), 9u);
  for (size_t i = 1; i < dropFrames.size(); ++i) {
    const int gap = dropFrames[i] - dropFrames[i - 1];
    EXPECT_TRUE(gap == 20 || gap == 21) << "about 0.33 s between drops, rounded up to frames; got " << gap;
  }
  EXPECT_TRUE(machine.scrabableItemsList[0]->CompareTag("Crusher1"));
}

TEST_F(ScrapFlowTest, NothingDropsWhileGlobalProductionIsStoppedAndTheBeltsKeepRunning) {
  BuildBase();
  MainManager* main = nullptr;
  Build([&](World& w) { main = &w.CreateGameObject("Main").AddComponent<MainManager>(); });
  ScrapMachine& machine = Machine(1, 3);
  main->stopGlobalProduction = true;
  // At three drops a second, 3 s would give about nine, so a count of 0 is no accident of timing.
  RunSeconds(3);
  EXPECT_EQ(ActiveCount(machine), 0);
  // A global stop halts only the drops; StopConveyor() in the next test also sets the belts to 0.
  EXPECT_EQ(machine.belts[0]->speed, 1.25f);
  main->stopGlobalProduction = false;
  RunSeconds(1);
  EXPECT_GT(ActiveCount(machine), 0);
}

TEST_F(ScrapFlowTest, AStoppedMachineRestartsItsBeltsAtTheInitialSpeed) {
  BuildBase();
  ScrapMachine& machine = Machine(1, 3);
  machine.initialBeltSpeed = 0.75f;
  machine.StopConveyor();
  RunSeconds(2);
  EXPECT_EQ(ActiveCount(machine), 0);
  EXPECT_EQ(machine.belts[0]->speed, 0);
  machine.StartConveyor();
  // The restart uses initialBeltSpeed, here 0.75, and not the 1.25 the belt had before the stop.
  EXPECT_EQ(machine.belts[0]->speed, 0.75f);
  RunSeconds(1);
  EXPECT_GT(ActiveCount(machine), 0);
}

/// A press with one block template and a pyramid; chunks are fed straight into its trigger.
class PressTest : public YardTest {
 protected:
  void SetUp() override {
    YardTest::SetUp();
    BuildBase(State::crusherClicked);
    pyramid = &Pyramid("Pyramid", Vec3(10, 0, 0));
    Build([&](World& w) {
      GameObject& templates = w.CreateGameObject("Templates");
      templates.SetActive(false);
      GameObject& block = w.CreateGameObject("PressedBlock", &templates.transform());
      block.AddComponent<BoxCollider>().size = Vec3(0.5f);
      block.AddComponent<Rigidbody>();
      block.AddComponent<ScrapItemManager>();
      GameObject& g = w.CreateGameObject("Press");
      press = &g.AddComponent<ScrapDetector>();
      // With a single template each pressing yields the same block, so the tests need only count.
      press->pressedTemplates = {&block};
      press->instantiatePos2 = &w.CreateGameObject("BlockSpawn").transform();
      press->stack = &pyramid->gameObject();
    });
  }
  GameObject& Chunk(int value, const std::string& tag = "scrap") {
    GameObject* made = nullptr;
    Build([&](World& w) {
      made = &w.CreateGameObject("Chunk");
      made->tag = tag;
      made->AddComponent<ObjectID>().objectValue = value;
      made->AddComponent<BoxCollider>();
    });
    return *made;
  }
  // Calls the handler as a physics contact would. The chunk needs its BoxCollider, because the
  // pointer is dereferenced unchecked.
  void Feed(GameObject& chunk) { press->OnTriggerEnter(*chunk.GetComponent<BoxCollider>()); }

  Ref<PyramidStack> pyramid;
  Ref<ScrapDetector> press;
};

struct PressCase {
  const char* name;
  std::vector<int> values;
  // Number of blocks made. Values 1, 1, 1 press at the second chunk and leave 1; a single 3
  // presses once and leaves 0, because the excess is not carried over.
  int pressings;
  int countLeft;
};

class PressCountTest : public PressTest, public ::testing::WithParamInterface<PressCase> {};

TEST_P(PressCountTest, PressesEachTimeTheValueReachesTwoAndDropsTheExcess) {
  std::vector<GameObject*> chunks;
  for (int v : GetParam().values) {
    chunks.push_back(&Chunk(v));
    Feed(*chunks.back());
  }
  EXPECT_EQ(press->count, GetParam().countLeft);
  for (GameObject* c : chunks) EXPECT_FALSE(c->activeSelf()) << "the press swallows every chunk";
  EXPECT_EQ(pyramid->currentStackVal, 0) << "the block appears 0.3 s after the pressing";
  // 0.35 s is just past the 0.3 s delay, so the blocks from both pressings of the TwoTwo case have
  // arrived.
  RunSeconds(0.35);
  EXPECT_EQ(pyramid->currentStackVal, GetParam().pressings);
}

INSTANTIATE_TEST_SUITE_P(Chunks, PressCountTest,
                         ::testing::Values(PressCase{"OneOneOne", {1, 1, 1}, 1, 1}, PressCase{"Three", {3}, 1, 0},
                                           PressCase{"Zero", {0}, 0, 0}, PressCase{"TwoTwo", {2, 2}, 2, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PressTest, IgnoresAnythingNotTaggedScrap) {
  GameObject& junk = Chunk(5, "Crusher1");
  Feed(junk);
  EXPECT_TRUE(junk.activeSelf());
  EXPECT_EQ(press->count, 0);
}

/// A mouth with the 12 pile kinds, each pile holding two chunks.
class MouthTest : public YardTest {
 protected:
  void SetUp() override {
    YardTest::SetUp();
    BuildBase();
    Build([&](World& w) {
      GameObject& templates = w.CreateGameObject("Templates");
      templates.SetActive(false);
      GameObject& g = w.CreateGameObject("Mouth");
      mouth = &g.AddComponent<Crusher>();
      mouth->crushMovePos = &w.CreateGameObject("CrushMovePos").transform();
      mouth->crushSpawnPos = &w.CreateGameObject("CrushSpawnPos").transform();
      // Away from the origin, so a chunk's move to this point can be seen.
      mouth->crushSpawnPos->SetPosition(Vec3(0, 0, 3));
      for (int k = 0; k < 12; ++k) {
        GameObject& pile = w.CreateGameObject("Pile" + std::to_string(k), &templates.transform());
        auto& mover = pile.AddComponent<MoveSceneObject>();
        // Created before the chunks to be child 0, which a released pile switches on.
        w.CreateGameObject("Model", &pile.transform()).SetActive(false);
        for (int c = 0; c < 2; ++c) {
          GameObject& chunk = w.CreateGameObject("Chunk" + std::to_string(c), &pile.transform());
          chunk.SetActive(false);
          mover.chunks.emplace_back(&chunk);
        }
        mouth->scrapItems.emplace_back(&pile);
      }
    });
    // The pool of 60 piles is read after this frame, so scrapItems must be filled before it.
    StepFrames(1);
  }
  GameObject& Junk(int kind, const std::string& tag = "Crusher1") {
    GameObject* made = nullptr;
    Build([&](World& w) {
      made = &w.CreateGameObject("Junk");
      made->tag = tag;
      made->AddComponent<ObjectID>().objectID = kind;
      made->AddComponent<BoxCollider>();
    });
    return *made;
  }
  Ref<Crusher> mouth;
};

/// Junk kind: the first, a middle and the last (whose fifth copy is the pool's last entry).
class MouthPileTest : public MouthTest, public ::testing::WithParamInterface<int> {};

TEST_P(MouthPileTest, FiveActivePilesOfAKindMakeTheSixthScrapReuseTheFifthPile) {
  ASSERT_EQ(mouth->scrapItemsList1.size(), 60u);
  const int kind = GetParam();
  for (int r = 0; r < 5; ++r) {
    GameObject& junk = Junk(kind);
    // No time passes between the calls, so earlier piles stay active and each call takes the next
    // copy: kind 7 uses entries 7, 19, 31, 43 and 55.
    mouth->Crush(junk);
    EXPECT_TRUE(mouth->scrapItemsList1[static_cast<size_t>(r * 12 + kind)]->activeSelf()) << "copy " << r;
    EXPECT_FALSE(junk.activeSelf()) << "the scrap goes back to its pool";
  }
  // With the five copies active, the choice falls back to the last, at kind + 4 * 12; for kind 11
  // that is 59, the final entry of 60.
  EXPECT_EQ(mouth->PickPile(kind), mouth->scrapItemsList1[static_cast<size_t>(kind + 48)].get());
  GameObject& fifth = *mouth->scrapItemsList1[static_cast<size_t>(kind + 48)];
  // Moved away first, so finding it at the origin afterwards proves that Crush() placed it anew.
  fifth.transform().SetPosition(Vec3(50, 0, 0));
  mouth->Crush(Junk(kind));
  EXPECT_LT(glm::length(fifth.transform().position()), 1e-4f) << "the fifth pile is placed again";
  int active = 0;
  for (const Ref<GameObject>& pile : mouth->scrapItemsList1) active += pile->activeSelf();
  EXPECT_EQ(active, 5) << "no sixth pile is taken";
}

INSTANTIATE_TEST_SUITE_P(Kinds, MouthPileTest, ::testing::Values(0, 7, 11));

TEST_F(MouthTest, SwallowsOnlyTaggedScrapThatCarriesAnObjectID) {
  GameObject& plain = Junk(0, "Tag1");
  mouth->OnTriggerEnter(*plain.GetComponent<BoxCollider>());
  EXPECT_EQ(plain.tag, "Tag1") << "the machine's default tag is not swallowed";
  GameObject& accepted = Junk(3, "scrapableObject");
  accepted.transform().SetPosition(Vec3(0, 0, -2));
  mouth->OnTriggerEnter(*accepted.GetComponent<BoxCollider>());
  EXPECT_EQ(accepted.tag, "Untagged") << "retagged so it is not taken twice";
  // 2.5 s ends while the junk is still being drawn in, and the added 0.2 s reaches 2.7 s, just
  // past it.
  RunSeconds(2.5);
  EXPECT_TRUE(accepted.activeSelf()) << "drawn in for 2.6 s";
  RunSeconds(0.2);
  EXPECT_FALSE(accepted.activeSelf());
  EXPECT_TRUE(mouth->scrapItemsList1[3]->activeSelf()) << "a pile of its kind is released";
}

TEST_F(MouthTest, APileReleasesAChunkEveryThirdOfASecondAndHidesAfterTenSeconds) {
  mouth->Crush(Junk(2));
  GameObject& pile = *mouth->scrapItemsList1[2];
  auto* mover = pile.GetComponent<MoveSceneObject>();
  GameObject& first = *mover->chunks[0];
  GameObject& second = *mover->chunks[1];
  EXPECT_TRUE(pile.transform().GetChild(0)->gameObject().activeSelf()) << "the pile's first child shows at once";
  // Readings at 0.32 s and 0.67 s fall on either side of the second chunk's release.
  RunSeconds(0.32);
  EXPECT_TRUE(first.activeSelf());
  EXPECT_FALSE(second.activeSelf());
  RunSeconds(0.35);
  EXPECT_TRUE(second.activeSelf());
  RunSeconds(0.2);
  EXPECT_LT(glm::distance(first.transform().position(), Vec3(0, 0, 3)), 1e-4f) << "chunks jump to crushSpawnPos";
  // 0.32 + 0.35 + 0.2 = 0.87 s have passed, so this wait ends at 9.9 s and the next one at 10.1 s,
  // around the 10 s limit.
  RunSeconds(10 - 0.87 - 0.1);
  EXPECT_TRUE(pile.activeSelf());
  RunSeconds(0.2);
  EXPECT_FALSE(pile.activeSelf()) << "a pile lives 10 s from its release";
}

TEST_F(ScrapFlowTest, AJunctionSteersOnlyItsTagOntoTheOtherBelt) {
  BuildBase();
  ConveyorChanger* junction = nullptr;
  GameObject* steered = nullptr;
  GameObject* other = nullptr;
  Build([&](World& w) {
    junction = &w.CreateGameObject("Junction").AddComponent<ConveyorChanger>();
    junction->targetTag = "Crusher2";
    GameObject& target = w.CreateGameObject("Target");
    target.transform().SetPosition(Vec3(4, 1, 0));
    // A turned target shows that the junction hands over direction as well as position.
    target.transform().SetEulerAngles(Vec3(0, 90, 0));
    junction->targetPos = &target.transform();
    steered = &w.CreateGameObject("Steered");
    steered->tag = "Crusher2";
    steered->AddComponent<BoxCollider>();
    // Left at the origin, so a distance from it would mean that an object with the wrong tag was
    // moved.
    other = &w.CreateGameObject("Other");
    other->tag = "Crusher1";
    other->AddComponent<BoxCollider>();
  });
  junction->OnTriggerEnter(*steered->GetComponent<BoxCollider>());
  junction->OnTriggerEnter(*other->GetComponent<BoxCollider>());
  // Gives the move time to finish: the position is compared within 0.0001, which a half-done move
  // would miss.
  RunSeconds(0.45);
  EXPECT_LT(glm::distance(steered->transform().position(), Vec3(4, 1, 0)), 1e-4f);
  EXPECT_NEAR(steered->transform().eulerAngles().y, 90, 0.01f);
  EXPECT_LT(glm::length(other->transform().position()), 1e-6f);
}

}  // namespace
}  // namespace fy::testing
