/*
 * Keeps a stored upgrade level and turns it into a time saving on the cranes. Start and BuyLevel
 * share one path: load the level, push it to label and cranes, then show the price. Payment,
 * button state and price label all ask Price(), so they agree on the same list entry.
 */
#include "shipyard/SpeedUpgradeManager.h"

#include <algorithm>

#include "core/CoinsManager.h"
#include "core/EnableDisableImage.h"
#include "core/UpgradePurchase.h"
#include "feedback/AnalyticsManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "shipyard/CraneManager.h"
#include "upgrades/RobotUpgradeManager.h"

namespace fy::ShipDevelopment {

namespace {
using Panel = UIRefs::TaskSpecificUI;
}

void SpeedUpgradeManager::Awake() { instance = this; }

void SpeedUpgradeManager::Start() {
  uiRefs = UIRefs::Find();
  // A panel that already has buttons is kept. This choice must come before the two calls below,
  // which write to the panel's texts.
  if (taskSpecificUI.allButtons.empty()) {
    if (uiRefs && uiRefs->taskSpecificUIs.size() > static_cast<size_t>(UIRefs::kShipPanel)) {
      taskSpecificUI = uiRefs->taskSpecificUIs[UIRefs::kShipPanel];
    } else {
      Log::Error("SpeedUpgradeManager '" + name() + "': no panel of its own and no ship panel in UIRefs");
    }
  }
  LoadspeedLevel();
  SetCoinsRequired();
}

void SpeedUpgradeManager::Update() { CheckAvailability(); }

const int* SpeedUpgradeManager::Price() {
  // Level 1 reads entry 0 and level 3 reads entry 2, so the index follows speedLevel and changes
  // as soon as a level is bought.
  return UpgradePurchase::PriceAt(
      coinsRequired, speedLevel - 1, reportedPrice_,
      "SpeedUpgradeManager '" + name() + "': coinsRequired (speed level " + std::to_string(speedLevel) + ")");
}

void SpeedUpgradeManager::BuyLevel() {
  if (!UpgradePurchase::Pay(world(), Price(), speedLevel < maxLevel)) return;
  ++speedLevel;
  // Store before loading: LoadspeedLevel reads the level back from the store, so the increase
  // would be lost otherwise.
  world().store().SetInt(speedLevelId, speedLevel);
  LoadspeedLevel();
  SetCoinsRequired();
  // The event reports the car line's robot speed level, whichever line was upgraded.
  AnalyticsManager::SpeedProgressionEvent(RobotUpgradeManager::StoredLevel(world()));
}

void SpeedUpgradeManager::CheckAvailability() {
  Button* button = taskSpecificUI.ButtonAt(Panel::kSpeedButton);
  if (!button) return;
  UpgradePurchase::Show(*button, world(), Price(), speedLevel < maxLevel);
}

void SpeedUpgradeManager::LoadspeedLevel() {
  KeyValueStore& store = world().store();
  // The max keeps the upper bound from dropping below the lower bound of 1 when maxLevel is 0 or
  // negative.
  speedLevel = store.GetIntInRange(speedLevelId, 1, 1, std::max(1, maxLevel));
  store.SetInt(speedLevelId, speedLevel);
  if (Text* t = taskSpecificUI.TextAt(Panel::kSpeedButtonLevelText))
    t->text = "Lvl: " + std::to_string(speedLevel) + " / " + std::to_string(maxLevel);
  AddSpeed();
}

void SpeedUpgradeManager::SetCoinsRequired() {
  const int* price = Price();
  if (Text* t = taskSpecificUI.TextAt(Panel::kSpeedButtonPriceText)) t->text = price ? std::to_string(*price) : "";
}

void SpeedUpgradeManager::AddSpeed() {
  if (!crane) {
    Log::Error("SpeedUpgradeManager '" + name() + "': no crane object to hand the speed to");
    return;
  }
  // Computed from the level and assigned, not added, so repeated calls don't accumulate: level 4
  // at 0.5 gives 2 seconds each time.
  const float factor = incrementFactor * static_cast<float>(speedLevel);
  for (CraneManager* c : crane->GetComponentsInChildren<CraneManager>(false)) c->speedFactor = factor;
}

void SpeedUpgradeManager::EnableDisableImage(Button& buttonHere, bool valueToSet) {
  // The fy:: prefix is needed; without it the name would resolve to this method, which would call
  // itself endlessly.
  fy::EnableDisableImage(buttonHere, valueToSet);
}

}  // namespace fy::ShipDevelopment
