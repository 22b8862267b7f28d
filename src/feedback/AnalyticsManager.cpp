/*
 * Turns each game milestone into one progression event with a status, an area and a step text, all
 * passed through a single helper to the analytics service of the world that is current at the time
 * of the call.
 */
#include "feedback/AnalyticsManager.h"

#include <string>

#include "feedback/ProgressionStatus.h"
#include "platform/analytics/Analytics.h"
#include "platform/core/World.h"

namespace fy {

namespace {

void Send(ProgressionStatus status, const std::string& area, const std::string& step) {
  World::current().analytics().ProgressionEvent(static_cast<int>(status), area, step);
}

}  // namespace

// Counts from one: level 0 sends "Robots unlocked1", with no space before the number. Widening to
// long long before adding 1 keeps the largest int from overflowing.
void AnalyticsManager::RobotsProgressionEvent(int level) {
  Send(ProgressionStatus::RobotUnlocked, "RobotWorld",
       "Robots unlocked" + std::to_string(static_cast<long long>(level) + 1));
}

// The level goes out unchanged here, so 3 sends "Speed Level3".
void AnalyticsManager::SpeedProgressionEvent(int level) {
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
