/*
 * Sells crane levels and shows the current one on the panel and on the crane model. The level
 * lives in the store under craneLevelId, and craneLevel is the working copy, which LoadcraneLevel
 * brings into range and writes back. Start has to set maxLevel and the panel before loading, since
 * loading clamps by the one and writes its text to the other. From then on Update refreshes the
 * button, and BuyLevel pays, raises, stores and reloads.
 */
#include "shipyard/CraneUpgradeManager.h"

#include <algorithm>

#include "core/CoinsManager.h"
#include "core/EnableDisableImage.h"
#include "core/UpgradePurchase.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace fy::ShipDevelopment {

namespace {
using Panel = UIRefs::TaskSpecificUI;
}

void CraneUpgradeManager::Awake() { instance = this; }

void CraneUpgradeManager::Start() {
  maxLevel = static_cast<int>(allMaterials.size());
  uiRefs = UIRefs::Find();
  if (taskSpecificUI.allButtons.empty()) {
    if (uiRefs && uiRefs->taskSpecificUIs.size() > static_cast<size_t>(UIRefs::kShipPanel)) {
      taskSpecificUI = uiRefs->taskSpecificUIs[UIRefs::kShipPanel];
    } else {
      Log::Error("CraneUpgradeManager '" + name() + "': no panel of its own and no ship panel in UIRefs");
    }
  }
  LoadcraneLevel();
  SetCoinsToUnlock();
}

void CraneUpgradeManager::Update() { CheckAvailability(); }

// Update asks for the price again and again; reportedPrice_ keeps a missing entry from being
// logged each time.
const int* CraneUpgradeManager::Price() {
  return UpgradePurchase::PriceAt(
      coinsRequired, craneLevel, reportedPrice_,
      "CraneUpgradeManager '" + name() + "': coinsRequired (crane level " + std::to_string(craneLevel) + ")");
}

void CraneUpgradeManager::BuyLevel() {
  // With four materials the levels are 0 to 3: at level 2 the test is 3 < 4 and the purchase may
  // go on, at level 3 it is 4 < 4 and nothing is bought.
  if (!UpgradePurchase::Pay(world(), Price(), craneLevel + 1 < maxLevel)) return;
  ++craneLevel;
  Setcrane();
  // Must come before LoadcraneLevel, which reads the store and would otherwise bring back the old
  // level.
  world().store().SetInt(craneLevelId, craneLevel);
  LoadcraneLevel();
  SetCoinsToUnlock();
}

void CraneUpgradeManager::CheckAvailability() {
  Button* button = taskSpecificUI.ButtonAt(Panel::kLevelButton);
  if (!button) return;
  UpgradePurchase::Show(*button, world(), Price(), craneLevel + 1 < maxLevel);
}

void CraneUpgradeManager::Setcrane() {
  if (!crane) {
    Log::Error("CraneUpgradeManager '" + name() + "': no crane model to recolour");
    return;
  }
  if (craneLevel < 0 || static_cast<size_t>(craneLevel) >= allMaterials.size()) {
    Log::Error("CraneUpgradeManager '" + name() + "': no material for crane level " + std::to_string(craneLevel));
    return;
  }
  for (MeshRenderer* r : crane->GetComponentsInChildren<MeshRenderer>(false))
    r->SetSharedMaterial(allMaterials[static_cast<size_t>(craneLevel)]);
}

void CraneUpgradeManager::LoadcraneLevel() {
  KeyValueStore& store = world().store();
  // With no materials maxLevel is 0; the max() keeps the range at 0 to 0 instead of ending at -1.
  craneLevel = store.GetIntInRange(craneLevelId, craneLevel, 0, std::max(0, maxLevel - 1));
  store.SetInt(craneLevelId, craneLevel);
  Setcrane();
  if (Text* t = taskSpecificUI.TextAt(Panel::kLevelButtonLevelText))
    t->text = "Lvl: " + std::to_string(craneLevel + 1) + " / " + std::to_string(maxLevel);
}

void CraneUpgradeManager::SetCoinsToUnlock() {
  const int* price = Price();
  if (Text* t = taskSpecificUI.TextAt(Panel::kLevelButtonPriceText)) t->text = price ? std::to_string(*price) : "";
}

void CraneUpgradeManager::EnableDisableImage(Button& buttonHere, bool valueToSet) {
  // The fy:: is needed: the bare name would find this method and call it without end.
  fy::EnableDisableImage(buttonHere, valueToSet);
}

}  // namespace fy::ShipDevelopment
