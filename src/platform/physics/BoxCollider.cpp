/*
 * Describes the box through `center` and `size`; other shape fields keep their defaults.
 */
#include "platform/physics/BoxCollider.h"

namespace fy {

ColliderShape BoxCollider::shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Box;
  s.center = center;
  s.size = size;
  return s;
}

}  // namespace fy
