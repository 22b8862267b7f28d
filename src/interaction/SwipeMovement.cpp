#include "interaction/SwipeMovement.h"

#include <algorithm>
#include <string>

#include "platform/camera/Camera.h"
#include "platform/camera/SmoothDamp.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/tween/Tweens.h"

namespace fy {

bool SwipeMovement::GroundUnder(const Camera& camera, Vec2 screen, Vec3& out) {
  const Ray ray = camera.ScreenPointToRay(screen);
  if (ray.direction.y > -1e-4f) return false;
  out = ray.GetPoint(-ray.origin.y / ray.direction.y);
  return true;
}

void SwipeMovement::Awake() { homePosition = transform().position(); }

void SwipeMovement::Start() { targetCameraPosition = transform().position(); }

bool SwipeMovement::playerMayMove() const { return canMove && isActiveAndEnabled(); }

Vec3 SwipeMovement::Clamped(Vec3 p) { return Vec3(std::clamp(p.x, kMinX, kMaxX), p.y, std::clamp(p.z, kMinZ, kMaxZ)); }

void SwipeMovement::Update() {
  const Input& in = world().input();
  if (!canMove) {
    // A press that opened a panel, or any press while the camera may not move, must not
    // leave a drag behind: its release may come while we are not looking, and a drag kept
    // from before the panel would resume at close and follow the bare pointer.
    isDragging = false;
    return;
  }
  if (in.touchCount() > 1) return;
  Transform& rig = transform();

  if (in.pointerWentDown()) {
    const Vec2 p = in.pointerPosition();
    initialMousePosition = Vec3(p.x, p.y, 0);
    initialCameraPosition = rig.position();
    isDragging = true;
    const Camera* camera = Camera::main();
    dragHasGround_ = dragFollowsGround && camera && GroundUnder(*camera, p, dragGround_);
  }
  if (in.pointerWentUp()) {
    isDragging = false;
  } else if (isDragging) {
    Drag(rig, in.pointerPosition());
  }
  if (!isDragging) KeyPan(rig);
  if (in.KeyWentDown(Key::Home)) JumpHome();

  const Vec3 here = rig.position();
  targetCameraPosition.y = here.y;  // panning never changes height
  rig.SetPosition(math::SmoothDamp(here, targetCameraPosition, velocity, smoothTime, Time::deltaTime()));
}

void SwipeMovement::Drag(Transform& rig, Vec2 p) {
  const Camera* camera = dragHasGround_ ? Camera::main() : nullptr;
  Vec3 under;
  if (camera && GroundUnder(*camera, p, under)) {
    // The ray through the pointer from a rig at R meets the ground at under + (R - now):
    // the rig that puts the drag's first ground point back under the pointer is now + that gap.
    targetCameraPosition = Clamped(rig.position() + (dragGround_ - under));
    return;
  }
  // The ground follows the finger: dragging right moves the rig left.
  const Vec3 local((initialMousePosition.x - p.x) * xMoveSpeed, 0, (initialMousePosition.y - p.y) * zMoveSpeed);
  targetCameraPosition = Clamped(initialCameraPosition + rig.TransformDirection(local));
}

void SwipeMovement::KeyPan(Transform& rig) {
  const Input& in = world().input();
  const float x = (in.KeyHeld(Key::Right) ? 1.0f : 0.0f) - (in.KeyHeld(Key::Left) ? 1.0f : 0.0f);
  const float z = (in.KeyHeld(Key::Up) ? 1.0f : 0.0f) - (in.KeyHeld(Key::Down) ? 1.0f : 0.0f);
  if (x == 0 && z == 0) return;
  // Real time: the pan keeps its pace whatever the game's time scale.
  const float step = keyPanRate * std::max(rig.position().y, 1.0f) * Time::unscaledDeltaTime();
  Vec3 along = rig.TransformDirection(Vec3(x, 0, z));
  along.y = 0;
  if (glm::length(along) < 1e-6f) return;
  targetCameraPosition = Clamped(targetCameraPosition + glm::normalize(along) * step);
}

void SwipeMovement::ShiftBy(Vec3 offset) {
  offset.y = 0;
  Transform& rig = transform();
  const Vec3 to = Clamped(rig.position() + offset);
  const Vec3 moved = to - rig.position();
  rig.SetPosition(to);
  targetCameraPosition = Clamped(targetCameraPosition + moved);
  // A drag by pixels goes on from the shifted view; a drag by the ground keeps its anchor,
  // which the shift kept under the pointer.
  initialCameraPosition += moved;
}

bool SwipeMovement::JumpToViewingPoint(int index) {
  if (!playerMayMove() || index < 0 || static_cast<size_t>(index) >= positions.size()) return false;
  if (!positions[static_cast<size_t>(index)]) return false;
  isDragging = false;
  FlyTo(positions[static_cast<size_t>(index)], "positions", index);
  return true;
}

bool SwipeMovement::JumpHome() {
  if (!playerMayMove()) return false;
  isDragging = false;
  Transform& rig = transform();
  const Vec3 destination(homePosition.x, rig.position().y, homePosition.z);
  world().module<Tweens>().Move(rig, destination, kFlightSeconds);
  targetCameraPosition = destination;
  velocity = Vec3(0, 0, 0);
  return true;
}

int SwipeMovement::ViewingPointIndex(ClickDetection::ObjectType objectType) {
  using T = ClickDetection::ObjectType;
  switch (objectType) {
    case T::Crusher: return 0;
    case T::Factory: return 1;
    case T::Powerhouse: return 2;
    case T::ShipBuilder: return 3;
    case T::PlaneBuilder: return 4;
    default: return -1;
  }
}

void SwipeMovement::MoveCameraToPosition(ClickDetection::ObjectType objectType) {
  const int index = ViewingPointIndex(objectType);
  if (index < 0) return;
  if (static_cast<size_t>(index) >= positions.size()) {
    Log::Error("SwipeMovement on " + name() + ": no viewing point " + std::to_string(index) + " in positions (has " +
               std::to_string(positions.size()) + ")");
    return;
  }
  FlyTo(positions[static_cast<size_t>(index)], "positions", index, true);
}

void SwipeMovement::MoveCameraToCrusherPosition(int id) {
  if (id < 0 || id > 5) return;
  if (static_cast<size_t>(id) >= crusherCampositions.size()) {
    Log::Error("SwipeMovement on " + name() + ": no crusher viewing point " + std::to_string(id) +
               " in crusherCampositions (has " + std::to_string(crusherCampositions.size()) + ")");
    return;
  }
  FlyTo(crusherCampositions[static_cast<size_t>(id)], "crusherCampositions", id, true);
}

Vec3 SwipeMovement::PanelFocusShift() const {
  const Vec2 screen = world().screenSize();
  const Camera* camera = Camera::main();
  if (!camera) return Vec3(0);
  Vec2 focusAt;
  if (screen.x > screen.y && landscapePanelWidth > 0)
    focusAt = Vec2(std::max(screen.x - landscapePanelWidth, 0.0f) * 0.5f, screen.y * 0.5f);
  else if (screen.x <= screen.y && screen.x < narrowPanelsBelow && narrowPanelLift > 0)
    focusAt = Vec2(screen.x * 0.5f, screen.y * 0.5f + narrowPanelLift);
  else
    return Vec3(0);
  // The rig only slides over the ground, so the ground gap between the view's centre and
  // the focus point is the same wherever it stands.
  Vec3 centre, focus;
  if (!GroundUnder(*camera, screen * 0.5f, centre) || !GroundUnder(*camera, focusAt, focus)) return Vec3(0);
  return Vec3(centre.x - focus.x, 0, centre.z - focus.z);
}

void SwipeMovement::FlyTo(const Ref<Transform>& point, const char* what, int index, bool forPanel) {
  if (!point) {
    Log::Error("SwipeMovement on " + name() + ": " + what + "[" + std::to_string(index) + "] is missing");
    return;
  }
  Transform& rig = transform();
  const Vec3 p = point->position() + (forPanel ? PanelFocusShift() : Vec3(0));
  const Vec3 destination(p.x, rig.position().y, p.z);
  world().module<Tweens>().Move(rig, destination, kFlightSeconds);
  targetCameraPosition = destination;
  velocity = Vec3(0, 0, 0);
}

}  // namespace fy
