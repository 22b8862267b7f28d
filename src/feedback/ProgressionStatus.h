#pragma once
#include <cstdint>

namespace fy {

/// Status number of an analytics progression event.
enum class ProgressionStatus : int32_t {
  Undefined = 0,
  Start = 1,
  Complete = 2,
  Fail = 3,
  RobotUnlocked = 4,
  RobotUpgraded = 5,
  ShipAreaUnlocked = 6,
  PowerHouseUnlocked = 7,
  PlaneFactorUnlocked = 8,
  CrusherUnlocked = 9,
};

}  // namespace fy
