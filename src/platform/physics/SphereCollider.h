#pragma once
#include "platform/physics/Collider.h"

namespace fy {

/// A sphere of `radius` around `center`; the object's largest scale axis scales the radius.
class SphereCollider final : public Behaviour<SphereCollider, Collider> {
 public:
  /// Local units.
  PhysicsSetting<float> radius = 0.5f;

  /// A sphere of `radius` around `center`.
  ColliderShape shape() const override;
};

}  // namespace fy
