#pragma once

namespace fy {

/// The game's progression events, one operation each. Call after the purchase or unlock
/// has been stored: the level events read the level just reached from the store. Never
/// fails toward the caller.
class AnalyticsManager {
 public:
  AnalyticsManager() = delete;

  /// RobotUnlocked, "RobotWorld", "Robots unlocked" + (stored add-robot level + 1).
  static void RobotsProgressionEvent();
  /// RobotUpgraded, "RobotWorld", "Speed Level" + stored robot speed level (also for the
  /// ship and plane speed purchases).
  static void SpeedProgressionEvent();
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
