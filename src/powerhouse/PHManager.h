#pragma once
#include <string>
#include <vector>

#include "core/UIRefs.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/sequence/Sequence.h"

namespace fy {

class Button;
class Collider;
class GameObject;
class Text;
class Transform;
class TransportTruck;
class WorldText;

/// The power house: bought once by tapping the locked area, fed by power-house trucks whose
/// blocks become fuel (minScrapToCount blocks a unit). While fuel is in stock it runs in
/// cycles: each pays GameManager::powerGenerationBonus[chimneyLevel] at its start and burns
/// consumptionTime + speedLevel seconds before one unit is used up. Its panel (UIRefs panel
/// 3) sells chimneys and speed levels. While locked it takes no delivery and burns nothing.
/// Its object's box collider is the delivery trigger on the truck route; the locked lot
/// carries a tap volume of its own.
class PHManager : public Behaviour<PHManager> {
 public:
  /// The power house area, shown once bought; coin effects start and end there.
  Ref<GameObject> areaToUnlock;
  /// The price on the locked sign (the sign is its parent object).
  Ref<WorldText> coinsToUnlockText;
  /// Shows the fuel stock.
  Ref<Text> remainingResourcesText;
  /// Price of the power house.
  int coinsToUnlockArea = 10000;
  /// Price of the next chimney, indexed by chimneyLevel.
  std::vector<int> coinsToUnlockChimney{1000};
  /// Price of the next speed level, indexed by speedLevel.
  std::vector<int> coinsToUpgradeSpeed{1000};
  /// Store key whose presence means the power house is bought.
  std::string areaKey = "PowerHouseArea";
  /// Store key of the chimney level.
  std::string chimneyUpgradeKey = "ChimneyUpgrade";
  /// Store key of the speed level.
  std::string speedUpgradeKey = "PHSpeedUpgrade";
  /// Speed level, 1 to maxSpeedLevel; each level lengthens a cycle by one second.
  int speedLevel = 1;
  /// Power cycles paid out since the scene started (read by the headless report).
  int cyclesPaid = 0;
  /// Chimney level, 0 to maxChimneyLevel - 1; chimneys 0 to chimneyLevel are shown.
  int chimneyLevel = 0;
  /// Number of chimney levels.
  int maxChimneyLevel = 4;
  /// Highest speed level.
  int maxSpeedLevel = 10;
  /// Units of fuel in stock (not stored).
  int numberOfResources = 0;
  /// Delivered blocks that do not make a full unit yet (not stored).
  int currentScrapCount = 0;
  /// Blocks per unit of fuel; 1 or more.
  int minScrapToCount = 3;
  /// Where unloaded blocks are thrown.
  Ref<Transform> loadingPosition;
  /// The scene's UI references, found in Start.
  Ref<UIRefs> uiRefs;
  /// The power house panel (UIRefs panel 3), found in Start.
  UIRefs::TaskSpecificUI taskSpecificUI;
  /// Chimney models, one per chimney level.
  std::vector<Ref<GameObject>> allChimnies;
  /// Smoke effects, shown while fuel is in stock.
  std::vector<Ref<GameObject>> chimneyParticles;
  /// Power lines, shown while a cycle runs.
  std::vector<Ref<GameObject>> powerLines;
  /// Base length of a cycle, in seconds.
  float consumptionTime = 5;
  /// consumptionTime as it was at Start (nothing reads it).
  float startConsumptionTime = 0;
  /// Signs shown while the stock is empty; also where dollar signs pop up.
  std::vector<Ref<Transform>> angrySigns;
  /// Seconds left in which a pointer release counts as a tap on the locked area.
  float clickTime = 0;
  /// A cycle sequence is running.
  bool powerHouseStarted = false;
  /// A dollar pop-up sequence is running.
  bool dollarSignsShown = false;

  /// Finds the panel, shows the price, applies the unlock, loads the levels, fills the texts.
  void Start() override;
  /// Tap window, the two buttons' availability, smoke and the cycle start.
  void Update() override;
  /// A power-house truck with blocks entering the trigger is unloaded.
  void OnTriggerEnter(Collider& other) override;
  /// Opens (lengthens) the tap window by 0.5 s.
  void OnPointerPressed() override;
  /// Buys the locked power house when the tap window is open and coins suffice.
  void OnPointerReleased() override;
  /// Hidden, no sequence runs: the flags say so, so that showing it again restarts the cycle.
  void OnDisable() override;

  /// Press handler of the chimney button.
  void BuyLevel();
  /// Press handler of the speed button.
  void BuySpeedLevel();
  /// Opens the delivery trigger again.
  void ResetCollider();
  /// Unloads `numberOfStacks` blocks of the truck (timed sequence).
  Sequence AddResource(int numberOfStacks, Ref<TransportTruck> transport);
  /// Halts the truck for `waitTime` seconds (timed sequence).
  Sequence EnableDisableTruck(Ref<TransportTruck> transport, float waitTime);
  /// Fuel cycles while the stock lasts (timed sequence).
  Sequence StartGeneratingPower();
  /// One dollar pop-up per sign, 0.35 s apart (timed sequence).
  Sequence DisplayDollarPopUp();

  /// Applies the bought look when the store holds areaKey.
  void CheckAndUnlock();
  /// The store holds areaKey.
  bool Bought() const;
  /// Shows the stock.
  void UpdateRemaining();
  /// Loads the chimney level and shows the next chimney's price.
  void SetChimneyLevel();
  /// Shows chimneys 0 to chimneyLevel and the chimney level text.
  void UnlockChimney();
  /// Shows the next chimney's price.
  void ChimneyCoinsToUnlock();
  /// Loads the speed level, shows its price and level text.
  void SetSpeed();
  /// Shows the speed level text.
  void SetSpeedUI();
  /// Shows the next speed level's price.
  void SetSpeedCoinsToUpgrade();
  /// Pays one cycle and sends coins from the area to the counter.
  void UpdateAndTransferIncome();
  /// Shows or hides every power line.
  void EnableDisablePowerLines(bool valueToSet);
  /// Shows or hides every smoke effect.
  void EnableDisableParticles(bool valueToSet);
  /// Shows or hides every angry sign.
  void DisplayAngrySigns(bool valueToSet);
  /// Smoke on while stocked; off 1 s (real time) after a frame with an empty stock.
  void UpdateChimneyParticles();
  /// Starts the pop-ups and the cycle when stocked; angry signs when empty.
  void CheckAndStartPowerHouse();
  /// Pressable (white) when levelHere < levelToCheck and coins suffice, else not (tinted,
  /// attention pulse off). A missing price (null) counts as unaffordable.
  void CheckAvailability(Button* buttonToEnableDisable, const int* coinsToCheck, int levelHere, int levelToCheck);
  /// The shared button tint (white when `valueToSet`, else the disabled tint).
  void EnableDisableImage(Button& buttonHere, bool valueToSet);

 private:
  const int* PriceAt(const std::vector<int>& list, int index, const char* listName);
  void HideSmokeIfStillEmpty();
  void UnlockAfterPurchase();
  NoCopy<bool> reportedPrice_;
  NoCopy<bool> reportedDollar_;
};

}  // namespace fy
