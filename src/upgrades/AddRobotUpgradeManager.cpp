/*
 * Sells robots for the car factory line and keeps the level, its labels and the stored value in
 * step. Start takes the panel and loads the level, Update refreshes the button, and BuyLevel runs
 * the whole purchase. The stored level is the source that LoadRobotLevel reads back, so a change
 * has to be stored before reloading. The price depends on the level, so SetCoinsRequired follows
 * each load.
 */
#include "upgrades/AddRobotUpgradeManager.h"

#include <algorithm>

#include "core/CoinsManager.h"
#include "core/EnableDisableImage.h"
#include "core/SceneInstance.h"
#include "core/UpgradePurchase.h"
#include "factory/CFGamePlay.h"
#include "factory/RoboticArmManager.h"
#include "factory/SpotReferences.h"
#include "feedback/AnalyticsManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace fy {

namespace {

using Panel = UIRefs::TaskSpecificUI;

}  // namespace

void AddRobotUpgradeManager::Awake() { instance = this; }

int AddRobotUpgradeManager::StoredLevel(World& world) {
  // Reads the stored number as it is, without the range limit that LoadRobotLevel applies.
  if (const AddRobotUpgradeManager* m = instance.get()) return world.store().GetInt(m->addRobotLevelId);
  Log::Error("AddRobotUpgradeManager: none in the scene; reading \"AddRobotLevel\"");
  return world.store().GetInt("AddRobotLevel");
}

void AddRobotUpgradeManager::Start() {
  uiRefs = UIRefs::Find();
  if (uiRefs && !uiRefs->taskSpecificUIs.empty())
    taskSpecificUI = uiRefs->taskSpecificUIs[UIRefs::kCarFactoryPanel];
  else
    Log::Error(
        "AddRobotUpgradeManager: the scene has no car factory panel in UIRefs; the add-robot button stays blank");
  LoadRobotLevel();
  SetCoinsRequired();
}

void AddRobotUpgradeManager::Update() { CheckAvailability(); }

const int* AddRobotUpgradeManager::CurrentPrice() {
  // The level counts from 0 and is itself the index: the first robot costs coinsRequired[0].
  return UpgradePurchase::PriceAt(
      coinsRequired, addRobotLevel, reportedPrice_,
      "AddRobotUpgradeManager: coinsRequired (add-robot level " + std::to_string(addRobotLevel) + ")");
}

void AddRobotUpgradeManager::LoadRobotLevel() {
  KeyValueStore& store = world().store();
  // The inner max keeps the upper bound from dropping below the lower one if maxLevel is negative.
  // The result is written back, so the store then agrees with the field.
  addRobotLevel = store.GetIntInRange(addRobotLevelId, 0, 0, std::max(0, maxLevel));
  store.SetInt(addRobotLevelId, addRobotLevel);
  if (CFGamePlay* line = CFGamePlay::instance.get()) line->addRobotLevel = addRobotLevel;
  // Players see levels from 1: with maxLevel 7, level 0 reads "Lvl: 1 / 8" and level 7 reads "Lvl:
  // 8 / 8".
  if (Text* t = taskSpecificUI.TextAt(Panel::kLevelButtonLevelText))
    t->text = "Lvl: " + std::to_string(addRobotLevel + 1) + " / " + std::to_string(maxLevel + 1);
}

void AddRobotUpgradeManager::SetCoinsRequired() {
  const int* price = CurrentPrice();
  // Without a price the label is emptied, so no old amount stays on show.
  if (Text* t = taskSpecificUI.TextAt(Panel::kLevelButtonPriceText)) t->text = price ? std::to_string(*price) : "";
}

void AddRobotUpgradeManager::CheckAvailability() {
  Button* button = taskSpecificUI.ButtonAt(Panel::kLevelButton);
  if (!button) return;
  // With maxLevel 7, level 6 can still buy and level 7 cannot.
  UpgradePurchase::Show(*button, world(), CurrentPrice(), addRobotLevel < maxLevel);
}

void AddRobotUpgradeManager::BuyLevel() {
  // Payment comes first and a refusal leaves everything unchanged. The price is looked up at the
  // old level: going from 2 to 3 costs coinsRequired[2].
  if (!UpgradePurchase::Pay(world(), CurrentPrice(), addRobotLevel < maxLevel)) return;
  ++addRobotLevel;
  AddRobot();
  // Must precede LoadRobotLevel, which overwrites the field from the store and would otherwise
  // undo the increment. The analytics call below reads the same stored value.
  world().store().SetInt(addRobotLevelId, addRobotLevel);
  LoadRobotLevel();
  SetCoinsRequired();
  AnalyticsManager::RobotsProgressionEvent(StoredLevel(world()));
}

void AddRobotUpgradeManager::AddRobot() {
  const CFGamePlay* line = SceneInstance<CFGamePlay>("AddRobotUpgradeManager: ", "CFGamePlay", " to place a robot on");
  if (!line) return;
  const auto& spots = line->spotReferences;
  for (size_t k = 0; k < spots.size(); ++k) {
    SpotReferences* spot = spots[k].get();
    // An objectIndex of -1 marks an empty spot; lost references are passed over.
    if (!spot || spot->objectIndex != -1) continue;
    Transform* robot = spot->robotsAtThisSpot.empty() ? nullptr : spot->robotsAtThisSpot[0].get();
    // The search ends at this spot and does not go on to a later one, so spots are filled strictly
    // in list order.
    if (!robot) {
      Log::Error("AddRobotUpgradeManager: spot \"" + spot->name() + "\" has no first-kind robot to place");
      return;
    }
    // The robot already exists in the scene and is only switched on. Index 0 is its place in
    // robotsAtThisSpot, and it is set before the spot is saved.
    robot->gameObject().SetActive(true);
    spot->objectIndex = 0;
    spot->SaveSpotObject();
    // An even spot has no partner yet: its robot welds both sides.
    if (k % 2 == 0)
      if (auto* arm = robot->gameObject().GetComponent<RoboticArmManager>())
        arm->welderType = RoboticArmManager::WelderType::both;
    // One call places one robot; without this return every empty spot would be filled.
    return;
  }
}

void AddRobotUpgradeManager::EnableDisableImage(Button& buttonHere, bool valueToSet) {
  // The fy:: prefix picks the free function; the bare name would find this method and call itself
  // without end.
  fy::EnableDisableImage(buttonHere, valueToSet);
}

}  // namespace fy
