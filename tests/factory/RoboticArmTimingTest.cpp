#include "factory/FactorySceneTest.h"
#include "platform/store/KeyValueStore.h"

namespace fy {
namespace {

using PartState = WeldAblePartReferences::PartState;

/// One robot on the first spot welding a vehicle with one part on each side (it welds the
/// right one). Intervals are seconds plus frames of 1/60 s, from the vehicle entering.
struct TimingCase {
  int joints;
  int robotLevel;  // 1: line speed 1; 6: line speed 3
  float weldTime;
  double weldedSeconds;
  int weldedFrames;
  double doneSeconds;
  int doneFrames;
};

class RoboticArmTimingTest : public testing::FactorySceneTest, public ::testing::WithParamInterface<TimingCase> {};

TEST_P(RoboticArmTimingTest, OnePartTakesPickTakeSwingPlaceWeldAndReturn) {
  const TimingCase& c = GetParam();
  world().store().SetInt("RobotLevel", c.robotLevel);
  FactoryBalance b;
  b.spotStartKinds = {0, -1, -1, -1, -1, -1};
  b.vehicleModels = {{"Test", 1, 1, false}};
  b.queueModels = {0};
  b.armJoints = c.joints;
  b.weldTimeByKind = {c.weldTime, 3, 3, 3};
  BuildFactory(b);
  RoboticArmManager& arm = robot(0, 0);
  arm.welderType = RoboticArmManager::WelderType::right;  // one run, over its own side
  GameObject& vehicle = frontVehicle();
  WeldAblePartReferences& part =
      *vehicle.GetComponent<References>()->rightWeldAbleParts[0]->GetComponent<WeldAblePartReferences>();

  ASSERT_TRUE(RunUntil([&] { return !arm.vehicleShifted; }, 6));
  const double entered = now();
  EXPECT_FLOAT_EQ(line().currentTimeScale, c.robotLevel == 1 ? 1.0f : 3.0f);
  ASSERT_TRUE(RunUntil([&] { return part.partState == PartState::welded; }, 30));
  EXPECT_NEAR(now() - entered, c.weldedSeconds + c.weldedFrames / 60.0, 1.5 / 60) << "placed and welded";
  ASSERT_TRUE(RunUntil([&] { return arm.sequenceCount() == 0; }, 30));
  EXPECT_NEAR(now() - entered, c.doneSeconds + c.doneFrames / 60.0, 1.5 / 60) << "sparks done, arm back";
  EXPECT_EQ(vehicle.GetComponent<References>()->leftWeldAbleParts[0]->GetComponent<WeldAblePartReferences>()->partState,
            PartState::unWelded)
      << "a right-side robot leaves the left side alone";
}

// At line speed 1: 1 s start wait, then 1 (pick) + 1 (take) + n (swing) + 1.5 (place) to
// the weld, then 3 (two spark rounds) + n (return). At line speed 3 every arm move and the
// start wait collapse to one frame, while pick, take and sparks keep their seconds.
INSTANTIATE_TEST_SUITE_P(JointsAndSpeeds, RoboticArmTimingTest,
                         ::testing::Values(TimingCase{4, 1, 3, 8.5, 0, 15.5, 0}, TimingCase{6, 1, 3, 10.5, 0, 19.5, 0},
                                           TimingCase{4, 1, 1, 8.5, 0, 14.0, 0}, TimingCase{4, 1, 0, 8.5, 0, 14.0, 0},
                                           TimingCase{4, 6, 3, 2, 6, 5, 10}, TimingCase{6, 6, 3, 2, 8, 5, 14},
                                           // A spark round is 1.5 s and runs while time is left: 2 s makes two
                                           // rounds, 4.5 s three.
                                           TimingCase{4, 1, 2, 8.5, 0, 15.5, 0},
                                           TimingCase{4, 1, 4.5f, 8.5, 0, 17.0, 0},
                                           TimingCase{4, 6, 4.5f, 2, 6, 6.5, 10}));

}  // namespace
}  // namespace fy
