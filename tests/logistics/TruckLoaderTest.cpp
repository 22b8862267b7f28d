/*
 * Drives trucks by their path followers through a trigger box and checks how TruckLoader fills
 * them from the pyramids in the yard. A scene is built in the order base, pyramids, loader, truck;
 * enabling the truck's follower sets it rolling, and stepping the world does the rest. The tests
 * hand neither pyramids nor trucks to the loader, so it loads what it finds by itself. The waits
 * that follow an arrival are counted from the frame in which the loader turns busy.
 */
#include <string>
#include <vector>

#include "YardTestKit.h"
#include "logistics/TruckLoader.h"

namespace fy::testing {
namespace {

using State = TutorialManager::TutorialState;

/// A loader trigger across a straight road along +z at z = 0; trucks start behind it.
class TruckLoaderTest : public YardTest {
 protected:
  // The box reaches from -1.5 to 1.5 along z and from the ground up to 3, the height of a truck's
  // body. Being a trigger, it reports the truck without blocking its way.
  TruckLoader& Loader(Vec3 at = Vec3(0, 1.5f, 0)) {
    TruckLoader* made = nullptr;
    Build([&](World& w) {
      GameObject& g = w.CreateGameObject("TruckLoader");
      g.transform().SetPosition(at);
      auto& box = g.AddComponent<BoxCollider>();
      box.size = Vec3(4, 3, 3);
      box.isTrigger = true;
      made = &g.AddComponent<TruckLoader>();
    });
    return *made;
  }
  // The truck stays parked until its follower is enabled, so a test can finish the scene first.
  // Its body reaches 3 units ahead of its centre and so enters the loader at z = -4.5; from -10 at
  // speed 5 that takes 1.1 s.
  TransportTruck& RoadTruck(const std::string& name, float z, int slots) {
    TransportTruck& t = Truck(name, Vec3(0, 0, z), slots, {Vec3(0, 0, z), Vec3(0, 0, 200)});
    return t;
  }
  /// Runs until a truck has arrived at the loader (at most `seconds`); a truck with nothing
  /// to load is released in its arrival frame, so arrival shows as the busy flag.
  bool RunUntilArrived(TruckLoader& loader, double seconds = 5) {
    // The flag is read before each step, so a loader that is already busy gives true without a
    // frame being run. The wait therefore tells an arrival only if the loader was idle before.
    for (int f = 0; f < static_cast<int>(seconds * 60); ++f) {
      if (loader.triggerUnAvailable) return true;
      StepFrames(1);
    }
    return loader.triggerUnAvailable;
  }
};

struct LoadCase {
  const char* name;
  int slots;
  int preloaded;
  std::vector<int> pyramids;
  int expectedOnTruck;
  // Indexed together with pyramids, so both need the same length.
  std::vector<int> expectedLeft;
};

class TruckLoaderRuleTest : public TruckLoaderTest, public ::testing::WithParamInterface<LoadCase> {};

// A pyramid is loaded whole, and only if it has fewer blocks than the truck has free slots; the
// free slots are counted anew for the next pyramid. With 20 slots and 12 taken, 8 are free: the 7
// blocks go on, one slot remains, and the pyramid of 8 stays as it is.
TEST_P(TruckLoaderRuleTest, LoadsOnlyWholePyramidsThatLeaveRoomToSpare) {
  const LoadCase& c = GetParam();
  BuildBase(State::crusherClicked);  // keeps the trucks from being started by the blocks
  std::vector<PyramidStack*> pyramids;
  for (size_t i = 0; i < c.pyramids.size(); ++i) {
    // A pyramid's slots span 13 units along x, so steps of 20 keep neighbours apart and the blocks
    // off the road.
    pyramids.push_back(&Pyramid("Pyramid" + std::to_string(i), Vec3(20 + 20 * static_cast<float>(i), 0, 0)));
    Stack(*pyramids.back(), c.pyramids[i], "P" + std::to_string(i) + "_");
  }
  TruckLoader& loader = Loader();
  TransportTruck& truck = RoadTruck("Truck", -10, c.slots);
  for (int i = 0; i < c.preloaded; ++i) truck.AddToStack(Block("Pre" + std::to_string(i)));
  truck.follower()->SetEnabled(true);
  ASSERT_TRUE(RunUntilArrived(loader)) << "the truck never reached the loader";
  const bool loads = c.expectedOnTruck > c.preloaded;
  EXPECT_EQ(truck.follower()->enabled(), !loads) << "a loading halts the truck; nothing to load lets it pass";
  EXPECT_EQ(truck.enabled(), !loads) << "and its look-ahead";
  // Leaves time for 30 blocks at 0.1 s each; the largest load among the cases is 11.
  RunSeconds(0.1 * 30 + 0.2);
  EXPECT_EQ(truck.currentStackVal, c.expectedOnTruck);
  EXPECT_EQ(static_cast<int>(truck.PyramidStackTrash.size()), c.expectedOnTruck);
  for (size_t i = 0; i < pyramids.size(); ++i) {
    EXPECT_EQ(pyramids[i]->currentStackVal, c.expectedLeft[i]) << "pyramid " << i;
    EXPECT_EQ(static_cast<int>(pyramids[i]->PyramidStackTrash.size()), c.expectedLeft[i]) << "pyramid " << i;
  }
  EXPECT_TRUE(truck.follower()->enabled()) << "the truck drives on after its loading";
}

// The case with pyramids of 9 and 1 also fixes the order of the visits. In creation order 9 blocks
// go on; starting with the single block would leave 9 free slots, too few for the 9, and end with
// 1 on the truck.
INSTANTIATE_TEST_SUITE_P(Cases, TruckLoaderRuleTest,
                         ::testing::Values(LoadCase{"TenFreeSkipsTenThenLoadsNine", 10, 0, {10, 9}, 9, {10, 0}},
                                           LoadCase{"ExactFitIsSkipped", 10, 0, {10}, 0, {10}},
                                           LoadCase{"OneFreeSlotTakesNoFurtherPyramid", 10, 0, {9, 1}, 9, {0, 1}},
                                           LoadCase{"TwoPyramidsFitOneAfterTheOther", 28, 0, {5, 6}, 11, {0, 0}},
                                           LoadCase{"PartlyLoadedTruckCountsItsFreeSlots", 20, 12, {7, 8}, 19, {0, 8}},
                                           LoadCase{"FullTruckTakesNothing", 10, 10, {3}, 10, {3}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TruckLoaderTest, BlocksLeaveThePyramidOldestFirstAndFillTheBedFromSlotZero) {
  BuildBase(State::crusherClicked);
  PyramidStack& pyramid = Pyramid("Pyramid", Vec3(20, 0, 0));
  auto blocks = Stack(pyramid, 4);
  TruckLoader& loader = Loader();
  TransportTruck& truck = RoadTruck("Truck", -10, 10);
  truck.follower()->SetEnabled(true);
  ASSERT_TRUE(RunUntilArrived(loader));
  RunSeconds(0.05);
  EXPECT_EQ(truck.currentStackVal, 1) << "one block every 0.1 s";
  EXPECT_EQ(pyramid.currentStackVal, 4) << "the pyramid keeps its count until its part of the loading ends";
  RunSeconds(0.5);
  // The blocks leave at about 0, 0.1, 0.2 and 0.3 s, so all four are listed by now, 0.55 s after
  // the arrival.
  ASSERT_EQ(truck.currentStackVal, 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(truck.PyramidStackTrash[static_cast<size_t>(i)].get(), blocks[static_cast<size_t>(i)]);
    EXPECT_EQ(blocks[static_cast<size_t>(i)]->transform().parent(),
              truck.PyramidStackContainer[static_cast<size_t>(i)].get());
  }
  RunSeconds(0.6);
  EXPECT_LT(glm::length(blocks[0]->transform().localPosition()), 1e-3f) << "the jump lands on the slot";
  EXPECT_NEAR(blocks[0]->transform().localScale().x, 1.2f, 1e-3f);
}

TEST_F(TruckLoaderTest, StaysBusyThreeSecondsAfterSendingATruckOn) {
  BuildBase(State::crusherClicked);
  PyramidStack& pyramid = Pyramid("Pyramid", Vec3(20, 0, 0));
  TruckLoader& loader = Loader();
  TransportTruck& first = RoadTruck("First", -10, 10);
  first.follower()->SetEnabled(true);
  ASSERT_TRUE(RunUntilArrived(loader));
  StepFrames(1);
  EXPECT_FALSE(loader.loading()) << "an empty yard halts and releases the truck at once";
  EXPECT_TRUE(loader.triggerUnAvailable);
  // A second truck 10 units behind arrives within the cool-down and is not held.
  Stack(pyramid, 3);
  // From -12 its body enters the trigger after 1.5 s, inside the 3 s. The 3 blocks now on the
  // pyramid would fit its 10 slots, so an empty bed shows that the busy loader let it pass.
  TransportTruck& second = RoadTruck("Second", -12, 10);
  second.follower()->SetEnabled(true);
  RunSeconds(2.5);
  EXPECT_EQ(second.currentStackVal, 0);
  EXPECT_TRUE(second.follower()->enabled());
  RunSeconds(1);
  EXPECT_FALSE(loader.triggerUnAvailable);
}

TEST_F(TruckLoaderTest, ALoaderSwitchedOffMidLoadingReleasesItsTruckAndSettlesThePyramid) {
  BuildBase(State::crusherClicked);
  PyramidStack& pyramid = Pyramid("Pyramid", Vec3(20, 0, 0));
  auto blocks = Stack(pyramid, 8);
  TruckLoader& loader = Loader();
  TransportTruck& truck = RoadTruck("Truck", -10, 20);
  truck.follower()->SetEnabled(true);
  ASSERT_TRUE(RunUntilArrived(loader));
  RunSeconds(0.25);
  const int loaded = truck.currentStackVal;
  ASSERT_GT(loaded, 0);
  ASSERT_LT(loaded, 8);
  // The pyramid still counts 8 here, as its count changes only when its part of the loading ends.
  // Switching off has to settle it: with 3 blocks gone, both count and list must come to 5.
  loader.gameObject().SetActive(false);
  EXPECT_TRUE(truck.enabled()) << "the truck's look-ahead runs again";
  EXPECT_TRUE(truck.follower()->enabled()) << "the truck is not left halted";
  EXPECT_EQ(pyramid.currentStackVal, 8 - loaded);
  ASSERT_EQ(static_cast<int>(pyramid.PyramidStackTrash.size()), 8 - loaded);
  for (const Ref<GameObject>& left : pyramid.PyramidStackTrash)
    for (const Ref<GameObject>& onTruck : truck.PyramidStackTrash)
      EXPECT_NE(left.get(), onTruck.get()) << "a block is listed on both the pyramid and the truck";
  const float z = truck.transform().position().z;
  RunSeconds(1);
  EXPECT_GT(truck.transform().position().z, z + 3) << "the truck drives on";
  // Only 1 s has run since the switch-off, less than the 3 s cool-down, so the flag cannot have
  // been cleared by that wait.
  loader.gameObject().SetActive(true);
  EXPECT_FALSE(loader.triggerUnAvailable) << "a loader shown again is idle";
}

}  // namespace
}  // namespace fy::testing
