/*
 * Describes the capsule to physics by copying its current local, unscaled settings into a
 * ColliderShape.
 */
#include "platform/physics/CapsuleCollider.h"

namespace fy {

ColliderShape CapsuleCollider::shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Capsule;
  s.center = center;
  s.radius = radius;
  s.height = height;
  s.axis = direction;
  return s;
}

}  // namespace fy
