#pragma once
#include <string>

namespace fy {

/// Key-value store key names that several components share.
class GameConstants {
 public:
  GameConstants() = delete;

  /// Current level number, counted from 0.
  static inline const std::string LevelPlayerPref = "Level";
  /// Total earnings, stored as decimal text.
  static inline const std::string TotalEaringPref = "TotalEarning";
  /// Prefix of each crusher's level key (crusher id appended).
  static inline const std::string crusherUnlockLevel = "CrusherLevel";
  /// Prefix of each crusher's speed level key (crusher id appended).
  static inline const std::string crusherSpeedLevel = "CrusherSpeedLevel";
  /// Reserved key name; nothing reads or writes it.
  static inline const std::string crusherUpgradeLevel = "CrusherUpgradeLevel";
};

}  // namespace fy
