#pragma once
#include <string>
#include <vector>

#include "core/UIRefs.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace fy {

class Button;
class GameObject;

namespace ShipDevelopment {

/// The line-speed upgrade of a ship or plane panel: raises the speed level (stored under
/// speedLevelId) and gives every crane under `crane` incrementFactor x level seconds off
/// each step. Registers itself in `instance` (the one created last).
class SpeedUpgradeManager : public Behaviour<SpeedUpgradeManager> {
 public:
  /// Price of the next level, indexed by speedLevel - 1 (maxLevel entries: the top level's
  /// price is shown too).
  std::vector<int> coinsRequired;
  /// Store key of the level.
  std::string speedLevelId = "speedLevel";
  /// The scene's UI references, found in Start.
  Ref<UIRefs> uiRefs;
  /// Current speed level, from 1 to maxLevel.
  int speedLevel = 1;
  /// Highest speed level.
  int maxLevel = 100;
  /// Seconds taken off each crane step per speed level.
  float incrementFactor = 0.5f;
  /// The component created last; empty before any is created or once it is destroyed.
  static inline Ref<SpeedUpgradeManager> instance;
  /// The panel that shows this upgrade; an empty one (no buttons) becomes UIRefs panel 1.
  UIRefs::TaskSpecificUI taskSpecificUI;
  /// Every active CraneManager on this object and below it receives the speed.
  Ref<GameObject> crane;

  /// Registers this component in `instance`.
  void Awake() override;
  /// Finds the panel, loads the level (handing the speed to the cranes) and shows the price.
  void Start() override;
  /// Runs CheckAvailability.
  void Update() override;

  /// Press handler of the speed button: buys one level when affordable and below the top,
  /// then sends the speed progression event.
  void BuyLevel();
  /// Makes the speed button pressable (white) when affordable and below the top, else not
  /// (tinted, its attention pulse switched off).
  void CheckAvailability();
  /// Loads the stored level (storing 1 when missing), shows "Lvl: " + level + " / " +
  /// maxLevel and hands the speed to the cranes.
  void LoadspeedLevel();
  /// Shows the price of the next level as a plain integer.
  void SetCoinsRequired();
  /// speedFactor = incrementFactor x speedLevel on every active crane under `crane`.
  void AddSpeed();
  /// The shared button tint (white when `valueToSet`, else the disabled tint).
  void EnableDisableImage(Button& buttonHere, bool valueToSet);

 private:
  /// coinsRequired[speedLevel - 1], or null (logged once) when the list has no such entry.
  const int* Price();
  NoCopy<bool> reportedPrice_;
};

}  // namespace ShipDevelopment
}  // namespace fy
