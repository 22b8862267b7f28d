#pragma once
#include <string>
#include <vector>

#include "core/UIRefs.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace fy {

class Button;

/// The robot speed upgrade of the car factory: each level raises the line's base speed
/// (CFGamePlay::startSpeed) by incrementFactor, never below 1. Sold through the speed button
/// of the car factory panel (panel 0); the level is stored under robotLevelId.
class RobotUpgradeManager : public Behaviour<RobotUpgradeManager> {
 public:
  /// Price of the next level, indexed by robotLevel - 1 (maxLevel - 1 entries).
  std::vector<int> coinsRequired;
  /// Store key of the robot speed level.
  std::string robotLevelId = "RobotLevel";
  /// The scene's UI references, found in Start.
  Ref<UIRefs> uiRefs;
  /// Current speed level, 1 to maxLevel - 1.
  int robotLevel = 1;
  /// One more than the highest level that can be reached.
  int maxLevel = 100;
  /// Base speed gained per level.
  float incrementFactor = 0.5f;
  /// The component created last; empty before any is created or once it is destroyed.
  static inline Ref<RobotUpgradeManager> instance;
  /// The car factory panel (panel 0 of uiRefs), taken in Start.
  UIRefs::TaskSpecificUI taskSpecificUI;
  /// Base speed the current level gives: incrementFactor x robotLevel, clamped to
  /// 1 .. incrementFactor x maxLevel.
  float speedScale = 1;

  /// The robot speed level in the store, under the live manager's key; without a manager (an
  /// error line) under the default key "RobotLevel".
  static int StoredLevel(World& world);

  /// Registers this component in `instance`.
  void Awake() override;
  /// Takes the panel, loads the level (storing 1 when missing) and shows its price.
  void Start() override;
  /// Runs CheckAvailability.
  void Update() override;

  /// Press handler of the speed button: buys one level when affordable and below the top.
  void BuyLevel();
  /// Copies robotLevel into every robotic arm of the scene.
  void AddSpeed();
  /// Makes the speed button pressable (white) or not (tinted, its attention pulse off).
  void CheckAvailability();
  /// The shared button tint (white when `valueToSet`, else the disabled tint).
  void EnableDisableImage(Button& buttonHere, bool valueToSet);
  /// Loads the level, sets the line's base speed and writes "Lvl: n / 99".
  void LoadRobotLevel();
  /// Writes the price of the next level.
  void SetCoinsToUnlock();

 private:
  /// Price at robotLevel - 1, or null (logged once) when the list has no such entry.
  const int* CurrentPrice();
  NoCopy<bool> reportedPrice_;
};

}  // namespace fy
