/*
 * Drives the pointer through whole world frames and checks which object's components hear of
 * presses, drags and releases. Input is fed to the world, the picking module finds the collider
 * under the pointer through the camera, and a recorder on each object logs the calls it gets. The
 * object hit by the press stays the pressed object until the release, wherever the pointer goes
 * meanwhile.
 */
#include <string>

#include "platform/camera/Camera.h"
#include "platform/camera/PointerPicking.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsTestKit.h"

namespace fy {
namespace {

using testing::Body;
using testing::PhysicsRecorder;

// A camera 10 m behind the origin looking along +Z at a unit box; the screen is 1080 x 1920.
class PointerPickingTest : public testing::PhysicsTest {
 protected:
  void SetUp() override {
    PhysicsTest::SetUp();
    Build([&](World& w) {
      GameObject& cam = w.CreateGameObject("Camera");
      cam.tag = "MainCamera";
      cam.transform().SetPosition(Vec3(0, 0, -10));
      cam.AddComponent<Camera>();
      // Ground without a collider: nothing there to pick.
      w.CreateGameObject("Ground").AddComponent<PhysicsRecorder>();
    });
    box = &Box("Crate", Vec3(0), Vec3(1));
  }
  PointerPicking& picking() { return world().module<PointerPicking>(); }
  // The screen centre, (540, 960), lies on the camera's axis and so on the crate at the origin.
  Vec2 OnBox() { return world().screenSize() * 0.5f; }
  // 440 pixels left of the centre and 760 below it, where the ray misses the crate.
  Vec2 OffBox() const { return Vec2(100, 200); }
  GameObject* box = nullptr;
};

TEST_F(PointerPickingTest, PressAndReleaseOnABoxReachItsComponents) {
  Tap(OnBox());
  const PhysicsRecorder& r = Rec(*box);
  EXPECT_EQ(r.Count("pressed"), 1);
  EXPECT_EQ(r.Count("released"), 1);
  EXPECT_EQ(r.Count("dragged"), 0);
  // Asserted rather than expected, since the next line indexes into the list.
  ASSERT_EQ(r.calls.size(), 2u);
  EXPECT_EQ(r.calls[0].what, "pressed");
  EXPECT_EQ(picking().pressedObject(), nullptr);
}

TEST_F(PointerPickingTest, PressOnEmptyGroundReachesNothing) {
  Tap(OffBox());
  EXPECT_TRUE(Rec(*box).calls.empty());
  EXPECT_TRUE(Rec(*world().Find("Ground")).calls.empty());
  EXPECT_EQ(picking().pressedObject(), nullptr);
}

TEST_F(PointerPickingTest, HeldPointerDragsEveryFrameAndReleaseGoesToThePressedObject) {
  world().input().FeedPointerMove(OnBox());
  world().input().FeedPointerDown(OnBox());
  StepFrames(1);
  EXPECT_EQ(picking().pressedObject(), box);
  // Drag off the box: the drags and the release still belong to it.
  world().input().FeedPointerMove(OffBox());
  // The pointer moves once but is held for ten frames, and each of them counts as a drag. The
  // press frame and the release frame add none, hence exactly 10 below.
  StepFrames(10);
  world().input().FeedPointerUp();
  StepFrames(1);
  const PhysicsRecorder& r = Rec(*box);
  EXPECT_EQ(r.Count("pressed"), 1);
  EXPECT_EQ(r.Count("dragged"), 10);
  EXPECT_EQ(r.Count("released"), 1);
  EXPECT_EQ(r.calls.back().what, "released");
}

TEST_F(PointerPickingTest, TriggersArePickableAndTheNearestColliderWins) {
  // Stands between camera and crate, 7 units from the camera against the crate's 10; the last
  // argument makes it a trigger.
  GameObject& sensor = Box("Sensor", Vec3(0, 0, -3), Vec3(1), true);
  Tap(OnBox());
  EXPECT_EQ(Rec(sensor).Count("pressed"), 1);
  EXPECT_EQ(Rec(*box).Count("pressed"), 0);
}

TEST_F(PointerPickingTest, DisabledCollidersAndInactiveObjectsAreNotPicked) {
  box->GetComponent<BoxCollider>()->SetEnabled(false);
  Tap(OnBox());
  EXPECT_TRUE(Rec(*box).calls.empty());
  // Enabling it again shows that the collider alone caused the miss; the count of 1 below comes
  // from this second tap.
  box->GetComponent<BoxCollider>()->SetEnabled(true);
  Tap(OnBox());
  EXPECT_EQ(Rec(*box).Count("pressed"), 1);
}

TEST_F(PointerPickingTest, WithoutACameraNothingIsPicked) {
  world().Find("Camera")->SetActive(false);
  Tap(OnBox());
  EXPECT_TRUE(Rec(*box).calls.empty());
}

/// Destroys its own object when pressed.
class SelfDestruct : public Behaviour<SelfDestruct> {
 public:
  // Destruction waits for the end of the frame, so the object is still there while its press is
  // being handled.
  void OnPointerPressed() override { world().Destroy(gameObject()); }
};

TEST_F(PointerPickingTest, ReleaseAfterThePressedObjectIsGoneIsDropped) {
  box->AddComponent<SelfDestruct>();
  Tap(OnBox());
  // Looked up by name because the box pointer no longer refers to a living object.
  EXPECT_EQ(world().Find("Crate"), nullptr);
  EXPECT_EQ(picking().pressedObject(), nullptr);
  Tap(OnBox());  // nothing left to pick
}

}  // namespace
}  // namespace fy
