#pragma once
#include <string>
#include <vector>

#include "core/UIRefs.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace fy {

class Button;

/// The add-robot upgrade of the car factory: each purchase puts a first-kind robot on the
/// first empty spot (a `both` welder on an even spot) and raises the level that also picks
/// the pay per vehicle (GameManager::vehicleWeldBonus[addRobotLevel]). Sold through the
/// level button of the car factory panel (panel 0); the level is stored under
/// addRobotLevelId, the robots through their spots.
class AddRobotUpgradeManager : public Behaviour<AddRobotUpgradeManager> {
 public:
  /// Price of the next robot, indexed by addRobotLevel (maxLevel + 1 entries).
  std::vector<int> coinsRequired;
  /// Store key of the add-robot level.
  std::string addRobotLevelId = "AddRobotLevel";
  /// The scene's UI references, found in Start.
  Ref<UIRefs> uiRefs;
  /// Robots bought so far, 0 to maxLevel.
  int addRobotLevel = 0;
  /// Highest level.
  int maxLevel = 7;
  /// The component created last; empty before any is created or once it is destroyed.
  static inline Ref<AddRobotUpgradeManager> instance;
  /// The car factory panel (panel 0 of uiRefs), taken in Start.
  UIRefs::TaskSpecificUI taskSpecificUI;

  /// The add-robot level in the store, under the live manager's key; without a manager (an
  /// error line) under the default key "AddRobotLevel".
  static int StoredLevel(World& world);

  /// Registers this component in `instance`.
  void Awake() override;
  /// Takes the panel, loads the level (storing 0 when missing) and shows its price.
  void Start() override;
  /// Runs CheckAvailability.
  void Update() override;

  /// Press handler of the add-robot button: buys one robot when affordable and below the top.
  void BuyLevel();
  /// Puts a kind-0 robot on the first empty spot; nothing when every spot is taken.
  void AddRobot();
  /// Makes the add-robot button pressable (white) or not (tinted, its attention pulse off).
  void CheckAvailability();
  /// The shared button tint (white when `valueToSet`, else the disabled tint).
  void EnableDisableImage(Button& buttonHere, bool valueToSet);
  /// Loads the level and writes "Lvl: n + 1 / 8".
  void LoadRobotLevel();
  /// Writes the price of the next robot.
  void SetCoinsRequired();

 private:
  /// Price at addRobotLevel, or null (logged once) when the list has no such entry.
  const int* CurrentPrice();
  NoCopy<bool> reportedPrice_;
};

}  // namespace fy
