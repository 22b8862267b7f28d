/*
 * Drives a built game scene with hand-made SDL events and checks the taps, drags, zooming and key
 * panning that come out. Positions are written in the world's 1080 x 1920 screen, with y going up,
 * and small builders turn them into SDL's coordinates, with y going down. Each batch then goes
 * through the bridge and is closed before one frame is stepped, so a test decides which events
 * share a frame. Results are read from the shared rig, camera and panels, often after a second or
 * so of game time that lets flights and easing finish. Screen points of buildings have to be taken
 * again once the view has moved.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include "interaction/InteractionScene.h"
#include "view/InputBridge.h"

namespace fy {
namespace {

using testing::InteractionScene;

// The world's screen; the window shows it at any size (by default 540 x 960 points).
const Vec2 kScreen(1080, 1920);

/// The main-scene stand-in in a later run, fed through the window's input bridge with
/// events made as SDL makes them.
class InputBridgeTest : public InteractionScene {
 protected:
  // The scene is built before the bridge because the bridge is constructed on its world, and the
  // swipe flag can only be set once the rig exists.
  void SetUp() override {
    InteractionScene::SetUp();
    BuildScene(/*completed=*/true);
    StepFrames(2);
    bridge = std::make_unique<view::InputBridge>(world());
    rig.swipe->dragFollowsGround = true;  // as the window sets it
  }

  // Builds a mouse event at a world-screen point: scales it to the current window size and flips
  // y. In a 540 x 960 window, (540, 700) becomes x = 270 and y = (1920 - 700) / 2 = 610. Fractions
  // are cut off, so a point may land up to one window point away.
  SDL_Event Mouse(Uint32 type, Vec2 screen) const {
    SDL_Event e{};
    e.type = type;
    const int x = static_cast<int>(screen.x * window.x / kScreen.x);
    const int y = static_cast<int>((kScreen.y - screen.y) * window.y / kScreen.y);
    if (type == SDL_MOUSEMOTION) {
      // SDL_Event is a union, so the position must go into the member that matches the type. The
      // mask of held buttons is not filled in here; only an earlier button-down event tells that a
      // drag is under way.
      e.motion.x = x;
      e.motion.y = y;
    } else {
      e.button.button = SDL_BUTTON_LEFT;
      e.button.x = x;
      e.button.y = y;
    }
    return e;
  }
  // Builds a wheel event carrying its own pointer position, converted as in Mouse. The
  // whole-number field drops any fraction, so 0.5 notches would give y = 0 while preciseY keeps
  // 0.5.
  SDL_Event Wheel(float notches, Vec2 screen) const {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.preciseY = notches;
    e.wheel.y = static_cast<Sint32>(notches);
    e.wheel.mouseX = static_cast<int>(screen.x * window.x / kScreen.x);
    e.wheel.mouseY = static_cast<int>((kScreen.y - screen.y) * window.y / kScreen.y);
    return e;
  }
  // Only the key code is filled in, not the scancode, so these events exercise handling by key
  // symbol.
  static SDL_Event KeyEvent(Uint32 type, SDL_Keycode key) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = key;
    return e;
  }
  // SDL gives touch positions as fractions of the window, so no window size is needed here: the
  // screen's middle (540, 960) becomes (0.5, 0.5). The y axis is flipped, and nothing is rounded
  // to whole points.
  static SDL_Event Finger(Uint32 type, SDL_FingerID id, Vec2 screen) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = screen.x / kScreen.x;
    e.tfinger.y = 1 - screen.y / kScreen.y;
    return e;
  }
  /// Feeds a batch of events, then steps one frame, as the window does.
  void Feed(std::initializer_list<SDL_Event> events) {
    // Every event of the batch is handled before EndEvents, so a motion and a press passed
    // together belong to the same frame, while separate calls are at least one frame apart.
    for (const SDL_Event& e : events) bridge->Handle(e, window, kScreen);
    bridge->EndEvents();
    StepFrames(1);
  }
  // The position of the rig, not of the camera on it; panning is measured by this.
  Vec3 RigAt() { return rig.rig->transform().position(); }
  /// The ground point under a screen point now.
  Vec3 GroundUnder(Vec2 screen) {
    // Follows the camera's ray to the plane y = 0. The distance is -origin.y / direction.y, so
    // from height 10 with direction.y = -0.5 it is 20. The ray must not be level, or this divides
    // by zero.
    const Ray r = Camera::main()->ScreenPointToRay(screen);
    return r.GetPoint(-r.origin.y / r.direction.y);
  }

  // Made in SetUp. As a member of the derived fixture it is destroyed before the base fixture's
  // own members.
  std::unique_ptr<view::InputBridge> bridge;
  // Read by the event builders and by Feed on each call, so a test may change it before its first
  // event.
  Vec2 window{540, 960};  // SDL points
};

