/*
 * Runs the crusher yard from the saved levels to the visible scene. Awake loads the progress
 * first, then shows the open, buyable and locked crushers and applies models and belt speeds from
 * it. Purchases take a similar path: the price is checked and paid, the level or unlockedCrushers
 * goes up, the new value is stored, and a refresh brings the scene into line. The panel works on
 * currentCrusherID, which OpenCrusherPanel sets and both Update and the button handlers read.
 * Entries of allCrushers are addressed by index, and unlockedCrushers doubles as the index of the
 * next one for sale.
 */
#include "logistics/CrusherSceneManager.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "core/CoinsManager.h"
#include "core/EnableDisableImage.h"
#include "core/InGameUIManager.h"
#include "core/MoneyManager.h"
#include "core/TutorialEvents.h"
#include "core/UpgradePurchase.h"
#include "feedback/AnalyticsManager.h"
#include "feedback/FXManager.h"
#include "logistics/LinearConveyor.h"
#include "logistics/ScrapMachine.h"
#include "logistics/TruckLoader.h"
#include "platform/camera/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/core/RecordSink.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/store/KeyValueStore.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/WorldText.h"

namespace fy {

namespace {

/// The stored value of `key` within [min, max]; `fallback` is stored when it is missing.
int LoadOrStore(KeyValueStore& store, const std::string& key, int fallback, int min, int max) {
  const int value = store.GetIntInRange(key, fallback, min, max);
  store.SetInt(key, value);
  return value;
}

int Truncate(float price) {
  // Truncation toward zero, saturated so that an absurd authored price cannot overflow.
  if (!(price == price)) return 0;
  // The largest int rounds up to 2147483648 as a float, so >= is needed: a price of exactly that
  // value would overflow the cast below.
  if (price >= static_cast<float>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  if (price <= static_cast<float>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  return static_cast<int>(price);
}

}  // namespace

void CrusherSceneManager::Awake() {
  // Deliberately not Singleton::Awake: the manager is found by the scene search.
  uiRefs = UIRefs::Find();
  if (uiRefs && static_cast<int>(uiRefs->taskSpecificUIs.size()) > UIRefs::kCrusherPanel)
    taskSpecificUI = uiRefs->taskSpecificUIs[UIRefs::kCrusherPanel];
  else
    Log::Error("CrusherSceneManager: the scene has no UIRefs with a crusher panel");
  LoadLevels();
  EnableAllUnlockedCrushers();
  MoneyManager* money = MoneyManager::Instance();
  for (const Crusher& c : allCrushers) {
    if (!c.crusherPricetxt) continue;
    if (money) c.crusherPricetxt->text = money->ChangeCurrency(static_cast<double>(c.crusherPrice));
  }
  if (!money) Log::Error("CrusherSceneManager: the scene has no MoneyManager for the price signs");
  if (InGameUIManager* ui = InGameUIManager::Instance(); ui && !ui->upgradePanels.empty())
    crusherPanel = ui->upgradePanels[0];
  else
    Log::Error("CrusherSceneManager: the scene has no InGameUIManager with upgrade panels");
  UpdateCrushers();
  UpdateConveyorSpeed();
}

void CrusherSceneManager::LoadLevels() {
  KeyValueStore& store = world().store();
  // Every crusher the yard has may be unlocked; the first always is.
  const int crushers = std::max(1, static_cast<int>(allCrushers.size()));
  // Levels count from 0, so the highest one accepted is the number of levels minus one: 3 for
  // maxCrusherLevel 4, 19 for maxSpeedLevel 20.
  const int topLevel = std::max(0, maxCrusherLevel - 1), topSpeed = std::max(0, maxSpeedLevel - 1);
  unlockedCrushers = LoadOrStore(store, "UnlockedCrushers", 1, 1, crushers);
  for (Crusher& c : allCrushers) {
    c.crusherLevel = LoadOrStore(store, "CrusherLevel" + c.crusherId, 0, 0, topLevel);
    c.crusherSpeedLevel = LoadOrStore(store, "CrusherSpeedLevel" + c.crusherId, 0, 0, topSpeed);
    c.crusherIncomeLevel = static_cast<float>(LoadOrStore(store, "CrusherIncomeLevel" + c.crusherId, 0, 0, topLevel));
  }
}

void CrusherSceneManager::Update() {
  if (!ValidCrusher(currentCrusherID)) return;
  const Crusher& c = allCrushers[static_cast<size_t>(currentCrusherID)];
  // The price of reaching level L is entry L, so the next level is priced at level + 1. That entry
  // is read even at the top: speed level 19 reads entry 20.
  if (Button* speed = taskSpecificUI.ButtonAt(UIRefs::TaskSpecificUI::kSpeedButton))
    CheckAvailability(*speed, PriceAt(c.crusherSpeedLevel + 1), c.crusherSpeedLevel, maxSpeedLevel - 1);
  if (Button* level = taskSpecificUI.ButtonAt(UIRefs::TaskSpecificUI::kLevelButton))
    CheckAvailability(*level, PriceAt(c.crusherLevel + 1), c.crusherLevel, maxCrusherLevel - 1);
}

// Tests only that the record exists, not that the crusher is open.
bool CrusherSceneManager::ValidCrusher(int index) const {
  return index >= 0 && index < static_cast<int>(allCrushers.size());
}

int CrusherSceneManager::PriceAt(int level) const {
  if (level < 0 || level >= static_cast<int>(crusherUpgradePrices.size())) {
    // Read every frame for the panel: say it once per world.
    static const World* reported = nullptr;
    if (reported != &world()) {
      reported = &world();
      Log::Error("CrusherSceneManager: crusherUpgradePrices has no entry " + std::to_string(level) +
                 " (it needs maxSpeedLevel + 1 entries)");
    }
    // A missing price becomes the largest int, so CheckAvailability finds the upgrade unaffordable
    // for any smaller balance instead of giving it away.
    return std::numeric_limits<int>::max();
  }
  return Truncate(crusherUpgradePrices[static_cast<size_t>(level)]);
}

std::string CrusherSceneManager::LevelText(int level, int max) {
  return "Lvl : " + std::to_string(level + 1) + " / " + std::to_string(max);
}

std::string CrusherSceneManager::PriceText(float price) {
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, price, std::chars_format::fixed);
  if (res.ec != std::errc()) return "0";
  return std::string(buf, res.ptr);
}

void CrusherSceneManager::OpenCrusherPanel(int panelId) {
  if (!ValidCrusher(panelId)) return;
  UpdatePanelTexts(panelId);
  if (panelId >= 0 && panelId <= 5) {
    currentCrusherID = panelId;
    if (crusherPanel) crusherPanel->SetActive(true);
  }
}

void CrusherSceneManager::UpdatePanelTexts(int panelNo) {
  if (!ValidCrusher(panelNo)) return;
  const Crusher& c = allCrushers[static_cast<size_t>(panelNo)];
  // Unlike PriceAt, a level past the table reads "-" and logs nothing, as at the top level there
  // may be no next price.
  auto price = [&](int level) {
    if (level < 0 || level >= static_cast<int>(crusherUpgradePrices.size())) return std::string("-");
    return PriceText(crusherUpgradePrices[static_cast<size_t>(level)]);
  };
  if (crusherVersionLevelTxt) crusherVersionLevelTxt->text = LevelText(c.crusherLevel, maxCrusherLevel);
  if (crusherVesionLevelPriceTxt) crusherVesionLevelPriceTxt->text = price(c.crusherLevel + 1);
  if (crusherSpeedLevelTxt) crusherSpeedLevelTxt->text = LevelText(c.crusherSpeedLevel, maxSpeedLevel);
  if (crusherSpeedLevelPriceTxt) crusherSpeedLevelPriceTxt->text = price(c.crusherSpeedLevel + 1);
}

void CrusherSceneManager::CheckAvailability(Button& buttonToEnableDisable, int priceToUpgrade, int levelHere,
                                            int maxLevel) {
  const int balance = CoinsManager::instance ? CoinsManager::instance->GetCoins() : 0;
  // maxLevel is the top level's index here, not the number of levels: with 4 crusher levels Update
  // passes 3, and at level 3 the test 3 < 3 makes the upgrade unavailable whatever the balance.
  // Without a CoinsManager the balance counts as 0.
  const bool available = balance >= priceToUpgrade && levelHere < maxLevel;
  ShowAvailability(buttonToEnableDisable, available, levelHere >= maxLevel ? "at the top level" : "not enough coins");
}

void CrusherSceneManager::EnableDisableImage(Button& buttonHere, bool valueToSet) {
  // The fy:: prefix is required: the member hides the free function of the same name, and without
  // it this would call itself without end.
  fy::EnableDisableImage(buttonHere, valueToSet);
}

// Both upgrade buttons come through here, and whichever is pressed first uses up the flag, even if
// the purchase is then refused.
void CrusherSceneManager::CheckTutorial() {
  if (clickedFirst) return;
  clickedFirst = true;
  if (TutorialEvents* tutorial = TutorialEvents::Live()) tutorial->Reach(TutorialState::crusherUpdated);
}

void CrusherSceneManager::CrusherUpgradeButton() {
  CheckTutorial();
  UpgradeCrusherLevel(currentCrusherID);
  // UpgradeCrusherLevel rewrites only the level text; this also moves the price on to the next
  // level.
  UpdatePanelTexts(currentCrusherID);
}

void CrusherSceneManager::CrusherSpeedUpgradeButton() {
  CheckTutorial();
  UpgradeCrusherSpeedLevel(currentCrusherID);
  UpdatePanelTexts(currentCrusherID);
}

void CrusherSceneManager::UpgradeCrusherLevel(int CrusherNO) {
  if (!ValidCrusher(CrusherNO)) return;
  Crusher& c = allCrushers[static_cast<size_t>(CrusherNO)];
  // The panel's button is only re-checked next frame: a second press in the same frame must
  // not buy a level the balance no longer covers.
  const bool belowTop = c.crusherLevel < maxCrusherLevel - 1;
  // At the top no price is looked up, and Pay receives belowTop as false. Otherwise, at level 1 of
  // 4, 1 < 3 holds and entry 2 is the price.
  const int price = belowTop ? PriceAt(c.crusherLevel + 1) : 0;
  if (UpgradePurchase::Pay(world(), &price, belowTop)) {
    ++c.crusherLevel;
    if (crusherVersionLevelTxt) crusherVersionLevelTxt->text = LevelText(c.crusherLevel, maxCrusherLevel);
    // Stored under the key LoadLevels reads, so the level paid for is found again at the next
    // start.
    world().store().SetInt("CrusherLevel" + c.crusherId, c.crusherLevel);
    if (c.crusher) {
      if (auto* machine = c.crusher->GetComponent<ScrapMachine>()) machine->PlayUpgradeParticles();
    }
  }
  UpdateCrushers();
}

void CrusherSceneManager::UpgradeCrusherSpeedLevel(int CrusherNO) {
  if (!ValidCrusher(CrusherNO)) return;
  Crusher& c = allCrushers[static_cast<size_t>(CrusherNO)];
  const bool belowTop = c.crusherSpeedLevel < maxSpeedLevel - 1;
  const int price = belowTop ? PriceAt(c.crusherSpeedLevel + 1) : 0;
  if (UpgradePurchase::Pay(world(), &price, belowTop)) {
    ++c.crusherSpeedLevel;
    if (crusherSpeedLevelTxt) crusherSpeedLevelTxt->text = LevelText(c.crusherSpeedLevel, maxSpeedLevel);
    world().store().SetInt("CrusherSpeedLevel" + c.crusherId, c.crusherSpeedLevel);
    if (c.crusher) {
      if (auto* machine = c.crusher->GetComponent<ScrapMachine>()) machine->PlayUpgradeParticles();
    }
  }
  UpdateConveyorSpeed();
}

void CrusherSceneManager::UpdateCrushers() {
  for (int k = 0; k < unlockedCrushers && k < static_cast<int>(allCrushers.size()); ++k) {
    const Crusher& c = allCrushers[static_cast<size_t>(k)];
    // Each model is set, not just the new one, so the previous level's model is hidden. A level
    // without a model of its own hides them all.
    for (size_t j = 0; j < c.crusherLevels.size(); ++j)
      SetShown(c.crusherLevels[j], static_cast<int>(j) == c.crusherLevel);
  }
}

void CrusherSceneManager::UpdateConveyorSpeed() {
  for (int k = 0; k < unlockedCrushers && k < static_cast<int>(allCrushers.size()); ++k) {
    const Crusher& c = allCrushers[static_cast<size_t>(k)];
    // Speed level 15 gives f = 1 + 15 / 30 = 1.5, so belts run at 1.5 times crusherSpeed and the
    // machine gets 3 x 1.5 = 4.5. Both are set from the base values, so repeated calls do not add
    // up.
    const float f = 1.0f + static_cast<float>(c.crusherSpeedLevel) / kSpeedLevelsPerStep;
    for (const Ref<LinearConveyor>& belt : c.Conveyors)
      if (belt) belt->speed = crusherSpeed * f;
    if (c.crusher) {
      if (auto* machine = c.crusher->GetComponent<ScrapMachine>()) machine->speedFactor = kSpawnFactor * f;
    }
  }
}

void CrusherSceneManager::SetShown(const Ref<GameObject>& obj, bool shown) {
  if (obj) obj->SetActive(shown);
}

void CrusherSceneManager::EnableAllUnlockedCrushers() {
  // With unlockedCrushers at 2, entries 0 and 1 are open, entry 2 shows its buy spot and the later
  // ones their locked marker. The crusher object of an entry not yet open is left in the state it
  // has.
  for (int k = 0; k < static_cast<int>(allCrushers.size()); ++k) {
    const Crusher& c = allCrushers[static_cast<size_t>(k)];
    if (k < unlockedCrushers) {
      SetShown(c.crusher, true);
      SetShown(c.buySpot, false);
      SetShown(c.lockedImage, false);
    } else if (k == unlockedCrushers) {
      SetShown(c.buySpot, true);
      SetShown(c.lockedImage, false);
    } else {
      SetShown(c.lockedImage, true);
      SetShown(c.buySpot, false);
    }
  }
  DisableTriggers();
}

void CrusherSceneManager::DisableTriggers() {
  // With 3 open crushers the bound is 1, so the loaders of entries 0 and 1 go off and entry 2
  // keeps its own; with 1 open the bound is -1 and nothing happens.
  for (int k = 0; k <= unlockedCrushers - 2 && k < static_cast<int>(allCrushers.size()); ++k) {
    const Crusher& c = allCrushers[static_cast<size_t>(k)];
    if (!c.crusher) continue;
    if (auto* loader = c.crusher->GetComponentInChildren<TruckLoader>()) loader->gameObject().SetActive(false);
  }
}

void CrusherSceneManager::UnlockCrusher() {
  // The buy spot stays tappable for the second until the refresh: with every crusher bought
  // there is no next record to sell.
  if (!ValidCrusher(unlockedCrushers)) return;
  const Crusher& next = allCrushers[static_cast<size_t>(unlockedCrushers)];
  CoinsManager* wallet = CoinsManager::instance.get();
  const TutorialEvents* tutorial = TutorialEvents::Live();
  // Without a live tutorial this is false and the purchase is refused, just as at any step other
  // than these two.
  const bool tutorialAllows =
      tutorial && (tutorial->step() == TutorialState::factoryUpdated || tutorial->step() == TutorialState::tutorialEnd);
  const int price = Truncate(next.crusherPrice);
  if (wallet && wallet->GetCoins() >= price && tutorialAllows) {
    if (FXManager* fx = FXManager::instance.get(); fx && next.crusher)
      fx->TransferFromUIToWorld(next.crusher->transform().position() + Vec3(-2, 0, 3));
    wallet->DecreaseCoins(price);
    // Runs before the count goes up, so the first purchase, with one crusher open, passes 0.
    if (FXManager* fx = FXManager::instance.get()) fx->PlayCrusherUnlockPart(unlockedCrushers - 1);
    Ref<CrusherSceneManager> self(this);
    world().module<Tweens>().DelayedCall(
        0.7f,
        [self] {
          if (self) self->ShakeCamera();
        },
        Ref<Object>(this));
    AnalyticsManager::CrusherUnlockEvent();
    // The count moves at once while the scene follows a second later, so a tap in between is
    // already priced as the next entry.
    ++unlockedCrushers;
    world().store().SetInt("UnlockedCrushers", unlockedCrushers);
    Invoke("EnableAllUnlockedCrushers", 1.0, &CrusherSceneManager::EnableAllUnlockedCrushers);
    return;
  }
  // Also reached when only the tutorial stands in the way; the record tells the two cases apart,
  // the message on screen does not.
  if (RecordSink* r = world().records())
    r->Report("refused", {{"target", "crusher " + next.crusherId},
                          {"why", tutorialAllows ? "not enough coins" : "tutorial not there yet"},
                          {"price", price},
                          {"coins", wallet ? wallet->GetCoins() : 0}});
  if (InGameUIManager* ui = InGameUIManager::Instance()) ui->ShowNotEnoughText();
}

void CrusherSceneManager::ShakeCamera() {
  if (Camera* cam = Camera::main())
    world().module<Tweens>().ShakePosition(cam->transform(), 0.5f, 3.0f, 10, 90, false, true);
}

}  // namespace fy
