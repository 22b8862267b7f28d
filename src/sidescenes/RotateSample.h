#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace fy {

/// Spins its object at a constant rate about its own axes.
class RotateSample final : public Behaviour<RotateSample> {
 public:
  /// Degrees per second of game time about the object's own x, y and z axes.
  Vec3 dir{0, 0, 0};

  /// Turns by `dir` times this frame's game time.
  void Update() override;
};

}  // namespace fy
