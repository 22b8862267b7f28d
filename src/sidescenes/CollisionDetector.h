#pragma once
#include "platform/core/Component.h"

namespace fy {

/// Once-only marker on each piece of fries: set once the piece has made its bubbles in the oil.
class CollisionDetector final : public Behaviour<CollisionDetector> {
 public:
  /// True once the piece has bubbled.
  bool hasCollided = false;
};

}  // namespace fy
