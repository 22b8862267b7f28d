#pragma once
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace fy {

class Transform;

/// Sits on each weldable part of a vehicle: whether the part is in place and which robot
/// claimed it last. Part objects are authored inactive and shown once a robot places them.
class WeldAblePartReferences : public Behaviour<WeldAblePartReferences> {
 public:
  /// Weld state; robots take only `unWelded` parts, and `welded` counts as done.
  enum class PartState : int32_t { welding = 0, unWelded = 1, welded = 2 };

  /// Authored `unWelded` on every part a robot is to place; goes to `welded` once.
  PartState partState = PartState::unWelded;
  /// The robot that claimed this part last; empty until claimed.
  Ref<Transform> robotArmDealing;
};

}  // namespace fy
