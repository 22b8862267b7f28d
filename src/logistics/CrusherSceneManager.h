#pragma once
#include <string>
#include <vector>

#include "core/Singleton.h"
#include "core/UIRefs.h"
#include "platform/core/Ref.h"

namespace fy {

class Button;
class GameObject;
class LinearConveyor;
class Text;
class WorldText;

/// The crusher yard: which of its (up to six) crushers are open, buyable or locked, their
/// crusher and speed levels (stored per crusher), the crusher panel, and the purchases of
/// unlocks and upgrades. Its Awake does not register it: reach it through Instance(),
/// which finds it by a scene search.
class CrusherSceneManager : public Singleton<CrusherSceneManager> {
 public:
  /// One crusher of the yard, authored in unlock order.
  struct Crusher {
    /// The crusher's root: its ScrapMachine, and among its children its TruckLoader and level models.
    Ref<GameObject> crusher;
    /// One model per crusher level; only the current level's is shown.
    std::vector<Ref<GameObject>> crusherLevels;
    /// Speed level, 0 to maxSpeedLevel - 1.
    int crusherSpeedLevel = 0;
    /// Income level loaded from the store; nothing else uses it.
    float crusherIncomeLevel = 0;
    /// Nothing reads it.
    bool isUnlocked = false;
    /// Crusher level, 0 to maxCrusherLevel - 1.
    int crusherLevel = 0;
    /// Suffix of this crusher's store keys.
    std::string crusherId;
    /// The belts whose speed follows the speed level.
    std::vector<Ref<LinearConveyor>> Conveyors;
    /// The tappable buy spot, shown only for the next crusher to buy.
    Ref<GameObject> buySpot;
    /// The locked marker, shown for crushers beyond the next one.
    Ref<GameObject> lockedImage;
    /// The price sign.
    Ref<WorldText> crusherPricetxt;
    /// Coins to unlock the crusher.
    float crusherPrice = 0;
    /// Nothing reads it.
    float crusherSpeedPrice = 500;
  };

  /// Speed divisor of the belt factor: f = 1 + speedLevel / 30.
  static constexpr float kSpeedLevelsPerStep = 30;
  /// Spawn factor of a scrap machine at speed factor f is kSpawnFactor x f.
  static constexpr float kSpawnFactor = 3;

  /// Open crushers: 0 to unlockedCrushers - 1.
  int unlockedCrushers = 1;
  /// The crusher the panel shows.
  int currentCrusherID = 0;
  /// The crusher upgrade panel (InGameUIManager upgradePanels[0]), set in Awake.
  Ref<GameObject> crusherPanel;
  /// Crusher level text of the panel.
  Ref<Text> crusherVersionLevelTxt;
  /// Speed level text of the panel.
  Ref<Text> crusherSpeedLevelTxt;
  /// Price of the next speed level.
  Ref<Text> crusherSpeedLevelPriceTxt;
  /// Price of the next crusher level.
  Ref<Text> crusherVesionLevelPriceTxt;
  /// Nothing writes it.
  Ref<Text> crusherIncomeLevelPriceTxt;
  /// Nothing writes it.
  Ref<Text> crusherIncomeLevelTxt;
  /// Price of reaching level L, for both upgrades (at least 21 entries).
  std::vector<float> crusherUpgradePrices;
  /// Belt speed at speed level 0.
  float crusherSpeed = 0;
  /// Number of speed levels.
  int maxSpeedLevel = 20;
  /// Number of crusher levels.
  int maxCrusherLevel = 4;
  /// The first upgrade press has been reported to the tutorial (scene lifetime).
  bool clickedFirst = false;
  /// The scene's UI references, set in Awake.
  Ref<UIRefs> uiRefs;
  /// The crusher panel's widgets (uiRefs taskSpecificUIs[2]); allButtons[0] is the crusher
  /// level button, allButtons[1] the speed button.
  UIRefs::TaskSpecificUI taskSpecificUI;
  /// The crushers in unlock order (at most six).
  std::vector<Crusher> allCrushers;
  /// Nothing reads it.
  int crushereHere = 0;

  /// Loads the levels (storing defaults), shows the open, buyable and locked crushers, fills
  /// the price signs and applies the levels. Does not register the singleton.
  void Awake() override;
  /// Availability of the two panel buttons for currentCrusherID.
  void Update() override;

  /// Shows the panel for crusher `panelId` (0 to 5); other ids open nothing.
  void OpenCrusherPanel(int panelId);
  /// Buys the next crusher when the balance covers its price and the tutorial allows it;
  /// else shows the not-enough message.
  void UnlockCrusher();
  /// Press handler of the crusher level button.
  void CrusherUpgradeButton();
  /// Press handler of the speed button.
  void CrusherSpeedUpgradeButton();
  /// Buys the next crusher level of crusher `CrusherNO`, then refreshes the models.
  void UpgradeCrusherLevel(int CrusherNO);
  /// Buys the next speed level of crusher `CrusherNO`, then refreshes the belt speeds.
  void UpgradeCrusherSpeedLevel(int CrusherNO);
  /// Writes the panel's level and price texts for crusher `panelNo`.
  void UpdatePanelTexts(int panelNo);
  /// Shows each open crusher's model of its level.
  void UpdateCrushers();
  /// Gives each open crusher's belts crusherSpeed x f and its machine a spawn factor 3 x f.
  void UpdateConveyorSpeed();
  /// Activates the open crushers and shows the buy spot or locked marker of the others.
  void EnableAllUnlockedCrushers();
  /// Switches off the truck loader of every open crusher but the newest.
  void DisableTriggers();
  /// Button pressable and white exactly when the balance covers `priceToUpgrade` and
  /// `levelHere` < `maxLevel`.
  void CheckAvailability(Button& buttonToEnableDisable, int priceToUpgrade, int levelHere, int maxLevel);
  /// On the first call: tutorial to crusherUpdated.
  void CheckTutorial();
  /// The shared button tint.
  void EnableDisableImage(Button& buttonHere, bool valueToSet);

  /// Price entry `level`, truncated to int (0 with an error line past the table).
  int PriceAt(int level) const;
  /// "Lvl : " + (level + 1) + " / " + max.
  static std::string LevelText(int level, int max);
  /// A float as its shortest decimal text; whole values print as digits only.
  static std::string PriceText(float price);

 private:
  bool ValidCrusher(int index) const;
  void LoadLevels();
  void ShakeCamera();
  static void SetShown(const Ref<GameObject>& obj, bool shown);
};

}  // namespace fy
