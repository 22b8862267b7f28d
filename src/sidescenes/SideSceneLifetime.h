#pragma once
#include "platform/core/Component.h"

namespace fy {

/// Destroys its object `seconds` of game time after its first activation (one-shot effects
/// that nothing else removes).
class SideSceneLifetime final : public Behaviour<SideSceneLifetime> {
 public:
  /// Game seconds from first activation to destruction.
  float seconds = 1;

  /// Schedules the destruction.
  void Start() override;
};

}  // namespace fy
