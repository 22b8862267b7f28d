#include "interaction/SwipeMovement.h"

#include <algorithm>
#include <string>

#include "platform/camera/SmoothDamp.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/tween/Tweens.h"

namespace fy {

void SwipeMovement::Start() { targetCameraPosition = transform().position(); }

void SwipeMovement::Update() {
  const Input& in = world().input();
  if (!canMove || in.touchCount() > 1) return;
  Transform& rig = transform();

  if (in.pointerWentDown()) {
    const Vec2 p = in.pointerPosition();
    initialMousePosition = Vec3(p.x, p.y, 0);
    initialCameraPosition = rig.position();
    isDragging = true;
  }
  if (in.pointerWentUp()) {
    isDragging = false;
  } else if (isDragging) {
    const Vec2 p = in.pointerPosition();
    // The ground follows the finger: dragging right moves the rig left.
    const Vec3 local((initialMousePosition.x - p.x) * xMoveSpeed, 0, (initialMousePosition.y - p.y) * zMoveSpeed);
    const Vec3 target = initialCameraPosition + rig.TransformDirection(local);
    targetCameraPosition = Vec3(std::clamp(target.x, kMinX, kMaxX), target.y, std::clamp(target.z, kMinZ, kMaxZ));
  }

  const Vec3 here = rig.position();
  targetCameraPosition.y = here.y;  // panning never changes height
  rig.SetPosition(math::SmoothDamp(here, targetCameraPosition, velocity, smoothTime, Time::deltaTime()));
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
    Log::Error("SwipeMovement on " + name() + ": no viewing point " + std::to_string(index) +
               " in positions (has " + std::to_string(positions.size()) + ")");
    return;
  }
  FlyTo(positions[static_cast<size_t>(index)], "positions", index);
}

void SwipeMovement::MoveCameraToCrusherPosition(int id) {
  if (id < 0 || id > 5) return;
  if (static_cast<size_t>(id) >= crusherCampositions.size()) {
    Log::Error("SwipeMovement on " + name() + ": no crusher viewing point " + std::to_string(id) +
               " in crusherCampositions (has " + std::to_string(crusherCampositions.size()) + ")");
    return;
  }
  FlyTo(crusherCampositions[static_cast<size_t>(id)], "crusherCampositions", id);
}

void SwipeMovement::FlyTo(const Ref<Transform>& point, const char* what, int index) {
  if (!point) {
    Log::Error("SwipeMovement on " + name() + ": " + what + "[" + std::to_string(index) + "] is missing");
    return;
  }
  Transform& rig = transform();
  const Vec3 p = point->position();
  const Vec3 destination(p.x, rig.position().y, p.z);
  Tweens::current().Move(rig, destination, kFlightSeconds);
  targetCameraPosition = destination;
  velocity = Vec3(0, 0, 0);
}

}  // namespace fy
