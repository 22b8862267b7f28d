/*
 * Steps a built factory through simulated time and checks what a robot does with its vehicle:
 * joint poses, the carried copy of a part, the pace of the pick clip, and its reaction to vehicles
 * at its trigger. Balance values and stored levels go in before BuildFactory sets up the scene.
 * From there a test waits for a state with RunUntil, whose limit is in seconds, and asserts that
 * wait because the later checks mean nothing in another state.
 */
#include "factory/FactorySceneTest.h"
#include "platform/animation/Animator.h"
#include "platform/core/World.h"
#include "platform/store/KeyValueStore.h"

namespace fy {
namespace {

using PartState = WeldAblePartReferences::PartState;
using WelderType = RoboticArmManager::WelderType;

class RoboticArmTest : public testing::FactorySceneTest {
 protected:
  static float AngleBetween(const Transform& joint, Vec3 eulerDegrees) {
    // Compares the rotations as one angle, since different Euler triples can describe the same
    // rotation and would fail a check by component.
    return math::Angle(joint.localRotation(), math::Euler(eulerDegrees));
  }
  const References::RoboticArmInfo& Entry(RoboticArmManager& r, size_t e) {
    return r.references->roboticArmInfos.at(e);
  }
};

TEST_F(RoboticArmTest, ALeftRobotMirrorsItsBaseJointOnly) {
  BuildFactory();
  RoboticArmManager& left = robot(0, 1);
  ASSERT_EQ(left.welderType, WelderType::left);
  GameObject& v = frontVehicle();
  WeldAblePartReferences& part =
      *v.GetComponent<References>()->leftWeldAbleParts[0]->GetComponent<WeldAblePartReferences>();
  ASSERT_TRUE(RunUntil([&] { return part.partState == PartState::welded; }, 30));
  const auto& e = Entry(left, 0);
  // The pose is read as the part turns welded, before the arm goes back. A left robot negates all
  // three angles of joint 0, so the loop below starts at 1 and expects the rest as authored.
  EXPECT_LT(AngleBetween(*e.roboticArmPart[0], -e.roboticArmPartRotation[0]), 0.5f);
  for (size_t j = 1; j < e.roboticArmPart.size(); ++j)
    EXPECT_LT(AngleBetween(*e.roboticArmPart[j], e.roboticArmPartRotation[j]), 0.5f) << "joint " << j;
}

TEST_F(RoboticArmTest, ABothSidesRobotTakesItsSecondSidesPosesAfterTheFirstSide) {
  FactoryBalance b;
  b.spotStartKinds = {0, -1, -1, -1, -1, -1};
  // Five parts a side and a single robot: entries 0 to 4 serve the right parts and entry 5 the
  // first left one.
  b.vehicleModels = {{"Long", 1, 5, false}};
  b.queueModels = {0};
  BuildFactory(b);
  RoboticArmManager& arm = robot(0, 0);
  ASSERT_EQ(arm.welderType, WelderType::both);
  GameObject& v = frontVehicle();
  References& refs = *v.GetComponent<References>();
  WeldAblePartReferences& lastRight = *refs.rightWeldAbleParts[4]->GetComponent<WeldAblePartReferences>();
  WeldAblePartReferences& left = *refs.leftWeldAbleParts[0]->GetComponent<WeldAblePartReferences>();
  ASSERT_TRUE(RunUntil([&] { return lastRight.partState == PartState::welded; }, 120));
  EXPECT_EQ(left.partState, PartState::unWelded) << "right side first";
  // The carried copy of the left part takes its start rotation from entry 0 ...
  ASSERT_TRUE(RunUntil(
      [&] {
        return !arm.objectsInUse.empty() && arm.objectsInUse.back() && arm.objectsInUse.back()->name == "LeftDoor";
      },
      30));
  RunSeconds(1.0);
  // Start rotations are held in radians while AngleBetween takes degrees; the joint rotations
  // further down are already in degrees.
  const Vec3 start0 = Entry(arm, 0).weldAblepartStartRotation * math::kRad2Deg;
  const Vec3 start5 = Entry(arm, 5).weldAblepartStartRotation * math::kRad2Deg;
  // Without a clear gap between entries 0 and 5, the 0.5 check below could pass for either.
  ASSERT_GT(math::Angle(math::Euler(start0), math::Euler(start5)), 10.0f) << "the entries differ";
  EXPECT_LT(AngleBetween(arm.objectsInUse.back()->transform(), start0), 0.5f);
  // ... while the arm turns to the poses of entry 5.
  ASSERT_TRUE(RunUntil([&] { return left.partState == PartState::welded; }, 30));
  const auto& e5 = Entry(arm, 5);
  for (size_t j = 0; j < e5.roboticArmPart.size(); ++j)
    EXPECT_LT(AngleBetween(*e5.roboticArmPart[j], e5.roboticArmPartRotation[j]), 0.5f) << "joint " << j;
  ASSERT_TRUE(RunUntil([&] { return refs.itemState == ItemState::deployed; }, 30)) << "and then it paints alone";
}

// The copy of a part rides in the gripper while the arm swings it, and is let go where the
// part is: it stays put in the world as it leaves the gripper.
TEST_F(RoboticArmTest, TheCarriedCopyRidesInTheGripperUntilItIsLetGo) {
  BuildFactory();
  RoboticArmManager& arm = robot(0, 0);
  // A null clutch would equal the null parent of a loose copy and let the parent check pass for
  // the wrong reason.
  ASSERT_TRUE(arm.robotClutch);
  ASSERT_TRUE(RunUntil([&] { return !arm.objectsInUse.empty() && arm.objectsInUse.back(); }, 30));
  GameObject& copy = *arm.objectsInUse.back();
  EXPECT_EQ(copy.transform().parent(), arm.robotClutch.get()) << "carried in the gripper";
  EXPECT_TRUE(copy.activeSelf());
  // Watch the frame it leaves the gripper: the world pose it had is the one it keeps.
  Vec3 before = copy.transform().position();
  bool released = false;
  // At most 1800 frames, 30 s at 60 a second. The position is saved before each step, so on
  // release `before` holds the last carried one and the tolerance covers one frame of movement.
  for (int frame = 0; frame < 60 * 30 && !released; ++frame) {
    before = copy.transform().position();
    StepFrames(1);
    released = copy.transform().parent() != arm.robotClutch.get();
  }
  ASSERT_TRUE(released) << "the copy is let go within 30 s";
  EXPECT_EQ(copy.transform().parent(), nullptr);
  EXPECT_LT(glm::distance(copy.transform().position(), before), 0.5f) << "no jump as it leaves the gripper";
}

struct PickCase {
  int robotLevel;  // 1: line speed 1; 3: 1.5; 6: 3
  float rate;      // the pick clip's pace: half a step per step of line speed above 1
};

class RoboticArmPickTest : public RoboticArmTest, public ::testing::WithParamInterface<PickCase> {};

TEST_P(RoboticArmPickTest, ThePickClipPlaysFasterWithTheLineSpeed) {
  world().store().SetInt("RobotLevel", GetParam().robotLevel);
  BuildFactory();
  Animator& animator = *robot(0, 0).gameObject().GetComponent<Animator>();
  ASSERT_TRUE(RunUntil([&] { return animator.IsInState("RobotPickItem") && animator.stateTime() > 0; }, 10));
  const float start = animator.stateTime();
  StepFrames(12);
  // Leaving the state would make the difference below span two clips. Twelve frames are 0.2 s, so
  // a rate of 1.25 moves the clip by 0.25 s.
  ASSERT_TRUE(animator.IsInState("RobotPickItem"));
  EXPECT_NEAR(animator.stateTime() - start, GetParam().rate * 12 / 60.0f, 1e-3f);
}

// Line speeds 1, 1.5 and 3 give 1 + (speed - 1) / 2, that is 1, 1.25 and 2.
INSTANTIATE_TEST_SUITE_P(RobotLevels, RoboticArmPickTest,
                         ::testing::Values(PickCase{1, 1.0f}, PickCase{3, 1.25f}, PickCase{6, 2.0f}));

TEST_F(RoboticArmTest, AnotherVehiclePassingThroughABusyRobotsTriggerLeavesItsWorkAlone) {
  BuildFactory();
  ASSERT_TRUE(RunUntil([&] { return !robot(0, 0).vehicleShifted; }, 6));
  RunSeconds(3);
  ASSERT_GT(robot(0, 0).sequenceCount(), 0u);
  // Held as a Ref so that a vehicle destroyed meanwhile shows as null at the later assert.
  const Ref<GameObject> inWork(&robot(0, 0).vehicleUnderProgress->gameObject());
  const float z = robot(0, 0).transform().position().z;
  GameObject& passer = world().Instantiate(factory.templates[0]->gameObject(), Vec3(0, 0, z + 8));
  // Templates are inactive, so the copy has to be switched on. It goes from 8 units off to 0.5
  // from the robot and back, with frames between the moves so that the trigger can see it enter
  // and leave.
  passer.SetActive(true);
  StepFrames(2);
  passer.transform().SetPosition(Vec3(0, 0, z + 0.5f));
  StepFrames(3);
  passer.transform().SetPosition(Vec3(0, 0, z + 8));
  StepFrames(3);
  EXPECT_FALSE(robot(0, 0).vehicleShifted) << "a finished vehicle driving past must not free the robot";
  EXPECT_FALSE(robot(0, 1).vehicleShifted);
  EXPECT_GT(robot(0, 0).sequenceCount(), 0u) << "its welding goes on";
  ASSERT_TRUE(inWork);
  References& refs = *inWork->GetComponent<References>();
  EXPECT_TRUE(RunUntil([&] { return refs.itemState == ItemState::deployed; }, 60)) << "and the vehicle leaves";
}

TEST_F(RoboticArmTest, TheHandOverThresholdRisesForAVehicleArrivingWithExactlyThatMany) {
  FactoryBalance b;
  // Four robots make two pairs, and robot 3 gets its vehicle after the first pair. Four parts
  // welded on arrival meet the threshold of 4 exactly, so it becomes 6; robot 1 met a bare vehicle
  // and keeps 4.
  b.spotStartKinds = {0, 0, 0, 0, -1, -1};
  BuildFactory(b);
  ASSERT_TRUE(RunUntil([&] { return !robot(0, 3).vehicleShifted; }, 60));
  RunSeconds(1.1);
  EXPECT_FLOAT_EQ(robot(0, 3).minWorkWithNextTwoAvaialable, 6.0f);
  EXPECT_FLOAT_EQ(robot(0, 1).minWorkWithNextTwoAvaialable, 4.0f) << "its vehicle arrived with none welded";
}

}  // namespace
}  // namespace fy
