#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace fy {

class Rigidbody;

/// A physical roller: its kinematic body turns about its own right axis so that its
/// surface moves at tangentSpeed.
class Roller : public Behaviour<Roller> {
 public:
  /// Surface speed in units per second.
  float tangentSpeed = 0;
  /// Roller radius in units.
  float radius = 0.125f;
  /// The roller's body, made kinematic in Start.
  Ref<Rigidbody> rb;

  void Start() override;
  /// Turns the body by tangentSpeed / radius x the fixed step. In fixed steps, not frames:
  /// a move-to set in a frame without a physics step would be overwritten by the next one.
  void FixedUpdate() override;
};

}  // namespace fy
