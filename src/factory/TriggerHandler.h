#pragma once
#include "platform/core/Component.h"

namespace fy {

/// Holds its object's world x coordinate at xPosition every fixed step, keeping y and z.
class TriggerHandler : public Behaviour<TriggerHandler> {
 public:
  /// World x the object is held at.
  float xPosition = 0;

  void FixedUpdate() override;
};

}  // namespace fy
