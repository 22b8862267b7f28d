/*
 * Sells speed levels for the car factory and turns the level into the line's base speed. Start
 * loads the level and fills the labels, Update refreshes the button, and BuyLevel pays, raises the
 * level, passes it to the arms, stores it and reloads. Loading also sets the line's speed, so a
 * purchase takes effect through the same path as a start. The price label depends on the level and
 * is written after each load.
 */
#include "upgrades/RobotUpgradeManager.h"

#include <algorithm>

#include "core/CoinsManager.h"
#include "core/EnableDisableImage.h"
#include "core/SceneInstance.h"
#include "core/UpgradePurchase.h"
#include "factory/CFGamePlay.h"
#include "factory/RoboticArmManager.h"
#include "feedback/AnalyticsManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace fy {

namespace {

using Panel = UIRefs::TaskSpecificUI;

}  // namespace

void RobotUpgradeManager::Awake() { instance = this; }

int RobotUpgradeManager::StoredLevel(World& world) {
  // Goes to the store, not to the robotLevel field, so a raised level shows here only once it is
  // stored.
  if (const RobotUpgradeManager* m = instance.get()) return world.store().GetInt(m->robotLevelId);
  Log::Error("RobotUpgradeManager: none in the scene; reading \"RobotLevel\"");
  return world.store().GetInt("RobotLevel");
}

void RobotUpgradeManager::Start() {
  uiRefs = UIRefs::Find();
  if (uiRefs && !uiRefs->taskSpecificUIs.empty())
    taskSpecificUI = uiRefs->taskSpecificUIs[UIRefs::kCarFactoryPanel];
  else
    Log::Error("RobotUpgradeManager: the scene has no car factory panel in UIRefs; the speed button stays blank");
  LoadRobotLevel();
  SetCoinsToUnlock();
}

void RobotUpgradeManager::Update() { CheckAvailability(); }

const int* RobotUpgradeManager::CurrentPrice() {
  return UpgradePurchase::PriceAt(
      coinsRequired, robotLevel - 1, reportedPrice_,
      "RobotUpgradeManager: coinsRequired (speed level " + std::to_string(robotLevel) + ")");
}

void RobotUpgradeManager::LoadRobotLevel() {
  KeyValueStore& store = world().store();
  // With maxLevel 100 the level is held to 1 through 99; the inner max keeps the range valid when
  // maxLevel is below 2.
  robotLevel = store.GetIntInRange(robotLevelId, 1, 1, std::max(1, maxLevel - 1));
  store.SetInt(robotLevelId, robotLevel);
  speedScale = incrementFactor * static_cast<float>(robotLevel);
  // With a factor of 0.5, level 1 gives 0.5 and is raised to 1, level 2 gives exactly 1, and level
  // 3 gives 1.5. The upper bound would be 50, while level 99 gives 49.5.
  if (speedScale < 1)
    speedScale = 1;
  else if (speedScale > incrementFactor * static_cast<float>(maxLevel))
    speedScale = incrementFactor * static_cast<float>(maxLevel);
  if (CFGamePlay* line = SceneInstance<CFGamePlay>("RobotUpgradeManager: ", "CFGamePlay", " to give its base speed"))
    line->startSpeed = speedScale;
  if (Text* t = taskSpecificUI.TextAt(Panel::kSpeedButtonLevelText))
    t->text = "Lvl: " + std::to_string(robotLevel) + " / " + std::to_string(maxLevel - 1);
}

void RobotUpgradeManager::SetCoinsToUnlock() {
  const int* price = CurrentPrice();
  if (Text* t = taskSpecificUI.TextAt(Panel::kSpeedButtonPriceText)) t->text = price ? std::to_string(*price) : "";
}

void RobotUpgradeManager::CheckAvailability() {
  Button* button = taskSpecificUI.ButtonAt(Panel::kSpeedButton);
  if (!button) return;
  // The last purchase is from level 98 to 99 when maxLevel is 100; BuyLevel applies the same test.
  UpgradePurchase::Show(*button, world(), CurrentPrice(), robotLevel < maxLevel - 1);
}

void RobotUpgradeManager::BuyLevel() {
  if (!UpgradePurchase::Pay(world(), CurrentPrice(), robotLevel < maxLevel - 1)) return;
  // AddSpeed reads the field, so the increment comes first. The store is written before
  // LoadRobotLevel, which replaces the field with the stored value.
  ++robotLevel;
  AddSpeed();
  world().store().SetInt(robotLevelId, robotLevel);
  LoadRobotLevel();
  SetCoinsToUnlock();
  AnalyticsManager::SpeedProgressionEvent(StoredLevel(world()));
}

void RobotUpgradeManager::AddSpeed() {
  // The arms receive the raw level, not speedScale. LoadRobotLevel updates the line but not the
  // arms, so a purchase needs both calls.
  for (RoboticArmManager* arm : world().FindObjectsOfType<RoboticArmManager>(true))
    arm->robotLevel = static_cast<float>(robotLevel);
}

void RobotUpgradeManager::EnableDisableImage(Button& buttonHere, bool valueToSet) {
  // Qualified with fy:: because the unqualified name would resolve to this member and recurse.
  fy::EnableDisableImage(buttonHere, valueToSet);
}

}  // namespace fy
