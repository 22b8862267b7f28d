/*
 * Synthetic touches and pointer events are turned into crate movement here, and the tests check
 * the resulting position, flags and log lines. Each gesture starts from a world position that
 * ScreenOf projects through the scene camera, then goes through Press, MoveTo and Release, which
 * feed input and step frames so the components can react. The DragObject under test moves the
 * crate opposite to the pointer and clamps it, while each grabbable object keeps its own record of
 * whether it was dragged. SetUp builds the scene, so the helpers work only after it has run.
 */
#include <gtest/gtest.h>

#include "interaction/DragEnabledObject.h"
#include "interaction/DragObject.h"
#include "platform/camera/Camera.h"
#include "platform/physics/BoxCollider.h"
#include "support/WorldTest.h"

namespace fy {
namespace {

/// A camera looking at the origin from (0, 10, -10), a grabbable crate at the origin that
/// the scene's dragger moves inside x -3..3, z -2..4, and a second grabbable barrel.
class DraggingTest : public testing::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    Build([&](World& w) {
      GameObject& cam = w.CreateGameObject("Main Camera");
      cam.tag = "MainCamera";
      cam.transform().SetPosition(Vec3(0, 10, -10));
      cam.transform().LookAt(Vec3(0, 0, 0));
      camera = &cam.AddComponent<Camera>();

      crate = &MakeGrabbable(w, "Crate", Vec3(0, 0.5f, 0));
      barrel = &MakeGrabbable(w, "Barrel", Vec3(4, 0.5f, 3));

      drag = &w.CreateGameObject("Dragger").AddComponent<DragObject>();
      // The dragger is bound to the crate alone; the barrel stays undragged and serves as the
      // control object in the tap test.
      drag->targetObject = &crate->transform();
      drag->minPosX = -3;
      drag->maxPosX = 3;
      // The Y limits bound world z, not height: the FarUp case ends at z = -2 and FarDownLeft at z
      // = 4, while y stays 0.5.
      drag->minPosY = -2;
      drag->maxPosY = 4;
      drag->moveSpeed = 10;
    });
  }

  DragEnabledObject& MakeGrabbable(World& w, const std::string& name, Vec3 at) {
    GameObject& obj = w.CreateGameObject(name);
    obj.transform().SetPosition(at);
    obj.AddComponent<BoxCollider>();
    return obj.AddComponent<DragEnabledObject>();
  }

  Vec2 ScreenOf(const DragEnabledObject& obj) const {
    // Projects the current position, so a result is stale once the object has moved; tests call
    // this again before pressing a dragged crate.
    const Vec3 s = camera->WorldToScreenPoint(obj.transform().position());
    return Vec2(s.x, s.y);
  }

  /// Finger 1 (also the primary pointer) goes down at `at`.
  void Press(Vec2 at) {
    // The touch list and the primary pointer are separate inputs. Both must describe the same
    // finger before the frame is stepped, or the components would see conflicting input.
    world().input().FeedTouches({{1, at}});
    world().input().FeedPointerMove(at);
    world().input().FeedPointerDown(at);
    StepFrames(1);
  }
  /// Finger 1 moves to `to` over `frames` frames.
  void MoveTo(Vec2 from, Vec2 to, int frames) {
    for (int i = 1; i <= frames; ++i) {
      // Counting from 1 skips the start point, which Press has already used, and makes the last
      // step land on `to`. A travel of 3000 pixels over 20 frames advances 150 pixels per frame.
      // With zero frames nothing is fed.
      const Vec2 p = from + (to - from) * (static_cast<float>(i) / static_cast<float>(frames));
      world().input().FeedTouches({{1, p}});
      world().input().FeedPointerMove(p);
      StepFrames(1);
    }
  }
  void Release() {
    world().input().FeedTouches({});
    world().input().FeedPointerUp();
    StepFrames(1);
  }

  Camera* camera = nullptr;
  DragEnabledObject* crate = nullptr;
  DragEnabledObject* barrel = nullptr;
  DragObject* drag = nullptr;
};

struct DragCase {
  const char* name;
  Vec2 pointerTravel;  // pixels
  float expectedX, expectedZ;
};

class DragBoundsTest : public DraggingTest, public ::testing::WithParamInterface<DragCase> {};

TEST_P(DragBoundsTest, TargetMovesAgainstThePointerAndStaysInBounds) {
  const Vec2 start = ScreenOf(*crate);
  Press(start);
  EXPECT_TRUE(drag->inputDown);
  MoveTo(start, start + GetParam().pointerTravel, 20);
  RunSeconds(2);  // held still at the far point: the target settles on the clamped aim
  const Vec3 p = crate->transform().position();
  EXPECT_NEAR(p.x, GetParam().expectedX, 1e-3f);
  EXPECT_FLOAT_EQ(p.y, 0.5f) << "dragging never changes height";
  EXPECT_NEAR(p.z, GetParam().expectedZ, 1e-3f);
  EXPECT_TRUE(crate->isDragging);
  Release();
  EXPECT_FALSE(crate->isDragging);
  EXPECT_FALSE(drag->inputDown);
  RunSeconds(0.5);
  // `p` was read before the release, so this exact comparison also catches leftover motion after
  // the finger lifts.
  EXPECT_EQ(crate->transform().position(), p) << "nothing moves after the release";
}

