/*
 * Drags one target over the ground in two stages. InputDown records the target's depth and its
 * offset from the pointer's world point; Update then blends the target toward the pointer's
 * current point plus that offset until inputDown is cleared.
 */
#include "interaction/DragObject.h"

#include <algorithm>

#include "platform/camera/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"

namespace fy {

Vec3 DragObject::PointerWorldPoint() const {
  const Vec2 p = world().input().pointerPosition();
  const Camera* camera = Camera::main();
  if (!camera) return Vec3(-p.x, -p.y, zCoordinate);
  return camera->ScreenToWorldPoint(Vec3(-p.x, -p.y, zCoordinate));
}

void DragObject::InputDown() {
  inputDown = true;
  Transform* target = targetObject.get();
  if (!target) return;
  const Camera* camera = Camera::main();
  if (!camera) {
    Log::Error("DragObject on " + name() + ": no main camera to drag with");
    return;
  }
  // The depth must be stored first: PointerWorldPoint reads zCoordinate, and an old depth would
  // give a wrong offset.
  zCoordinate = camera->WorldToScreenPoint(target->position()).z;
  offset = target->position() - PointerWorldPoint();
}

void DragObject::InputUp() { inputDown = false; }

void DragObject::InputDrag() {}

void DragObject::Update() {
  if (!inputDown || world().input().touchCount() > 1) {
    inputDown = false;
    return;
  }
  Transform* target = targetObject.get();
  if (!target) return;
  const Vec3 p = PointerWorldPoint();
  const Vec3 here = target->position();
  const Vec3 aim(std::clamp(p.x + offset.x, minPosX, maxPosX), here.y, std::clamp(p.z + offset.z, minPosY, maxPosY));
  // With moveSpeed 10, a 0.02 s frame covers 0.2 of the remaining gap; the cap keeps frames over
  // 0.1 s from overshooting.
  const float t = std::clamp(Time::deltaTime() * moveSpeed, 0.0f, 1.0f);
  target->SetPosition(here + (aim - here) * t);
}

}  // namespace fy
