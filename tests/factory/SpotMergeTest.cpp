/*
 * Merges and moves robots across six spots and checks spots, visible robots, the store and the
 * button against one another. Two neighbours of one kind become a robot of the next kind on the
 * first spot; the second spot falls empty and later robots move up. The spots read as merged at
 * once, but the robots themselves settle about half a second later, so after a merge the tests run
 * at least 0.6 s before comparing the two.
 */
#include <vector>

#include "factory/FactorySceneTest.h"
#include "factory/MergeManager.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/Button.h"

namespace fy {
namespace {

class SpotMergeTest : public testing::FactorySceneTest {
 protected:
  // One entry per spot: -1 for empty, 0 to 3 for a kind. Valid stored spots override these, so a
  // test that needs them writes the store first.
  void BuildWithKinds(std::vector<int> kindsOnSpots) {
    FactoryBalance b;
    b.spotStartKinds = std::move(kindsOnSpots);
    BuildFactory(b);
  }
  bool mergeButtonShown() { return factory.mergeButton->gameObject().activeSelf(); }

  /// Every spot shows exactly the robot of its kind, and an empty spot shows none.
  void ExpectRobotsMatchSpots() {
    for (int s = 0; s < factory.spotCount(); ++s) {
      for (int k = 0; k < 4; ++k) {
        const bool shown = robot(k, s).gameObject().activeSelf();
        // An empty spot holds -1, which equals no k, so all four of its robots must be hidden.
        EXPECT_EQ(shown, spot(s).objectIndex == k) << "spot " << s << " kind " << k;
      }
    }
  }
};

TEST_F(SpotMergeTest, MergeThenCloseUp) {
  BuildWithKinds({0, 0, 1, 1, -1, -1});
  EXPECT_TRUE(mergeButtonShown());
  ASSERT_TRUE(PressButton("Canvas/MergeButton"));
  EXPECT_EQ(kinds(), (std::vector<int>{1, -1, 1, 1, -1, -1})) << "spot 0 reads as the merged kind at once";
  StepFrames(2);
  EXPECT_EQ(kinds(), (std::vector<int>{1, 1, 1, -1, -1, -1})) << "the robots behind the gap close up";
  RunSeconds(0.6);
  ExpectRobotsMatchSpots();
  // The fallback -9 is neither a kind nor the -1 of an empty spot, so a key that was never written
  // fails.
  for (int s = 0; s < 6; ++s)
    EXPECT_EQ(world().store().GetInt("SPOTSpot" + std::to_string(s), -9), kinds()[static_cast<size_t>(s)]) << s;
  const auto next = factory.merge->CheckIfSame();
  EXPECT_EQ(next[0], (std::vector<int>{0, 1})) << "the next merge takes spots 0 and 1";
  EXPECT_EQ(next[1], (std::vector<int>{0}));
}

TEST_F(SpotMergeTest, TheMergedRobotStandsWhereTheFirstRobotStood) {
  BuildWithKinds({0, 0, -1, -1, -1, -1});
  const Vec3 place = robot(0, 0).transform().position();
  ASSERT_TRUE(PressButton("Canvas/MergeButton"));
  RunSeconds(0.6);
  EXPECT_EQ(kinds(), (std::vector<int>{1, -1, -1, -1, -1, -1}));
  EXPECT_TRUE(robot(1, 0).gameObject().activeSelf());
  EXPECT_LT(glm::distance(robot(1, 0).transform().position(), place), 1e-4f);
  EXPECT_FALSE(mergeButtonShown());
  // Robots of other kinds still exist but are inactive and not counted, so a leftover copy would
  // make two.
  EXPECT_EQ(world().FindObjectsOfType<RoboticArmManager>().size(), 1u) << "the stand-in copy is gone";
}

TEST_F(SpotMergeTest, ASecondMergeWithinTheHalfSecondLeavesOneRobotOnTheSpot) {
  BuildWithKinds({0, 0, 1, -1, -1, -1});
  ASSERT_TRUE(PressButton("Canvas/MergeButton"));
  // Two frames let the kind-1 robot move from spot 2 to 1 while the first merge is still in its
  // half second.
  StepFrames(2);
  ASSERT_EQ(kinds(), (std::vector<int>{1, 1, -1, -1, -1, -1})) << "the kind-1 robot closed up behind the merge";
  ASSERT_TRUE(PressButton("Canvas/MergeButton")) << "spot 0 already reads as kind 1: a second merge is offered";
  RunSeconds(1);
  EXPECT_EQ(kinds(), (std::vector<int>{2, -1, -1, -1, -1, -1}));
  ExpectRobotsMatchSpots();
}

struct PairCase {
  std::vector<int> kinds;
  std::vector<int> pair;
};

class MergePairTest : public SpotMergeTest, public ::testing::WithParamInterface<PairCase> {};

TEST_P(MergePairTest, FindsTheFirstNeighboursOfOneMergeableKind) {
  BuildWithKinds(GetParam().kinds);
  const auto found = factory.merge->CheckIfSame();
  EXPECT_EQ(found[0], GetParam().pair);
  EXPECT_EQ(mergeButtonShown(), !GetParam().pair.empty());
  if (GetParam().pair.empty()) {
    // With no pair the button is hidden, so the merge is called directly.
    factory.merge->StartMerge();
    StepFrames(1);
    EXPECT_EQ(kinds(), GetParam().kinds) << "a press without a pair does nothing";
  }
}

// In the fourth case spots 0 and 1 match but hold the top kind, so the search goes on to 2 and 3;
// in the last no neighbours match.
INSTANTIATE_TEST_SUITE_P(Arrangements, MergePairTest,
                         ::testing::Values(PairCase{{0, 0, 1, 1, -1, -1}, {0, 1}},
                                           PairCase{{1, 2, 2, -1, -1, -1}, {1, 2}},  // not aligned to pairs
                                           PairCase{{3, 3, -1, -1, -1, -1}, {}},     // the top kind never merges
                                           PairCase{{3, 3, 2, 2, -1, -1}, {2, 3}}, PairCase{{0, 1, 2, 3, 0, 1}, {}}));

TEST_F(SpotMergeTest, RobotsCloseUpTowardTheStartOneSpotAFrame) {
  BuildWithKinds({0, -1, -1, 2, -1, 1});
  // Kind 2 needs two steps from spot 3 to 1 and kind 1 three from spot 5 to 2, so four frames are
  // enough.
  StepFrames(4);
  EXPECT_EQ(kinds(), (std::vector<int>{0, 2, 1, -1, -1, -1}));
  ExpectRobotsMatchSpots();
}

TEST_F(SpotMergeTest, AFirstRunStoresTheAuthoredKinds) {
  BuildWithKinds({0, 0, 2, -1, -1, -1});
  EXPECT_EQ(world().store().GetInt("SPOTSpot2", -9), 2);
  EXPECT_EQ(world().store().GetInt("SPOTSpot3", -9), -1);
}

TEST_F(SpotMergeTest, AStoredArrangementWinsOverTheAuthoredOne) {
  world().store().SetInt("SPOTSpot1", 2);
  world().store().SetInt("SPOTSpot2", 7);  // not a kind: reported, the authored one kept
  BuildWithKinds({0, 0, 1, -1, -1, -1});
  EXPECT_EQ(kinds(), (std::vector<int>{0, 2, 1, -1, -1, -1}));
  EXPECT_EQ(log.CountContaining("SPOTSpot2"), 1);
  ExpectRobotsMatchSpots();
}

TEST_F(SpotMergeTest, MergingABusyRobotLeavesItsVehicleWithoutRobots) {
  BuildWithKinds({0, 0, -1, -1, -1, -1});
  References& refs = *frontVehicle().GetComponent<References>();
  ASSERT_TRUE(RunUntil([&] { return !refs.targetRobots.empty(); }, 10));
  ASSERT_TRUE(PressButton("Canvas/MergeButton"));
  // The test runs no frames of its own after the press: the merge itself has to release the
  // vehicle and drop the carried copy.
  EXPECT_TRUE(refs.targetRobots.empty());
  EXPECT_TRUE(robot(0, 0).vehicleShifted && robot(0, 1).vehicleShifted);
  EXPECT_TRUE(robot(0, 0).objectsInUse.empty()) << "the carried copy is dropped";
}

}  // namespace
}  // namespace fy
