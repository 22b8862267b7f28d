#pragma once
#include "platform/core/Component.h"

namespace fy {

/// On each block of a grid: keeps the block only while a model whose root object is named
/// "default" lies straight above it (a ray from 5 units above the block along its up);
/// otherwise hides it, so that the grid takes the model's shape in its first frame.
class RaycastShapeBuilder final : public Behaviour<RaycastShapeBuilder> {
 public:
  /// Casts the ray and hides the block unless a "default" model is above it.
  void Update() override;
};

}  // namespace fy
