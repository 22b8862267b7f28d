/*
 * Exercises the camera parts in small worlds built by hand: swiping, flights to viewing points,
 * pinch zoom, following a target and turning a label. The rig carries the movement and a camera
 * below it carries the pitch and the zoom. Gestures are scheduled on the input in real time and
 * take effect while the world runs, so a test schedules, runs and then reads the result. Swiping
 * and flights move the same rig; the flight tests clear canMove first, as an open panel does, and
 * set it again to see that swiping takes over from the new place.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "interaction/ClickDetection.h"
#include "interaction/LookATCamera.h"
#include "interaction/ObjectFollower.h"
#include "interaction/PinchZoom.h"
#include "interaction/SwipeMovement.h"
#include "platform/camera/Camera.h"
#include "support/WorldTest.h"

namespace fy {
namespace {

using Type = ClickDetection::ObjectType;

/// A rig at (0, 40, 0) with a main camera under it, pitched down, and a pinch zoom on it.
class CameraNavigationTest : public testing::WorldTest {
 protected:
  // The speed is in world units per pixel: at 1.0 a drag of 30 pixels moves the rig 30 units,
  // which lets the swipe tests read distances straight from the drag.
  void BuildRig(float moveSpeed = 0.1f) {
    Build([&](World& w) {
      GameObject& rigObj = w.CreateGameObject("CameraRig");
      rigObj.transform().SetPosition(Vec3(0, 40, 0));
      rig = &rigObj.AddComponent<SwipeMovement>();
      rig->xMoveSpeed = moveSpeed;
      rig->zMoveSpeed = moveSpeed;
      for (int k = 0; k < 5; ++k) {
        GameObject& p = w.CreateGameObject("View" + std::to_string(k));
        // Runs from (10, 3, -5) to (50, 3, -25). The height of 3 differs from the rig's 40 on
        // purpose of the checks: a flight that copied it would be noticed.
        p.transform().SetPosition(Vec3(10.0f * static_cast<float>(k + 1), 3, -5.0f * static_cast<float>(k + 1)));
        rig->positions.emplace_back(&p.transform());
      }
      for (int k = 0; k < 6; ++k) {
        GameObject& p = w.CreateGameObject("CrusherView" + std::to_string(k));
        // Six points, so the valid ids are 0 to 5; id 3 lies at x = -20 + 8 * 3 = 4.
        p.transform().SetPosition(Vec3(-20.0f + 8.0f * static_cast<float>(k), 0, 50));
        rig->crusherCampositions.emplace_back(&p.transform());
      }
      GameObject& cam = w.CreateGameObject("Main Camera", &rigObj.transform());
      cam.tag = "MainCamera";
      // The pitch belongs to the camera alone. The rig stays level, so panning along its axes
      // keeps its height.
      cam.transform().SetLocalEulerAngles(Vec3(50, 0, 0));
      camera = &cam.AddComponent<Camera>();
      zoom = &cam.AddComponent<PinchZoom>();
    });
  }

  /// One finger dragged from the screen centre by `by` pixels over 20 frames, then lifted;
  /// runs until the rig has settled.
  void Swipe(Vec2 by) {
    const Vec2 from(540, 960);
    world().input().ScheduleSwipe(world().time().realTime + 1e-6, from, from + by, 20);
    RunSeconds(3);
  }

  SwipeMovement* rig = nullptr;
  Camera* camera = nullptr;
  PinchZoom* zoom = nullptr;
};

// One drag at a speed of 1, and where the rig should come to rest.
struct SwipeCase {
  const char* name;
  Vec2 drag;      // pixels
  Vec3 expected;  // rig position once settled
};

class SwipeBoundsTest : public CameraNavigationTest, public ::testing::WithParamInterface<SwipeCase> {};

// A drag of 500 pixels would carry the rig 500 units, so the far cases show the bounds: 75 either
// way in x, but -60 to 75 in z. "Inside" stays within them and arrives unclamped at (30, -20).
TEST_P(SwipeBoundsTest, RigStopsAtTheGroundBounds) {
  BuildRig(1.0f);
  Swipe(GetParam().drag);
  const Vec3 p = rig->transform().position();
  EXPECT_NEAR(p.x, GetParam().expected.x, 1e-3f);
  EXPECT_FLOAT_EQ(p.y, 40) << "panning never changes height";
  EXPECT_NEAR(p.z, GetParam().expected.z, 1e-3f);
  EXPECT_FALSE(rig->isDragging);
}

// The ground follows the finger: dragging left moves the rig right (+x), dragging down
// moves it forward (+z).
INSTANTIATE_TEST_SUITE_P(Drags, SwipeBoundsTest,
                         ::testing::Values(SwipeCase{"FarLeft", Vec2(-500, 0), Vec3(75, 40, 0)},
                                           SwipeCase{"FarRight", Vec2(500, 0), Vec3(-75, 40, 0)},
                                           SwipeCase{"FarDown", Vec2(0, -500), Vec3(0, 40, 75)},
                                           SwipeCase{"FarUp", Vec2(0, 500), Vec3(0, 40, -60)},
                                           SwipeCase{"Inside", Vec2(-30, 20), Vec3(30, 40, -20)}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CameraNavigationTest, TurnedRigPansAlongItsOwnAxes) {
  BuildRig(1.0f);
  rig->transform().SetEulerAngles(Vec3(0, 90, 0));  // rig's right is world -z
  // A drag to the left moves the rig towards its own right, which after the turn is world -z, so
  // 30 pixels end at z = -30 with x unchanged.
  Swipe(Vec2(-30, 0));
  const Vec3 p = rig->transform().position();
  EXPECT_NEAR(p.x, 0, 1e-3f);
  EXPECT_NEAR(p.z, -30, 1e-3f);
}

TEST_F(CameraNavigationTest, NoSwipeWhilePanelOpenOrWithTwoFingers) {
  BuildRig(1.0f);
  rig->canMove = false;
  Swipe(Vec2(-30, 0));
  EXPECT_EQ(rig->transform().position(), Vec3(0, 40, 0));

  rig->canMove = true;
  const double t = world().time().realTime;
  // A second finger lands during the drag and stays: the rig freezes where the drag had got to.
  world().input().ScheduleAt(t, [](Input& in) {
    // Touches and the pointer are fed separately: the touches give the number of fingers, the
    // pointer gives the drag. Both have to tell the same story for the first finger.
    in.FeedTouches({{1, Vec2(540, 960)}});
    in.FeedPointerMove(Vec2(540, 960));
    in.FeedPointerDown(Vec2(540, 960));
  });
  world().input().ScheduleAt(t + 0.1, [](Input& in) {
    in.FeedTouches({{1, Vec2(530, 960)}});
    in.FeedPointerMove(Vec2(530, 960));
  });
  world().input().ScheduleAt(t + 0.5, [](Input& in) {
    // The first finger moves on to 510 in the same event that brings the second. If the drag still
    // counted, the rig would head for x = 30 instead of staying near the 10 reached before.
    in.FeedTouches({{1, Vec2(510, 960)}, {2, Vec2(300, 300)}});
    in.FeedPointerMove(Vec2(510, 960));
  });
  RunSeconds(0.55);
  // Compared exactly a second later, so even a slow glide towards an older target would fail.
  const Vec3 frozen = rig->transform().position();
  EXPECT_NEAR(frozen.x, 10, 0.2f);
  RunSeconds(1);
  EXPECT_EQ(rig->transform().position(), frozen);
  EXPECT_TRUE(rig->isDragging) << "a second finger freezes swiping without ending the drag";
}

// The kind passed to the flight, and the index of the point in positions it should reach.
struct FlightCase {
  Type type;
  int viewIndex;  // -1: no flight
};

class CameraFlightTest : public CameraNavigationTest, public ::testing::WithParamInterface<FlightCase> {};

TEST_P(CameraFlightTest, FliesToTheViewingPointOfItsKindAtRigHeight) {
  BuildRig();
  // Gives the rig a frame to start before a flight is asked of it.
  StepFrames(1);
  rig->canMove = false;
  // This call sends the crusher kind to positions[0], unlike MoveCameraToCrusherPosition, which
  // uses the crushers' own points.
  rig->MoveCameraToPosition(GetParam().type);
  RunSeconds(1.2);
  const Vec3 p = rig->transform().position();
  if (GetParam().viewIndex < 0) {
    EXPECT_EQ(p, Vec3(0, 40, 0));
    // A kind without a view must leave the target alone too, not just the rig.
    EXPECT_EQ(rig->targetCameraPosition, Vec3(0, 40, 0));
    return;
  }
  const Vec3 view = rig->positions[static_cast<size_t>(GetParam().viewIndex)]->position();
  const Vec3 expected(view.x, 40, view.z);
  EXPECT_NEAR(glm::length(p - expected), 0, 1e-4f);
  EXPECT_EQ(rig->targetCameraPosition, expected);
  // Swiping resumes from there once the panel is closed.
  rig->canMove = true;
  // No finger is down here. If the target had not followed the flight, the rig could glide back to
  // where it began.
  RunSeconds(0.5);
  EXPECT_NEAR(glm::length(rig->transform().position() - expected), 0, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Kinds, CameraFlightTest,
                         ::testing::Values(FlightCase{Type::Crusher, 0}, FlightCase{Type::Factory, 1},
                                           FlightCase{Type::Powerhouse, 2}, FlightCase{Type::ShipBuilder, 3},
                                           FlightCase{Type::PlaneBuilder, 4}, FlightCase{Type::Truck, -1},
                                           FlightCase{Type::CrusherUnlock, -1}));

TEST_F(CameraNavigationTest, CrusherFlightTakesOneSecondAndIgnoresUnknownIds) {
  BuildRig();
  StepFrames(1);
  rig->canMove = false;
  // 6 and -1 are the nearest ids outside the six points. They must be ignored without a movement
  // or a logged error.
  rig->MoveCameraToCrusherPosition(6);
  rig->MoveCameraToCrusherPosition(-1);
  RunSeconds(1.2);
  EXPECT_EQ(rig->transform().position(), Vec3(0, 40, 0));
  EXPECT_EQ(log.errorCount(), 0);

  rig->MoveCameraToCrusherPosition(3);
  // The checks at 0.5 and 1.1 seconds bracket the one-second flight, the first still under way and
  // the second at rest.
  RunSeconds(0.5);
  EXPECT_GT(glm::length(rig->transform().position() - Vec3(4, 40, 50)), 0.1f) << "still flying at 0.5 s";
  RunSeconds(0.6);
  EXPECT_NEAR(glm::length(rig->transform().position() - Vec3(4, 40, 50)), 0, 1e-4f);
}

// Finger spread before and after the pinch, and the value expected from a start of 60 degrees or
// an orthographic size of 5.
struct PinchCase {
  const char* name;
  bool orthographic;
  float from, to;  // finger spread, pixels
  float expected;  // field of view or orthographic size
};

class PinchZoomTest : public CameraNavigationTest, public ::testing::WithParamInterface<PinchCase> {};

// The zoom changes by 0.5 per pixel of spread: 4 pixels closer take the size from 5 to 7. The far
// cases change the spread by 800 pixels, or 400 units of zoom, and so end on a limit.
TEST_P(PinchZoomTest, ZoomStaysInsideItsLimits) {
  BuildRig();
  camera->orthographic = GetParam().orthographic;
  // Both start values are set here because the expected numbers are counted from them.
  camera->fieldOfView = 60;
  camera->orthographicSize = 5;
  world().input().SchedulePinch(world().time().realTime + 1e-6, Vec2(540, 960), GetParam().from, GetParam().to, 30);
  RunSeconds(1);
  const float value = GetParam().orthographic ? camera->orthographicSize : camera->fieldOfView;
  EXPECT_NEAR(value, GetParam().expected, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    Pinches, PinchZoomTest,
    ::testing::Values(PinchCase{"PerspectiveSpreadFar", false, 100, 900, 40},    // fingers apart: zoom in
                      PinchCase{"PerspectiveCloseFar", false, 900, 100, 100},    // fingers together: zoom out
                      PinchCase{"PerspectiveSmall", false, 400, 380, 70},        // 20 px closer: +10 degrees
                      PinchCase{"OrthographicSpreadFar", true, 100, 900, 0.1f},  // never below 0.1
                      PinchCase{"OrthographicSmall", true, 400, 396, 7}),
    [](const auto& info) { return std::string(info.param.name); });

// The same pinch from 100 to 900 takes an enabled zoom to 40, so a value still at 60 shows that
// disabling it worked.
TEST_F(CameraNavigationTest, OneFingerOrADisabledZoomDoesNotZoom) {
  BuildRig();
  Swipe(Vec2(300, 0));
  EXPECT_FLOAT_EQ(camera->fieldOfView, 60);
  zoom->SetEnabled(false);
  world().input().SchedulePinch(world().time().realTime + 1e-6, Vec2(540, 960), 100, 900, 30);
  RunSeconds(1);
  EXPECT_FLOAT_EQ(camera->fieldOfView, 60);
}

/// A follower rig and a target.
class ObjectFollowerTest : public testing::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    Build([&](World& w) {
      GameObject& t = w.CreateGameObject("Marker");
      // The target differs from the rig in all three axes and is turned by 90 degrees, so a
      // missing axis, offset or turn shows up in the results.
      t.transform().SetPosition(Vec3(12, 47.5f, 30));
      t.transform().SetEulerAngles(Vec3(0, 90, 0));
      target = &t.transform();
      GameObject& r = w.CreateGameObject("Rig");
      r.transform().SetPosition(Vec3(0, 40, 0));
      follower = &r.AddComponent<ObjectFollower>();
      follower->target = target;
      follower->positionOffset = Vec3(0, 10, -20);
    });
  }
  Transform* target = nullptr;
  ObjectFollower* follower = nullptr;
};

// The looks at 0.45 and 0.55 seconds fall on either side of the delay, and the rig must not have
// moved before it ends.
TEST_F(ObjectFollowerTest, RegistersAndWaitsHalfASecond) {
  EXPECT_EQ(ObjectFollower::instance.get(), follower);
  RunSeconds(0.45);
  EXPECT_FALSE(follower->startFollowing);
  EXPECT_EQ(follower->transform().position(), Vec3(0, 40, 0));
  RunSeconds(0.1);
  EXPECT_TRUE(follower->startFollowing);
}

// Plain mode leaves positionOffset out: the rig ends on the target itself, not 10 above and 20
// behind it.
TEST_F(ObjectFollowerTest, PlainModeEndsExactlyOnTheTarget) {
  follower->startRotation = false;
  RunSeconds(5);
  EXPECT_EQ(follower->transform().position(), target->position());
  EXPECT_EQ(follower->transform().rotation(), Quat(1, 0, 0, 0)) << "plain mode does not turn";
}

TEST_F(ObjectFollowerTest, PlainModeApproachesBySevenPerSecond) {
  follower->startRotation = false;
  RunSeconds(0.55);
  ASSERT_TRUE(follower->startFollowing);
  const Vec3 before = follower->transform().position();
  StepFrames(1);
  // One frame closes 7/60 of the distance that is left, about 12 percent, so a gap of 12 units
  // shrinks by 1.4. The step gets smaller as the rig comes closer.
  const Vec3 expected = before + (target->position() - before) * (7.0f / 60.0f);
  EXPECT_NEAR(glm::length(follower->transform().position() - expected), 0, 1e-4f);
}

// The offset is added along the world axes even though the target is turned, which gives (12,
// 57.5, 10).
TEST_F(ObjectFollowerTest, RotatingModeKeepsTheOffsetAndTurnsWithTheTarget) {
  follower->startRotation = true;
  RunSeconds(6);
  EXPECT_NEAR(glm::length(follower->transform().position() - (target->position() + Vec3(0, 10, -20))), 0, 1e-3f);
  EXPECT_LT(math::Angle(follower->transform().rotation(), target->rotation()), 0.1f);
}

// Just z follows the target, 30 - 20 = 10. For x and y the aim is 0, without the target's position
// or the offset, and the rig does not turn although startRotation is set.
TEST_F(ObjectFollowerTest, FollowZOnlyAimsXAndYAtZero) {
  follower->startRotation = true;
  follower->followZOnly = true;
  RunSeconds(6);
  EXPECT_NEAR(glm::length(follower->transform().position() - Vec3(0, 0, 10)), 0, 1e-3f);
  EXPECT_EQ(follower->transform().rotation(), Quat(1, 0, 0, 0));
}

TEST_F(ObjectFollowerTest, DisabledOrTargetGoneHoldsStill) {
  follower->startRotation = false;
  RunSeconds(0.6);
  follower->SetEnabled(false);
  const Vec3 held = follower->transform().position();
  RunSeconds(1);
  EXPECT_EQ(follower->transform().position(), held);
  // Enabled again before the target is destroyed, so that holding still afterwards is due to the
  // missing target.
  follower->SetEnabled(true);
  world().Destroy(target->gameObject());
  StepFrames(1);  // the target goes at the end of this frame
  // Read after the frame in which the target goes, since the follower may still have moved during
  // it.
  const Vec3 last = follower->transform().position();
  RunSeconds(1);
  EXPECT_EQ(follower->transform().position(), last);
}

TEST_F(CameraNavigationTest, LabelTurnsToTheCameraHeadingWithoutItsPitch) {
  BuildRig();
  camera->transform().SetEulerAngles(Vec3(50, 30, 0));
  LookATCamera* label = nullptr;
  Build([&](World& w) {
    GameObject& sign = w.CreateGameObject("Sign");
    label = &sign.AddComponent<LookATCamera>();
  });
  StepFrames(1);
  // The label starts 30 degrees away from the heading, so more than 20 left after one frame means
  // that it did not snap round. The expected rotation leaves out the camera's pitch of 50.
  const float firstStep = math::Angle(label->transform().rotation(), math::Euler(0, 30, 0));
  EXPECT_GT(firstStep, 20) << "turns gradually";
  RunSeconds(2);
  EXPECT_LT(math::Angle(label->transform().rotation(), math::Euler(0, 30, 0)), 0.01f);
}

}  // namespace
}  // namespace fy
