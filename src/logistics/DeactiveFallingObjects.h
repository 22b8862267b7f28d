#pragma once
#include "platform/core/Component.h"

namespace fy {

class Collider;

/// A catch volume: whatever enters its trigger is deactivated (pooled items go back to
/// their pools).
class DeactiveFallingObjects : public Behaviour<DeactiveFallingObjects> {
 public:
  /// Deactivates the entering collider's object.
  void OnTriggerEnter(Collider& other) override;
};

}  // namespace fy
