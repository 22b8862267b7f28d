/*
 * Checks the factory's moving parts one at a time in small worlds: scrolling and carrying belts, a
 * roller, rotators, a position holder and a waypoint mover. A test places its component with Put
 * or builds a few objects by hand, sets the public fields before the first frame, runs frames or
 * seconds and compares the result with a value worked out from speed and time. The expected
 * numbers rest on 60 frames a second.
 */
#include <cmath>

#include "core/GameManager.h"
#include "factory/ConveyorBelt.h"
#include "factory/References.h"
#include "factory/Roller.h"
#include "factory/Rotate.h"
#include "factory/Rotator.h"
#include "factory/TriggerHandler.h"
#include "factory/WaypointController.h"
#include "factory/rotation.h"
#include "logistics/LinearConveyor.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "support/WorldTest.h"

namespace fy {
namespace {

class MoversTest : public testing::WorldTest {
 protected:
  // Places one component on a new object and returns it; the world keeps ownership. Build adds to
  // what is already there, so a test can call this several times. The two belt types scroll the
  // material of a renderer on their own object, so that renderer is added before them.
  template <class T>
  T& Put(const std::string& name, Vec3 at = Vec3(0)) {
    T* made = nullptr;
    Build([&](World& w) {
      GameObject& g = w.CreateGameObject(name);
      g.transform().SetPosition(at);
      if constexpr (std::is_same_v<T, ConveyorBelt> || std::is_same_v<T, LinearConveyor>)
        g.AddComponent<MeshRenderer>().SetSharedMaterial(MakeMaterial("Belt"));
      made = &g.AddComponent<T>();
    });
    return *made;
  }
  double now() { return world().time().gameTime; }
};

TEST_F(MoversTest, ABeltScrollsWithGameTimeAndJumpsAheadWhenEnabledAgain) {
  ConveyorBelt& belt = Put<ConveyorBelt>("Belt");
  belt.scrollSpeedX = 0;
  belt.scrollSpeedY = 0.5f;
  RunSeconds(2);
  const Material& m = belt.rend->material();
  EXPECT_NEAR(m.mainTextureOffset.y, 0.5 * now(), 1e-4);
  EXPECT_EQ(m.wrapMode, TextureWrap::Repeat);
  belt.SetEnabled(false);
  // At 0.5 a second the offset is held at about 1.0 here. The second spent disabled still counts,
  // so the first frame after enabling shows about 1.5 instead of going on from 1.0.
  const float held = m.mainTextureOffset.y;
  RunSeconds(1);
  EXPECT_FLOAT_EQ(m.mainTextureOffset.y, held) << "a disabled belt stands";
  belt.SetEnabled(true);
  StepFrames(1);
  EXPECT_NEAR(m.mainTextureOffset.y, 0.5 * now(), 1e-4) << "the offset is a function of time";
}

struct ScrollCase {
  float speed;
};

class LinearConveyorScrollTest : public MoversTest, public ::testing::WithParamInterface<ScrollCase> {};

TEST_P(LinearConveyorScrollTest, TheOffsetStartsAtTheSpeedAndWrapsPastTen) {
  LinearConveyor& belt = Put<LinearConveyor>("Belt");
  // Has to be set before the first frame, since speed2 takes its starting value from it there.
  belt.speed = GetParam().speed;
  StepFrames(1);
  // One frame adds speed / 60 to the starting value, so 0.5 becomes about 0.5083. The absolute
  // value lets one check serve both directions.
  EXPECT_NEAR(std::fabs(belt.speed2), 0.5f + 0.5f / 60, 1e-4) << "starts from the speed";
  double wrappedAt = -1;
  for (int f = 0; f < 25 * 60 && wrappedAt < 0; ++f) {
    StepFrames(1);
    // The offset starts at 0.5 and grows away from zero, so a value under 0.1 can only follow a
    // wrap. Going from 0.5 to 10 at 0.5 a second takes 9.5 / 0.5 = 19 s.
    if (std::fabs(belt.speed2) < 0.1f) wrappedAt = now();
  }
  EXPECT_NEAR(wrappedAt, 19.0, 0.1) << "past 10 after about 19 s";
  EXPECT_FLOAT_EQ(belt.mr->material().mainTextureOffset.y, belt.speed2);
}

INSTANTIATE_TEST_SUITE_P(Directions, LinearConveyorScrollTest, ::testing::Values(ScrollCase{0.5f}, ScrollCase{-0.5f}));

TEST_F(MoversTest, ALinearConveyorWithoutARendererSaysSo) {
  Build([&](World& w) { w.CreateGameObject("Bare").AddComponent<LinearConveyor>(); });
  StepFrames(1);
  EXPECT_EQ(log.Count("Linear Conveyor needs to be attached to the belt Object"), 1);
}

TEST_F(MoversTest, ALinearConveyorCarriesWhatRestsOnItWithoutMoving) {
  LinearConveyor* belt = nullptr;
  Rigidbody* box = nullptr;
  Build([&](World& w) {
    GameObject& b = w.CreateGameObject("Belt");
    b.AddComponent<MeshRenderer>();
    b.AddComponent<BoxCollider>().size = Vec3(4, 0.2f, 20);
    b.AddComponent<Rigidbody>();
    belt = &b.AddComponent<LinearConveyor>();
    belt->speed = 1;
    GameObject& c = w.CreateGameObject("Crate");
    // The belt's top is at 0.2 / 2 = 0.1, so a crate one unit high and centred at 0.6 starts out
    // resting on it.
    c.transform().SetPosition(Vec3(0, 0.6f, 0));
    c.AddComponent<BoxCollider>();
    box = &c.AddComponent<Rigidbody>();
  });
  RunSeconds(3);
  // The test never sets this flag itself: the conveyor has to, or gravity would pull the belt down
  // along with the crate.
  EXPECT_TRUE(belt->rb->isKinematic);
  EXPECT_LT(glm::length(belt->transform().position()), 1e-3f) << "the belt ends where it began";
  EXPECT_GT(box->position().z, 1.0f) << "the crate rides forward";
}

TEST_F(MoversTest, ARollerTurnsItsSurfaceAtTheTangentSpeed) {
  Roller* roller = nullptr;
  Build([&](World& w) {
    GameObject& g = w.CreateGameObject("Roller");
    g.AddComponent<SphereCollider>();
    g.AddComponent<Rigidbody>();
    roller = &g.AddComponent<Roller>();
    roller->tangentSpeed = 0.125f;
    roller->radius = 0.125f;  // one radian a second
  });
  RunSeconds(1);
  // The turning speed is tangentSpeed / radius = 1 radian a second, so one second gives 57.3
  // degrees. A frame is worth just under one degree, which makes the tolerance about three frames.
  const float angle = glm::degrees(glm::angle(roller->transform().rotation()));
  EXPECT_NEAR(angle, 57.3f, 3.0f);
  EXPECT_TRUE(roller->rb->isKinematic);
}

TEST_F(MoversTest, ARotatorTowardATagNoObjectCarriesStaysAsItIs) {
  Rotator& r = Put<Rotator>("Turret");
  r.rotateType = Rotator::RotateType::rotateTowardsTarget;
  r.targetTag = "Nobody";
  const Quat before = r.transform().rotation();
  StepFrames(5);  // nothing to look at: it neither turns nor falls over
  EXPECT_EQ(r.target.get(), nullptr);
  EXPECT_LT(math::Angle(r.transform().rotation(), before), 1e-4f);
}

TEST_F(MoversTest, AHalfRotatorSwingsRightNineFramesThenLeftEighteen) {
  Rotator& r = Put<Rotator>("Lamp");
  r.rotateType = Rotator::RotateType::halfRotation;
  r.xRot = 0;
  r.yRot = 10;
  r.zRot = 0;
  StepFrames(1);  // Start and the first step right
  // Counts from 1 because the frame above already took a step. Eighteen steps back after nine out
  // carry the swing through its start and equally far to the other side. The limits of 100 end the
  // loops if a flag never flips.
  int right = 1, left = 0;
  while (r.moveRight && right < 100) {
    StepFrames(1);
    ++right;
  }
  while (r.moveLeft && left < 100) {
    StepFrames(1);
    ++left;
  }
  EXPECT_EQ(right, 9);
  EXPECT_EQ(left, 18);
  EXPECT_TRUE(r.moveRight);
}

TEST_F(MoversTest, ATargetRotatorFacesOnlyAVehicleStillInWork) {
  Build([&](World& w) {
    GameObject& t = w.CreateGameObject("Car");
    t.tag = "Player";
    t.transform().SetPosition(Vec3(5, 0, 0));
    t.AddComponent<References>().itemType = ItemType::vehicle;
  });
  // Put after the car, so the tagged object exists when the rotator starts. No targetTag is set,
  // so the test relies on the default matching the car's tag.
  Rotator& r = Put<Rotator>("Camera");
  r.rotateType = Rotator::RotateType::rotateTowardsTarget;
  StepFrames(1);
  EXPECT_NEAR(r.transform().eulerAngles().y, 90, 0.1f);
  r.target->GetComponent<References>()->itemState = ItemState::fix;
  // Following the car here would turn the yaw from 90 to 180, so an unchanged 90 shows that the
  // state holds the rotator back.
  r.target->transform().SetPosition(Vec3(0, 0, -5));
  StepFrames(1);
  EXPECT_NEAR(r.transform().eulerAngles().y, 90, 0.1f) << "a finished vehicle is not followed";
}

TEST_F(MoversTest, RotateAndRotationTurnByDegreesPerSecond) {
  Rotate& a = Put<Rotate>("Sign");
  a.speed = 2;
  a.eulerAngles = Vec3(0, 45, 0);
  rotation& b = Put<rotation>("Fan");
  b.rotationSpeed = Vec3(0, 30, 0);
  StepFrames(60);
  // Rotate multiplies its angles by speed, 2 * 45 = 90 degrees in one second, while rotation takes
  // its 30 degrees a second directly.
  EXPECT_NEAR(a.transform().eulerAngles().y, 90, 1.0f);
  EXPECT_NEAR(b.transform().eulerAngles().y, 30, 0.6f);
}

TEST_F(MoversTest, ATriggerHandlerHoldsTheWorldX) {
  TriggerHandler& h = Put<TriggerHandler>("Car", Vec3(3, 1, 2));
  h.xPosition = -1;
  RunSeconds(0.05);
  // The comparison is exact, so x must be set outright to -1, not eased towards it, and y and z
  // must be left alone.
  EXPECT_EQ(h.transform().position(), Vec3(-1, 1, 2));
}

class WaypointTest : public MoversTest {
 protected:
  // The mover starts at the origin, which is not a waypoint, and heads for three corners.
  // Colliders on both sides are triggers, so it can enter a waypoint without being pushed away.
  void BuildLoop(GameManager::GameState state) {
    Build([&](World& w) {
      w.CreateGameObject("GameManager").AddComponent<GameManager>().gameState = state;
      GameObject& g = w.CreateGameObject("Forklift");
      g.AddComponent<SphereCollider>().isTrigger = true;
      mover = &g.AddComponent<WaypointController>();
      mover->movementSpeed = 4;
      mover->rotationSpeed = 5;
      const Vec3 corners[] = {{0, 0, 6}, {6, 0, 6}, {6, 0, 0}};
      for (const Vec3& c : corners) {
        GameObject& wp = w.CreateGameObject("Waypoint");
        wp.transform().SetPosition(c);
        wp.AddComponent<BoxCollider>().isTrigger = true;
        mover->allWayPoints.emplace_back(&wp.transform());
      }
    });
  }
  WaypointController* mover = nullptr;
};

TEST_F(WaypointTest, MoversStandStillWhileTheGameIsAtItsStart) {
  BuildLoop(GameManager::GameState::start);
  RunSeconds(2);
  EXPECT_EQ(mover->transform().position(), Vec3(0));
  EXPECT_EQ(WaypointController::instance.get(), mover);
}

TEST_F(WaypointTest, MoversGoRoundTheirWaypoints) {
  BuildLoop(GameManager::GameState::playing);
  int wrapped = 0;
  int last = 0;
  for (int f = 0; f < 30 * 60; ++f) {
    StepFrames(1);
    // The index only falls when it returns from the last waypoint to the first. Three legs of 6
    // units at speed 4 take about 4.5 s plus turning, so 30 s leaves ample room.
    if (mover->currentPoint < last) ++wrapped;
    last = mover->currentPoint;
  }
  EXPECT_GE(wrapped, 1) << "back to the first waypoint after the last";
}

}  // namespace
}  // namespace fy
