#pragma once

namespace fy {

/// The game's progression events, one operation each. Call after the purchase or unlock
/// has been stored; the level events take the level just reached. Never fails toward the
/// caller.
class AnalyticsManager {
 public:
  AnalyticsManager() = delete;

  /// RobotUnlocked, "RobotWorld", "Robots unlocked" + (`addRobotLevel` + 1); the caller passes
  /// the stored add-robot level.
  static void RobotsProgressionEvent(int addRobotLevel);
  /// RobotUpgraded, "RobotWorld", "Speed Level" + `robotSpeedLevel`; the caller passes the
  /// stored robot speed level (also for the ship and plane speed purchases).
  static void SpeedProgressionEvent(int robotSpeedLevel);
  /// ShipAreaUnlocked, "ShipWorld", "ShipArea unlocked".
  static void ShipAreaUnlockEvent();
  /// PowerHouseUnlocked, "PowerHouse", "PowerHouse unlocked".
  static void PowerHouseUnlockEvent();
  /// PlaneFactorUnlocked, "PlaneFactory", "PlaneFactory unlocked".
  static void PlaneFactoryUnlockEvent();
  /// CrusherUnlocked, "Crusher", "Crusher unlocked".
  static void CrusherUnlockEvent();
};

}  // namespace fy
