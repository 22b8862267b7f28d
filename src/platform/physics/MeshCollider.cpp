/*
 * Snapshots the current centre and size as a box, which the physics sync compares with the applied
 * shape.
 */
#include "platform/physics/MeshCollider.h"

namespace fy {

ColliderShape MeshCollider::shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Box;
  s.center = center;
  s.size = size;
  return s;
}

}  // namespace fy
