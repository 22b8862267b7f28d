#pragma once
#include "platform/physics/Collider.h"

namespace fy {

/// A box of `size` (local units, scaled by the object) around `center`.
class BoxCollider final : public Behaviour<BoxCollider, Collider> {
 public:
  /// Full edge lengths in local units.
  PhysicsSetting<Vec3> size = Vec3(1, 1, 1);

  /// A box of `size` around `center`.
  ColliderShape shape() const override;
};

}  // namespace fy
