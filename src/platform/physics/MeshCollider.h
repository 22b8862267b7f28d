#pragma once
#include "platform/physics/Collider.h"

namespace fy {

/// Stands for a mesh by the box of its local bounds: `center` (the base field) and `size`.
/// Content or the renderer fills the bounds from the mesh; until then it is a unit box.
class MeshCollider final : public Behaviour<MeshCollider, Collider> {
 public:
  /// Full edge lengths of the mesh's local bounds.
  PhysicsSetting<Vec3> size = Vec3(1, 1, 1);

  /// Sets the local bounds box (centre and full size, local units).
  void SetLocalBounds(const Vec3& boundsCenter, const Vec3& boundsSize) {
    center = boundsCenter;
    size = boundsSize;
  }
  /// The bounds box.
  ColliderShape shape() const override;
};

}  // namespace fy
