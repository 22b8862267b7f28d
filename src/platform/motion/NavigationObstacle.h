#pragma once
#include "platform/core/Component.h"

namespace fy {

/// Marks an object that agents should keep clear of. Data only: agents walk straight lines
/// and do not avoid obstacles; the component's enabled flag says whether it is in force
/// (content switches it with the doors and gates it sits on).
class NavigationObstacle final : public Behaviour<NavigationObstacle> {
 public:
  /// Footprint radius in world units.
  float radius = 0.5f;
  /// Height of the footprint cylinder in world units.
  float height = 2;
};

}  // namespace fy
