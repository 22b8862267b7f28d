#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace fy {

/// Turns its object every frame by rotationSpeed degrees per second about its local axes.
class rotation : public Behaviour<rotation> {
 public:
  /// Degrees per second about each local axis.
  Vec3 rotationSpeed{0, 0, 0};

  void Update() override;
};

}  // namespace fy
