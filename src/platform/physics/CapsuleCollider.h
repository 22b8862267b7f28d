#pragma once
#include "platform/physics/Collider.h"

namespace fy {

/// A capsule around `center` along one local axis; `height` runs end to end, caps included.
class CapsuleCollider final : public Behaviour<CapsuleCollider, Collider> {
 public:
  /// Local units.
  PhysicsSetting<float> radius = 0.5f;
  PhysicsSetting<float> height = 2.0f;
  /// 0 = X, 1 = Y, 2 = Z.
  PhysicsSetting<int> direction = 1;

  /// A capsule of `radius` and `height` along `direction`, around `center`.
  ColliderShape shape() const override;
};

}  // namespace fy
