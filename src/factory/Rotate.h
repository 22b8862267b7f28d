#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace fy {

/// Turns its object every frame by eulerAngles x speed degrees per second about its local axes.
class Rotate : public Behaviour<Rotate> {
 public:
  /// Multiplies eulerAngles.
  float speed = 0;
  /// Degrees per second about each local axis, before speed.
  Vec3 eulerAngles{0, 0, 0};

  void Update() override;
};

}  // namespace fy
