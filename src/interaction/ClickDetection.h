#pragma once
#include <cstdint>

#include "platform/core/Component.h"

namespace fy {

/// Sits on a tappable building and decides from its kind what a tap does.
class ClickDetection : public Behaviour<ClickDetection> {
 public:
  /// Kind of building; also indexes the camera's viewing points and the upgrade panels.
  enum class ObjectType : int32_t {
    Crusher = 0,
    Factory = 1,
    Truck = 2,
    Powerhouse = 3,
    CrusherUnlock = 4,
    ShipBuilder = 5,
    PlaneBuilder = 6,
  };
};

}  // namespace fy