// The signs are opposite on purpose: travel of +3000 in x ends at the minimum x of -3, and -3000
// in both axes ends at the maxima, x = 3 and z = 4.
INSTANTIATE_TEST_SUITE_P(Drags, DragBoundsTest,
                         ::testing::Values(DragCase{"FarRight", Vec2(3000, 0), -3, 0},
                                           DragCase{"FarLeft", Vec2(-3000, 0), 3, 0},
                                           DragCase{"FarUp", Vec2(0, 3000), 0, -2},
                                           DragCase{"FarDownLeft", Vec2(-3000, -3000), 3, 4}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DraggingTest, SmallDragMovesTheTargetByThePointerTravelInverted) {
  const Vec2 start = ScreenOf(*crate);
  Press(start);
  // Where the pointer's point would go for a small move to the left, mirrored back.
  const Vec3 before = crate->transform().position();
  // Small enough to stay inside the bounds, so the result shows the inverted travel itself and not
  // the clamp.
  MoveTo(start, start + Vec2(-40, 0), 5);
  RunSeconds(2);
  const Vec3 p = crate->transform().position();
  EXPECT_GT(p.x, before.x + 0.1f) << "pointer left, target right";
  EXPECT_LT(p.x, 3);
  EXPECT_NEAR(p.z, before.z, 1e-3f);
}

TEST_F(DraggingTest, SecondFingerStopsTheDragUntilTheNextPress) {
  const Vec2 start = ScreenOf(*crate);
  Press(start);
  MoveTo(start, start + Vec2(-60, 0), 5);
  RunSeconds(0.5);
  // Finger 1 keeps its last position, so the added second touch is the only change in this frame.
  world().input().FeedTouches({{1, start + Vec2(-60, 0)}, {2, Vec2(100, 100)}});
  StepFrames(1);
  EXPECT_FALSE(drag->inputDown);
  const Vec3 stopped = crate->transform().position();
  // The second finger lifts; the first goes on moving: the drag does not resume.
  world().input().FeedTouches({{1, start + Vec2(-60, 0)}});
  StepFrames(1);
  // MoveTo feeds no pointer-down, so this tests that movement of a finger still held cannot
  // restart the drag.
  MoveTo(start + Vec2(-60, 0), start + Vec2(-400, 0), 10);
  RunSeconds(0.5);
  EXPECT_EQ(crate->transform().position(), stopped);
  Release();

  Press(ScreenOf(*crate));
  EXPECT_TRUE(drag->inputDown) << "the next press starts a new drag";
}

TEST_F(DraggingTest, ClickedOnlyForObjectsNeverDragged) {
  Tap(ScreenOf(*crate));
  EXPECT_EQ(log.Count("Clicked!"), 1);

  // Held still for half a second: still a plain tap.
  Hold(ScreenOf(*crate), 0.5);
  EXPECT_EQ(log.Count("Clicked!"), 2);
  EXPECT_EQ(log.Count("ClickedCanceled!"), 0);

  const Vec2 start = ScreenOf(*crate);
  Press(start);
  MoveTo(start, start + Vec2(30, 0), 3);
  Release();
  // The log counts add up over the whole test. Three cancellations match the three moved frames of
  // 10 pixels each.
  EXPECT_EQ(log.Count("ClickedCanceled!"), 3);
  EXPECT_TRUE(crate->clickCancelled);
  EXPECT_EQ(log.Count("Clicked!"), 2) << "a drag is no tap";

  Tap(ScreenOf(*crate));
  EXPECT_EQ(log.Count("Clicked!"), 2) << "once dragged, never a tap again";

  Tap(ScreenOf(*barrel));
  EXPECT_EQ(log.Count("Clicked!"), 3) << "another object that was never dragged";
  EXPECT_FALSE(drag->inputDown);
}

TEST_F(DraggingTest, WithoutATargetOrADraggerNothingBreaks) {
  drag->targetObject = nullptr;
  const Vec2 start = ScreenOf(*barrel);
  Press(start);
  MoveTo(start, start + Vec2(100, 0), 5);
  Release();
  EXPECT_EQ(log.errorCount(), 0);

  // The frame after Destroy lets the removal take effect before the tap looks for a dragger.
  world().Destroy(drag->gameObject());
  StepFrames(1);
  Tap(ScreenOf(*barrel));
  EXPECT_EQ(log.CountContaining("has no DragObject"), 2) << "press and release each report it";
}

}  // namespace
}  // namespace fy