// Opens a panel by a click, closes it, then moves the pointer with no button down. A drag left
// over from the click would pull the rig along with those motions.
TEST_F(InputBridgeTest, ClosingAPanelLeavesTheCameraWhereItWas) {
  const Vec2 crusherAt = ScreenPointOf(*taps.crusher);
  Feed({Mouse(SDL_MOUSEMOTION, crusherAt), Mouse(SDL_MOUSEBUTTONDOWN, crusherAt)});
  Feed({Mouse(SDL_MOUSEBUTTONUP, crusherAt)});
  RunSeconds(1.2);  // the flight to the crusher's viewing point
  ASSERT_TRUE(PanelShown(0));
  ASSERT_FALSE(rig.swipe->isDragging) << "the press that opened the panel left a drag half-begun";
  ASSERT_TRUE(Close(0));
  // Taken after the panel closes, so the flight to the building does not count as movement.
  const Vec3 settled = RigAt();
  // The bare pointer wanders with no button held: nothing may follow it.
  for (int i = 1; i <= 20; ++i) Feed({Mouse(SDL_MOUSEMOTION, crusherAt + Vec2(20.0f * i, -15.0f * i))});
  RunSeconds(1);
  EXPECT_NEAR(glm::length(RigAt() - settled), 0, 1e-3f);
  EXPECT_FALSE(rig.swipe->isDragging);
}

/// A press on the crusher, moved by `travel` window points while held, released there.
struct PressCase {
  const char* name;
  Vec2 travel;      // window points from the press to the release
  bool opensPanel;  // the release is a tap
};

// Joins the bridge fixture with gtest's parameter interface, so each case gets a freshly built
// scene.
class PressOnABuildingTest : public InputBridgeTest, public ::testing::WithParamInterface<PressCase> {};

TEST_P(PressOnABuildingTest, OnlyAPressThatStaysNearIsATap) {
  const Vec2 crusherAt = ScreenPointOf(*taps.crusher);
  const Vec2 scale = kScreen / window;  // screen pixels per window point
  // Travel is in window points with y down, so y is negated before scaling to screen pixels. At
  // the default size the scale is 2, and a travel of (120, -80) becomes (240, 160): right and up.
  const Vec2 to = crusherAt + Vec2(GetParam().travel.x, -GetParam().travel.y) * scale;
  Feed({Mouse(SDL_MOUSEMOTION, crusherAt), Mouse(SDL_MOUSEBUTTONDOWN, crusherAt)});
  // The pointer gets there in four frames, so the slop is tested on a moving press and not on a
  // single jump.
  for (int i = 1; i <= 4; ++i) Feed({Mouse(SDL_MOUSEMOTION, crusherAt + (to - crusherAt) * (i / 4.0f))});
  Feed({Mouse(SDL_MOUSEBUTTONUP, to)});
  // Waits as long as a flight to the crusher takes, so a panel that opens late would still be
  // caught in the cases that expect none.
  RunSeconds(1.2);
  EXPECT_EQ(PanelShown(0), GetParam().opensPanel);
}

