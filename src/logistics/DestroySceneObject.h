#pragma once
#include "platform/core/Component.h"

namespace fy {

/// Destroys its own object 5 s of game time after its first activation.
class DestroySceneObject : public Behaviour<DestroySceneObject> {
 public:
  /// Seconds of game time before the object goes.
  static constexpr double kDelaySeconds = 5;

  /// Schedules DestroyTheObject.
  void Start() override;
  /// Destroys the own object (at the end of the frame).
  void DestroyTheObject();
};

}  // namespace fy
