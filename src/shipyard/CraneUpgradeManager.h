#pragma once
#include <memory>
#include <string>
#include <vector>

#include "core/UIRefs.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace fy {

class Button;
class GameObject;
class Material;

namespace ShipDevelopment {

/// The crane upgrade of a ship or plane panel: raises the crane level (stored under
/// craneLevelId), recolours the crane model with the level's material, and the lines pay
/// their finished items by this level. Registers itself in `instance` (the one created last).
class CraneUpgradeManager : public Behaviour<CraneUpgradeManager> {
 public:
  /// Price of the next level, indexed by craneLevel (an entry for every level).
  std::vector<int> coinsRequired;
  /// Store key of the level.
  std::string craneLevelId = "craneLevel";
  /// The scene's UI references, found in Start.
  Ref<UIRefs> uiRefs;
  /// Current crane level, from 0 to maxLevel - 1.
  int craneLevel = 0;
  /// Number of crane levels: the number of allMaterials, set in Start.
  int maxLevel = 0;
  /// The component created last; empty before any is created or once it is destroyed.
  static inline Ref<CraneUpgradeManager> instance;
  /// One material per level, in level order.
  std::vector<std::shared_ptr<Material>> allMaterials;
  /// The crane model that wears the level's material.
  Ref<GameObject> crane;
  /// The panel that shows this upgrade; an empty one (no buttons) becomes UIRefs panel 1.
  UIRefs::TaskSpecificUI taskSpecificUI;

  /// Registers this component in `instance`.
  void Awake() override;
  /// Sets maxLevel, finds the panel, loads the level and shows the price.
  void Start() override;
  /// Runs CheckAvailability.
  void Update() override;

  /// Press handler of the crane button: buys one level when affordable and below the top.
  void BuyLevel();
  /// Makes the crane button pressable (white) when affordable and below the top, else not
  /// (tinted, its attention pulse switched off).
  void CheckAvailability();
  /// Puts the level's material in slot 0 of every mesh renderer of the active crane model.
  void Setcrane();
  /// Loads the stored level (storing the current one when missing), recolours, shows
  /// "Lvl: " + (level + 1) + " / " + maxLevel.
  void LoadcraneLevel();
  /// Shows the price of the next level as a plain integer.
  void SetCoinsToUnlock();
  /// The shared button tint (white when `valueToSet`, else the disabled tint).
  void EnableDisableImage(Button& buttonHere, bool valueToSet);

 private:
  /// coinsRequired[craneLevel], or null (logged once) when the list has no such entry.
  const int* Price();
  NoCopy<bool> reportedPrice_;
};

}  // namespace ShipDevelopment
}  // namespace fy
