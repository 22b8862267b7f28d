#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace fy {

/// The robot speed upgrade of the car factory.
class RobotUpgradeManager : public Behaviour<RobotUpgradeManager> {
 public:
  /// The component created last; empty before any is created or once it is destroyed.
  static inline Ref<RobotUpgradeManager> instance;
  /// Store key of the robot speed level.
  std::string robotLevelId = "RobotLevel";
};

}  // namespace fy
