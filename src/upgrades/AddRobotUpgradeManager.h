#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace fy {

/// The add-robot upgrade of the car factory.
class AddRobotUpgradeManager : public Behaviour<AddRobotUpgradeManager> {
 public:
  /// The component created last; empty before any is created or once it is destroyed.
  static inline Ref<AddRobotUpgradeManager> instance;
  /// Store key of the add-robot level.
  std::string addRobotLevelId = "AddRobotLevel";
};

}  // namespace fy
