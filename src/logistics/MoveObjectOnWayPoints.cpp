/*
 * Steers the object around a closed loop of points while the pointer is held.
 */
#include "logistics/MoveObjectOnWayPoints.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"

namespace fy {

void MoveObjectOnWayPoints::Start() {
  speed = 0;
  oldPos = transform().position();
  wayIndex = 0;
  if (!trackPoints.empty() && trackPoints[0]) targetVector = trackPoints[0]->transform().position();
}

void MoveObjectOnWayPoints::Update() {
  if (trackPoints.empty()) return;
  Transform& t = transform();
  speed = world().input().pointerHeld() ? 1.0f : 0.0f;
  const int count = static_cast<int>(trackPoints.size());
  // With three points, taking the last leaves wayIndex at 3. The reset keeps targetVector, so that
  // point is still approached before the first comes up again.
  if (wayIndex > count - 1) {
    wayIndex = 0;
  } else if (glm::distance(t.position(), targetVector) < 1.0f) {
    if (const GameObject* point = trackPoints[static_cast<size_t>(wayIndex)].get())
      targetVector = point->transform().position();
    ++wayIndex;
    oldPos = t.position();
  }
  const float dt = Time::deltaTime();
  const Vec3 toTarget = targetVector - t.position();
  if (glm::length(toTarget) > 0) t.SetRotation(math::Slerp(t.rotation(), math::LookRotation(toTarget), dt * 5));
  // The step uses the whole segment, not the remaining distance, so speed stays constant: a
  // 10-unit segment moves 10 units per second.
  t.SetPosition(t.position() + (targetVector - oldPos) * dt * speed);
}

}  // namespace fy
