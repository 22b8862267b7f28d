/*
 * Keeps the coin balance and the multiplier level in step between fields, key-value store and
 * upgrade panels. Earning and spending both end in StoreAndShow, which clamps, stores and then
 * redraws the counter. Affordability is judged by the stored balance, and the buttons are checked
 * again on each Update. Start has to run before the texts can be filled, as it finds the UI
 * references and copies the panels.
 */
#include "core/CoinsManager.h"

#include <algorithm>
#include <climits>

#include "core/EnableDisableImage.h"
#include "core/MoneyManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace fy {

namespace {
using Panel = UIRefs::TaskSpecificUI;
}

void CoinsManager::Awake() { instance = this; }

void CoinsManager::Start() {
  uiRefs = UIRefs::Find();
  KeyValueStore& store = world().store();
  // The authored balance, raised to 0 if negative, serves as the default. The result is written
  // back at once because GetCoins reads the store, not the field.
  coins = store.GetIntInRange(coinsId, std::max(0, coins), 0, INT_MAX);
  store.SetInt(coinsId, coins);
  if (uiRefs) {
    taskSpecificUIs = uiRefs->taskSpecificUIs;
  } else {
    Log::Error("CoinsManager: the scene has no UIRefs; the coin counter and multiplier buttons stay blank");
  }
  // Missing widgets are reported once here; the methods that refresh the panels skip them
  // silently.
  for (const Panel& panel : taskSpecificUIs) {
    if (!panel.ButtonAt(Panel::kCoinButton) || !panel.TextAt(Panel::kCoinButtonLevelText) ||
        !panel.TextAt(Panel::kCoinButtonPriceText)) {
      Log::Error("CoinsManager: panel \"" + panel.taskName +
                 "\" lacks its coin multiplier button (allButtons[2]) or texts (normalTexts[2], [5])");
    }
  }
  LoadCoinsAmount(coins);
  CheckAvailability();
  LoadCoinsLevel();
}

void CoinsManager::Update() { CheckAvailability(); }

void CoinsManager::StoreAndShow(long long balance) {
  // The sum arrives in 64 bits, so it can be clamped before narrowing. 2,147,483,000 plus 500 x 3
  // ends at 2,147,483,647, and 300 minus 500 ends at 0.
  coins = static_cast<int>(std::clamp<long long>(balance, 0, INT_MAX));
  world().store().SetInt(coinsId, coins);
  LoadCoinsAmount(coins);
}

void CoinsManager::IncreaseCoins(int amountToIncrease) {
  StoreAndShow(static_cast<long long>(coins) + static_cast<long long>(amountToIncrease) * coinsLevel);
}

void CoinsManager::DecreaseCoins(int decreaseAmount) { StoreAndShow(static_cast<long long>(coins) - decreaseAmount); }

int CoinsManager::GetCoins() const { return world().store().GetInt(coinsId); }

int CoinsManager::StoredBalance(World& w) {
  const CoinsManager* wallet = instance.get();
  return w.store().GetInt(wallet ? wallet->coinsId : "Coin");
}

void CoinsManager::BuyBonus() {
  // The button is disabled at the top level only from the next frame's check, so two
  // presses in one frame would otherwise buy a level past the maximum.
  if (GetCoins() < coinsRequired || coinsLevel >= maxLevel) return;
  DecreaseCoins(coinsRequired);
  ++coinsLevel;
  // Must come before LoadCoinsLevel, which overwrites the field from the store: the other way
  // round, the level just paid for would be lost.
  SaveCoinsLevel();
  LoadCoinsLevel();
}

void CoinsManager::CheckAvailability() {
  const bool available = GetCoins() >= coinsRequired && coinsLevel < maxLevel;
  // The top level takes precedence when coins are short as well. ShowAvailability drops the reason
  // while the button is available.
  const char* why = coinsLevel >= maxLevel ? "at the top level" : "not enough coins";
  for (const Panel& panel : taskSpecificUIs) {
    Button* button = panel.ButtonAt(Panel::kCoinButton);
    if (!button) continue;
    ShowAvailability(*button, available, why);
  }
}

void CoinsManager::LoadCoinsAmount(int coinsHere) {
  if (!uiRefs || !uiRefs->coinsText) return;
  MoneyManager* money = MoneyManager::Instance();
  if (!money) {
    Log::Error("CoinsManager: the scene has no MoneyManager to format the coin counter");
    return;
  }
  // Above 16,777,216 a float cannot hold every whole number, so the counter may round; the stored
  // balance stays exact.
  uiRefs->coinsText->text = money->ChangeCurrency(static_cast<float>(coinsHere)) + "$";
}

void CoinsManager::LoadCoinsLevel() {
  KeyValueStore& store = world().store();
  // The upper bound is kept at 1 or more, so a maxLevel of 0 still gives a valid range.
  coinsLevel = store.GetIntInRange(coinsLevelId, 1, 1, std::max(1, maxLevel));
  store.SetInt(coinsLevelId, coinsLevel);
  const std::string price = std::to_string(coinsRequired) + "$";
  const std::string level = "Lvl: " + std::to_string(coinsLevel) + " / " + std::to_string(maxLevel);
  for (const Panel& panel : taskSpecificUIs) {
    if (Text* t = panel.TextAt(Panel::kCoinButtonPriceText)) t->text = price;
    if (Text* t = panel.TextAt(Panel::kCoinButtonLevelText)) t->text = level;
  }
}

void CoinsManager::SaveCoinsLevel() { world().store().SetInt(coinsLevelId, coinsLevel); }

void CoinsManager::SaveLevelProgress(int coinsHere) { world().store().SetInt(coinsId, coinsHere); }

void CoinsManager::Reset() {
  coins = 0;
  world().store().SetInt(coinsId, 0);
}

void CoinsManager::EnableDisableImage(Button& buttonHere, bool valueToSet) {
  // The `fy::` is needed: the bare name would find this method and call itself without end.
  fy::EnableDisableImage(buttonHere, valueToSet);
}

}  // namespace fy
