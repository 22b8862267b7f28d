/*
 * Packs the sphere's unscaled centre and radius into a shape description.
 */
#include "platform/physics/SphereCollider.h"

namespace fy {

ColliderShape SphereCollider::shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Sphere;
  s.center = center;
  s.radius = radius;
  return s;
}

}  // namespace fy
