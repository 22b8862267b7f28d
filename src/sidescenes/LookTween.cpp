#include "sidescenes/LookTween.h"

#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/tween/Tweens.h"

namespace fy {

Tween TurnToLook(Transform& target, const Vec3& lookAt, float duration) {
  const Vec3 dir = lookAt - target.position();
  // LookRotation of a zero vector is the identity: standing on the point must not snap the
  // object to face +Z.
  const Quat to = glm::dot(dir, dir) > 1e-12f ? math::LookRotation(dir) : target.rotation();
  return target.world().module<Tweens>().Rotate(target, to, duration);
}

}  // namespace fy
