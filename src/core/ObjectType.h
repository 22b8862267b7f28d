#pragma once
#include <cstdint>

namespace fy {

/// Kind of tappable building; also indexes the camera's viewing points and the upgrade panels.
/// ClickDetection::ObjectType names the same type where content and the building taps use it.
enum class ObjectType : int32_t {
  Crusher = 0,
  Factory = 1,
  Truck = 2,
  Powerhouse = 3,
  CrusherUnlock = 4,
  ShipBuilder = 5,
  PlaneBuilder = 6,
};

}  // namespace fy
