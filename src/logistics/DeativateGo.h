#pragma once
#include "platform/core/Component.h"

namespace fy {

/// Hides or destroys its own object Delay seconds of game time after its first activation.
class DeativateGo : public Behaviour<DeativateGo> {
 public:
  /// Seconds of game time before ManageGO.
  float Delay = 0;
  /// ManageGO destroys the object.
  bool IsDostroyable = false;
  /// ManageGO deactivates the object.
  bool IsDeactivator = false;

  /// Schedules ManageGO.
  void Start() override;
  /// Destroys and/or deactivates the object as the flags say.
  void ManageGO();
};

}  // namespace fy
