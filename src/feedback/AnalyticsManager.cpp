#include "feedback/AnalyticsManager.h"

#include <string>

#include "feedback/ProgressionStatus.h"
#include "platform/analytics/Analytics.h"
#include "platform/log/Log.h"
#include "platform/store/KeyValueStore.h"
#include "upgrades/AddRobotUpgradeManager.h"
#include "upgrades/RobotUpgradeManager.h"

namespace fy {

namespace {

void Send(ProgressionStatus status, const std::string& area, const std::string& step) {
  Analytics::current().ProgressionEvent(static_cast<int>(status), area, step);
}

/// The level key a manager names, or its default name (with an error line) when the scene
/// has no such manager, so the event still goes out.
template <class Manager>
std::string KeyOf(const std::string Manager::*field, const char* managerName, const char* defaultKey) {
  if (Manager* m = Manager::instance.get()) return m->*field;
  Log::Error(std::string("AnalyticsManager: no ") + managerName + " in the scene; reading \"" + defaultKey + "\"");
  return defaultKey;
}

}  // namespace

void AnalyticsManager::RobotsProgressionEvent() {
  const std::string key = KeyOf(&AddRobotUpgradeManager::addRobotLevelId, "AddRobotUpgradeManager", "AddRobotLevel");
  const int level = KeyValueStore::current().GetInt(key);
  Send(ProgressionStatus::RobotUnlocked, "RobotWorld",
       "Robots unlocked" + std::to_string(static_cast<long long>(level) + 1));
}

void AnalyticsManager::SpeedProgressionEvent() {
  const std::string key = KeyOf(&RobotUpgradeManager::robotLevelId, "RobotUpgradeManager", "RobotLevel");
  const int level = KeyValueStore::current().GetInt(key);
  Send(ProgressionStatus::RobotUpgraded, "RobotWorld", "Speed Level" + std::to_string(level));
}

void AnalyticsManager::ShipAreaUnlockEvent() {
  Send(ProgressionStatus::ShipAreaUnlocked, "ShipWorld", "ShipArea unlocked");
}

void AnalyticsManager::PowerHouseUnlockEvent() {
  Send(ProgressionStatus::PowerHouseUnlocked, "PowerHouse", "PowerHouse unlocked");
}

void AnalyticsManager::PlaneFactoryUnlockEvent() {
  Send(ProgressionStatus::PlaneFactorUnlocked, "PlaneFactory", "PlaneFactory unlocked");
}

void AnalyticsManager::CrusherUnlockEvent() { Send(ProgressionStatus::CrusherUnlocked, "Crusher", "Crusher unlocked"); }

}  // namespace fy
