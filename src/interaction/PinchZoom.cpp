/*
 * Zooms the camera from a two-finger pinch, the mouse wheel or keys. Each source is turned into a
 * change in pixels, which Apply scales and limits for the camera's projection. Wheel and key zoom
 * go through ZoomAt, which also shifts the rig to hold a ground point still, while a pinch calls
 * Apply directly.
 */
#include "interaction/PinchZoom.h"

#include <algorithm>

#include "interaction/SwipeMovement.h"
#include "platform/camera/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"

namespace fy {

namespace {

// The swipe rig this camera hangs under, if any.
SwipeMovement* RigOf(Transform& t) {
  for (Transform* p = t.parent(); p; p = p->parent())
    if (SwipeMovement* s = p->gameObject().GetComponent<SwipeMovement>()) return s;
  return nullptr;
}

}  // namespace

void PinchZoom::Awake() {
  if (const Camera* c = gameObject().GetComponent<Camera>()) {
    homeFieldOfView = c->fieldOfView;
    homeOrthographicSize = c->orthographicSize;
  }
}

Camera* PinchZoom::camera() {
  Camera* c = gameObject().GetComponent<Camera>();
  if (!c) {
    Log::Error("PinchZoom on " + name() + " needs a Camera on the same object");
    // Switching off stops Update, so the error isn't logged again every frame.
    SetEnabled(false);
  }
  return c;
}

void PinchZoom::Apply(Camera& c, float change) const {
  if (c.orthographic) {
    // An orthographic size has a lower limit only; the field of view below is held at both ends.
    c.orthographicSize = std::max(c.orthographicSize + change * orthoZoomSpeed, kMinOrthographicSize);
  } else {
    c.fieldOfView = std::clamp(c.fieldOfView + change * perspectiveZoomSpeed, minFieldOfView, maxFieldOfView);
  }
}

void PinchZoom::ZoomAt(float change, Vec2 screen) {
  Camera* c = camera();
  if (!c) return;
  SwipeMovement* rig = RigOf(transform());
  Vec3 before, after;
  // The ground point has to be read before Apply changes the view. Without a movable rig or a
  // ground hit, the zoom still happens, just unanchored.
  const bool anchored = rig && rig->playerMayMove() && SwipeMovement::GroundUnder(*c, screen, before);
  Apply(*c, change);
  // The new view puts another ground point under the pointer: move the rig by the gap.
  if (anchored && SwipeMovement::GroundUnder(*c, screen, after)) rig->ShiftBy(before - after);
}

void PinchZoom::Update() {
  const Input& in = world().input();
  if (in.touchCount() == 2) {
    Camera* c = camera();
    if (!c) return;
    const Touch& a = in.GetTouch(0);
    const Touch& b = in.GetTouch(1);
    // Rebuilds last frame's finger distance from the deltas: 200 pixels before and 150 now give a
    // change of +50.
    const float before = glm::length((a.position - a.deltaPosition) - (b.position - b.deltaPosition));
    const float now = glm::length(a.position - b.position);
    Apply(*c, before - now);  // positive when the fingers close
    return;
  }
  if (in.wheelDelta() != 0) ZoomAt(-in.wheelDelta() * pixelsPerWheelNotch, in.pointerPosition());
  const float keys = (in.KeyHeld(Key::ZoomOut) ? 1.0f : 0.0f) - (in.KeyHeld(Key::ZoomIn) ? 1.0f : 0.0f);
  // Unscaled time keeps key zoom at the same speed when game time is slowed or paused. Keys have
  // no pointer position, so the screen centre is the anchor.
  if (keys != 0) ZoomAt(keys * keyPixelsPerSecond * Time::unscaledDeltaTime(), world().screenSize() * 0.5f);
  if (in.KeyWentDown(Key::Home)) {
    if (Camera* c = camera()) {
      c->fieldOfView = homeFieldOfView;
      c->orthographicSize = homeOrthographicSize;
    }
  }
}

}  // namespace fy