// The view starts on the crusher, in the middle of the window: 1000 points straight up is
// past the top edge (window y below 0), outside the window.
INSTANTIATE_TEST_SUITE_P(Presses, PressOnABuildingTest,
                         ::testing::Values(PressCase{"Still", {0, 0}, true},
                                           PressCase{"WithinTheSlop", {view::InputBridge::kTapSlop - 1, 0}, true},
                                           PressCase{"JustPastTheSlop", {view::InputBridge::kTapSlop + 1, 0}, false},
                                           PressCase{"DraggedAcross", {120, -80}, false},
                                           PressCase{"LetGoAboveTheWindow", {0, -1000}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The first finger moves 160 screen pixels in four steps before lifting, which must count as a
// drag. The second touch, with a new id, shows that the drag left nothing behind that blocks a
// tap.
TEST_F(InputBridgeTest, AFingerDraggedOffABuildingOpensNothing) {
  const Vec2 crusherAt = ScreenPointOf(*taps.crusher);
  Feed({Finger(SDL_FINGERDOWN, 4, crusherAt)});
  for (int i = 1; i <= 4; ++i) Feed({Finger(SDL_FINGERMOTION, 4, crusherAt + Vec2(40.0f * i, 0))});
  Feed({Finger(SDL_FINGERUP, 4, crusherAt + Vec2(160, 0))});
  RunSeconds(1.2);
  EXPECT_FALSE(AnyPanelShown());
  const Vec2 now = ScreenPointOf(*taps.crusher);  // the drag moved the view
  Feed({Finger(SDL_FINGERDOWN, 5, now)});
  Feed({Finger(SDL_FINGERUP, 5, now)});
  RunSeconds(1.2);
  EXPECT_TRUE(PanelShown(0)) << "a finger lifted where it went down is a tap";
}

TEST_F(InputBridgeTest, OpeningAndClosingAPanelKeepsTheZoom) {
  const Vec2 crusherAt = ScreenPointOf(*taps.crusher);
  Feed({Mouse(SDL_MOUSEMOTION, crusherAt)});
  for (int i = 0; i < 3; ++i) Feed({Wheel(1, crusherAt)});
  const float zoomed = core.camera->fieldOfView;
  // Without a real change of zoom, the equality checks below would pass even if opening a panel
  // reset the field of view.
  ASSERT_LT(zoomed, rig.zoom->homeFieldOfView);
  // The crusher is located again after zooming, so that the click hits it wherever it now appears.
  const Vec2 now = ScreenPointOf(*taps.crusher);
  Feed({Mouse(SDL_MOUSEMOTION, now), Mouse(SDL_MOUSEBUTTONDOWN, now)});
  Feed({Mouse(SDL_MOUSEBUTTONUP, now)});
  RunSeconds(1.2);
  ASSERT_TRUE(PanelShown(0));
  EXPECT_FLOAT_EQ(core.camera->fieldOfView, zoomed);
  ASSERT_TRUE(Close(0));
  RunSeconds(1);
  EXPECT_FLOAT_EQ(core.camera->fieldOfView, zoomed);
}

class DragInWindowTest : public InputBridgeTest, public ::testing::WithParamInterface<Vec2> {};

// Whatever the window's size, the ground point grabbed stays under the pointer.
TEST_P(DragInWindowTest, ADragKeepsTheGroundUnderThePointer) {
  // Set before the first event, so the press, the motions and the release share one scale. Both
  // end points fall on whole window points at each tested size: at 270 x 480 they are (135, 305)
  // and (185, 230). Rounding therefore cannot shift the final comparison.
  window = GetParam();
  const Vec2 from(540, 700), to(740, 1000);
  const Vec3 grabbed = GroundUnder(from);
  Feed({Mouse(SDL_MOUSEMOTION, from), Mouse(SDL_MOUSEBUTTONDOWN, from)});
  for (int i = 1; i <= 10; ++i) Feed({Mouse(SDL_MOUSEMOTION, from + (to - from) * (i / 10.0f))});
  RunSeconds(1);  // held still while the rig settles
  const Vec3 under = GroundUnder(to);
  EXPECT_NEAR(under.x, grabbed.x, 0.05f);
  EXPECT_NEAR(under.z, grabbed.z, 0.05f);
  Feed({Mouse(SDL_MOUSEBUTTONUP, to)});
  EXPECT_FALSE(rig.swipe->isDragging);
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, DragInWindowTest,
                         ::testing::Values(Vec2(540, 960), Vec2(1080, 1920), Vec2(270, 480)));

// Zooming in the middle of a drag changes how much ground one pixel covers. The grabbed point must
// still end under the pointer after the second half of the movement, so the drag cannot go on with
// the scale from before the wheel turned.
TEST_F(InputBridgeTest, AWheelTurnDuringADragKeepsTheGrabbedGround) {
  const Vec2 from(540, 700), mid(640, 850), to(740, 1000);
  const Vec3 grabbed = GroundUnder(from);
  Feed({Mouse(SDL_MOUSEMOTION, from), Mouse(SDL_MOUSEBUTTONDOWN, from)});
  for (int i = 1; i <= 5; ++i) Feed({Mouse(SDL_MOUSEMOTION, from + (mid - from) * (i / 5.0f))});
  Feed({Wheel(2, mid)});
  for (int i = 1; i <= 5; ++i) Feed({Mouse(SDL_MOUSEMOTION, mid + (to - mid) * (i / 5.0f))});
  RunSeconds(1);
  const Vec3 under = GroundUnder(to);
  EXPECT_NEAR(under.x, grabbed.x, 0.05f);
  EXPECT_NEAR(under.z, grabbed.z, 0.05f);
  Feed({Mouse(SDL_MOUSEBUTTONUP, to)});
}

TEST_F(InputBridgeTest, TheWheelZoomsTowardThePointerWithinThePinchLimits) {
  const float before = core.camera->fieldOfView;
  // Well away from the screen's middle (540, 960), so zooming about the middle instead of the
  // pointer would shift the ground point.
  const Vec2 at(300, 1300);
  const Vec3 ground = GroundUnder(at);
  Feed({Mouse(SDL_MOUSEMOTION, at)});
  Feed({Wheel(2, at)});
  EXPECT_LT(core.camera->fieldOfView, before) << "a wheel turned away from the user zooms in";
  const Vec3 after = GroundUnder(at);
  EXPECT_NEAR(after.x, ground.x, 0.05f) << "the point under the pointer stays there";
  EXPECT_NEAR(after.z, ground.z, 0.05f);

  // 120 notches in must stop exactly at the lower limit; then 240 out, twice as many because they
  // start from that limit, must reach the upper one.
  for (int i = 0; i < 40; ++i) Feed({Wheel(3, at)});
  EXPECT_FLOAT_EQ(core.camera->fieldOfView, rig.zoom->minFieldOfView);
  for (int i = 0; i < 80; ++i) Feed({Wheel(-3, at)});
  EXPECT_FLOAT_EQ(core.camera->fieldOfView, rig.zoom->maxFieldOfView);
  // Zooming toward an off-centre pointer shifts the rig too, so its bounds are checked after the
  // extremes.
  const Vec3 p = RigAt();
  EXPECT_TRUE(p.x >= SwipeMovement::kMinX && p.x <= SwipeMovement::kMaxX && p.z >= SwipeMovement::kMinZ &&
              p.z <= SwipeMovement::kMaxZ);
}

TEST_F(InputBridgeTest, KeysPanZoomAndHomeGoesBack) {
  const Vec3 home = RigAt();
  const float fov = core.camera->fieldOfView;
  struct KeyCase {
    SDL_Keycode key;
    Vec3 direction;  // expected sign of the move in x and z
  };
  for (const KeyCase& k : {KeyCase{SDLK_RIGHT, {1, 0, 0}}, KeyCase{SDLK_a, {-1, 0, 0}}, KeyCase{SDLK_w, {0, 0, 1}},
                           KeyCase{SDLK_DOWN, {0, 0, -1}}}) {
    const Vec3 start = RigAt();
    Feed({KeyEvent(SDL_KEYDOWN, k.key)});
    RunSeconds(0.5);
    Feed({KeyEvent(SDL_KEYUP, k.key)});
    RunSeconds(0.5);
    const Vec3 moved = RigAt() - start;
    // The dot product with a unit direction is positive when the move goes the expected way, also
    // for negative directions.
    EXPECT_GT(glm::dot(moved, k.direction), 5) << SDL_GetKeyName(k.key);
    // Subtracting the absolute direction leaves the other ground axis: for (1, 0, 0) the mask is
    // (0, 0, 1), so any drift in z fails. Height is left out.
    EXPECT_LT(std::abs(glm::dot(moved, Vec3(1, 0, 1) - glm::abs(k.direction))), 1e-3f) << SDL_GetKeyName(k.key);
  }
  Feed({KeyEvent(SDL_KEYDOWN, SDLK_EQUALS)});
  RunSeconds(0.5);
  Feed({KeyEvent(SDL_KEYUP, SDLK_EQUALS)});
  EXPECT_LT(core.camera->fieldOfView, fov);
  Feed({KeyEvent(SDL_KEYDOWN, SDLK_HOME)});
  Feed({KeyEvent(SDL_KEYUP, SDLK_HOME)});
  RunSeconds(1.2);
  EXPECT_NEAR(glm::length(RigAt() - home), 0, 1e-3f);
  EXPECT_FLOAT_EQ(core.camera->fieldOfView, fov);
}

TEST_F(InputBridgeTest, TwoFingersPinchAndOneFingerPans) {
  const float before = core.camera->fieldOfView;
  const Vec2 c(540, 960);
  // The fingers start 200 pixels apart and end 600 apart, each moving 20 per step for ten steps.
  // That is the 400 used in the expected field of view, which is held at the lower limit if the
  // pinch would pass it.
  Feed({Finger(SDL_FINGERDOWN, 7, c - Vec2(100, 0)), Finger(SDL_FINGERDOWN, 9, c + Vec2(100, 0))});
  for (int i = 1; i <= 10; ++i)
    Feed({Finger(SDL_FINGERMOTION, 7, c - Vec2(100.0f + 20 * i, 0)),
          Finger(SDL_FINGERMOTION, 9, c + Vec2(100.0f + 20 * i, 0))});
  EXPECT_NEAR(core.camera->fieldOfView,
              std::max(before - 400 * rig.zoom->perspectiveZoomSpeed, rig.zoom->minFieldOfView), 1e-3f)
      << "fingers spreading by 400 px zoom in";
  // Both fingers lift in one batch, so no single finger stays down to start a pan; the check below
  // makes sure that the pinch did not count as a tap either.
  Feed({Finger(SDL_FINGERUP, 7, c), Finger(SDL_FINGERUP, 9, c)});
  StepFrames(2);

  ASSERT_FALSE(AnyPanelShown());
  const Vec3 start = RigAt();
  const Vec2 from(700, 1750);  // bare ground: a press on a building would be a tap
  Feed({Finger(SDL_FINGERDOWN, 3, from)});
  for (int i = 1; i <= 10; ++i) Feed({Finger(SDL_FINGERMOTION, 3, from + Vec2(-30.0f * i, 0))});
  Feed({Finger(SDL_FINGERUP, 3, from + Vec2(-300, 0))});
  RunSeconds(1);
  EXPECT_FALSE(AnyPanelShown());
  EXPECT_GT(RigAt().x - start.x, 3) << "a finger dragged left moves the view right";
}

}  // namespace
}  // namespace fy
