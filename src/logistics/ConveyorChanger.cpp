/*
 * Redirects matching items by running a move and a turn of equal length side by side.
 */
#include "logistics/ConveyorChanger.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/tween/Tweens.h"

namespace fy {

void ConveyorChanger::OnTriggerEnter(Collider& other) {
  if (!targetPos || !other.gameObject().CompareTag(targetTag)) return;
  Transform& item = other.gameObject().transform();
  const Vec3 own = item.eulerAngles();
  // Only the yaw comes from the target; the item keeps its own pitch and roll. Turning from 350 to
  // 10 degrees the shortest way covers 20 degrees.
  const Vec3 heading(own.x, targetPos->eulerAngles().y, own.z);
  Tweens& tweens = world().module<Tweens>();
  tweens.Move(item, targetPos->position(), kMoveSeconds);
  tweens.Rotate(item, heading, kMoveSeconds, RotateMode::Shortest, Space::World);
}

}  // namespace fy
