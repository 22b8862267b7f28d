/*
 * Runs a building that is bought once, takes fuel from trucks and turns it into money. Start loads
 * the saved levels and fills the panel; from then on Update refreshes the buttons and the smoke
 * and starts the two long sequences, one paying and burning fuel, one popping up dollar signs.
 * Deliveries raise numberOfResources and the cycle lowers it, and that stock decides what is
 * shown. The flags powerHouseStarted and dollarSignsShown keep a sequence from being started
 * twice, so every way out of a sequence has to clear its flag. The purchase and both levels live
 * in the store; the fuel does not.
 */
#include "powerhouse/PHManager.h"

#include <algorithm>

#include "core/CoinsManager.h"
#include "core/EnableDisableImage.h"
#include "core/GameManager.h"
#include "core/InGameUIManager.h"
#include "core/LinePayout.h"
#include "core/LockedAreaPurchase.h"
#include "core/MoneyManager.h"
#include "core/UpgradePurchase.h"
#include "feedback/AnalyticsManager.h"
#include "feedback/FXManager.h"
#include "logistics/TransportTruck.h"
#include "logistics/TruckUnloading.h"
#include "platform/camera/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/core/RecordSink.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/store/KeyValueStore.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/WorldText.h"

namespace fy {

namespace {

using Panel = UIRefs::TaskSpecificUI;

constexpr float kTapWindow = 0.5f;
constexpr double kUnlockDelay = 0.7;
constexpr double kSmokeOffDelay = 1;
constexpr double kDollarGap = 0.35;
constexpr float kDollarRise = 7;
constexpr float kDollarSeconds = 1.5f;
// Height the purchase coins fly to, used in place of the area's own y.
constexpr float kPurchaseCoinHeight = 11;

}  // namespace

void PHManager::Start() {
  startConsumptionTime = consumptionTime;
  uiRefs = UIRefs::Find();
  // A missing panel is logged but does not stop Start: the purchase, the levels and the fuel work
  // without it.
  if (uiRefs && uiRefs->taskSpecificUIs.size() > static_cast<size_t>(UIRefs::kPowerHousePanel)) {
    taskSpecificUI = uiRefs->taskSpecificUIs[UIRefs::kPowerHousePanel];
  } else {
    Log::Error("PHManager '" + name() + "': the scene's UIRefs has no power house panel (taskSpecificUIs[3])");
  }
  if (coinsToUnlockText) {
    MoneyManager* money = MoneyManager::Instance();
    coinsToUnlockText->text = money ? money->ChangeCurrency(static_cast<float>(coinsToUnlockArea)) : "";
  }
  CheckAndUnlock();
  UpdateRemaining();
  // The level has to be loaded before UnlockChimney, which shows models and text from
  // chimneyLevel.
  SetChimneyLevel();
  UnlockChimney();
  SetSpeed();
}

void PHManager::Update() {
  // The last step may take the value a little below zero, which is why the release handler tests
  // for zero or less.
  if (clickTime > 0) clickTime -= Time::deltaTime();
  // Chimney levels count from 0, hence the + 1: with maxChimneyLevel 4, level 2 gives 3 < 4 and
  // can still be raised, level 3 gives 4 < 4 and cannot. Speed levels count from 1 and are
  // compared as they are.
  CheckAvailability(taskSpecificUI.ButtonAt(Panel::kLevelButton),
                    PriceAt(coinsToUnlockChimney, chimneyLevel, "coinsToUnlockChimney"), chimneyLevel + 1,
                    maxChimneyLevel);
  CheckAvailability(taskSpecificUI.ButtonAt(Panel::kSpeedButton),
                    PriceAt(coinsToUpgradeSpeed, speedLevel, "coinsToUpgradeSpeed"), speedLevel, maxSpeedLevel);
  UpdateChimneyParticles();
  CheckAndStartPowerHouse();
}

void PHManager::OnDisable() {
  powerHouseStarted = false;
  dollarSignsShown = false;
}

// The result may be null, and callers must allow for it: the price texts then go blank and the
// buttons count the price as unaffordable. Both price lists share the one reportedPrice_ flag.
const int* PHManager::PriceAt(const std::vector<int>& list, int index, const char* listName) {
  return UpgradePurchase::PriceAt(list, index, reportedPrice_, "PHManager '" + name() + "': " + listName);
}

void PHManager::CheckAvailability(Button* buttonToEnableDisable, const int* coinsToCheck, int levelHere,
                                  int levelToCheck) {
  if (!buttonToEnableDisable) return;
  UpgradePurchase::Show(*buttonToEnableDisable, world(), coinsToCheck, levelHere < levelToCheck);
}

void PHManager::EnableDisableImage(Button& buttonHere, bool valueToSet) {
  // The fy:: is needed: without it the name would find this method and call itself for ever.
  fy::EnableDisableImage(buttonHere, valueToSet);
}

// Purchase of the locked power house ---------------------------------------------------

void PHManager::OnPointerPressed() { clickTime += kTapWindow; }

// A press adds 0.5 s to clickTime and Update runs it down, so a release 0.3 s after a single press
// counts as a tap and one after 0.6 s does not. Further presses add to whatever is left.
void PHManager::OnPointerReleased() {
  if (Bought() || clickTime <= 0) return;
  if (world().input().pointerReleaseCancelled()) return;  // dragged, or let go outside the window
  std::optional<Vec3> coinsTo;
  if (areaToUnlock) {
    const Vec3 area = areaToUnlock->transform().position();
    coinsTo = Vec3(area.x, kPurchaseCoinHeight, area.z);
  }
  // On a refusal no unlock is scheduled and the tap window simply runs out.
  if (!LockedAreaPurchase::TryBuy(world(), areaKey, coinsToUnlockArea, coinsTo, coinsToUnlockText.get())) return;
  clickTime = 0;
  // The bought look follows 0.7 s later on the real clock. Until then areaToUnlock is still
  // inactive, which also holds back the first cycle.
  Invoke("UnlockAfterPurchase", kUnlockDelay, &PHManager::UnlockAfterPurchase, Clock::Real);
}

// The event is sent here and not in CheckAndUnlock, because Start calls that too and a purchase
// loaded from the store must not be reported as new.
void PHManager::UnlockAfterPurchase() {
  AnalyticsManager::PowerHouseUnlockEvent();
  CheckAndUnlock();
}

bool PHManager::Bought() const { return world().store().HasKey(areaKey); }

// Serves both a fresh purchase and a scene that starts with the key already stored. Without the
// key it changes nothing.
void PHManager::CheckAndUnlock() {
  if (!world().store().HasKey(areaKey)) return;
  if (FXManager* fx = FXManager::instance.get()) fx->PlayPowerhouseUnlockPart();
  LockedAreaPurchase::ShakeCamera(world());
  if (areaToUnlock) areaToUnlock->SetActive(true);
  LockedAreaPurchase::HideSign(coinsToUnlockText.get(), "PHManager '" + name() + "': ");
}

// Delivery -------------------------------------------------------------------------------

void PHManager::OnTriggerEnter(Collider& other) {
  // A locked power house takes nothing in: its truck drives on loaded.
  if (!Bought()) return;
  TransportTruck* truck = TruckUnloading::Accept(*this, gameObject().GetComponent<BoxCollider>(), other,
                                                 TransportTruck::TruckType::powerHouseDeliever);
  if (!truck) return;
  // The block count is taken at entry, and the truck is held by Ref because the unloading runs on
  // over later frames, in which the truck may be destroyed.
  StartSequence(AddResource(truck->currentStackVal, Ref<TransportTruck>(truck)), "AddResource");
}

void PHManager::ResetCollider() {
  if (BoxCollider* box = gameObject().GetComponent<BoxCollider>()) box->SetEnabled(true);
}

Sequence PHManager::AddResource(int numberOfStacks, Ref<TransportTruck> transport) {
  // Turns blocks into fuel and returns the units gained. Blocks short of a unit are carried over
  // to the next call: with 3 blocks a unit, 2 left over and 5 arriving, the total is 7, which
  // gives 2 units and leaves 1.
  TruckUnloading::BookFn book = [this](int blocks) {
    // Guards the division below against zero. The value is corrected for good, so the error is
    // logged once and not for every booking.
    if (minScrapToCount < 1) {
      Log::Error("PHManager '" + name() + "': minScrapToCount is " + std::to_string(minScrapToCount) +
                 "; counting every block as a unit of fuel");
      minScrapToCount = 1;
    }
    const int total = currentScrapCount + blocks;
    numberOfResources += total / minScrapToCount;
    currentScrapCount = total % minScrapToCount;
    return total / minScrapToCount;
  };
  TruckUnloading::CompleteFn done = [this] { UpdateRemaining(); };
  co_await TruckUnloading::Unload(std::move(transport), numberOfStacks, loadingPosition, std::move(book),
                                  std::move(done));
}

Sequence PHManager::EnableDisableTruck(Ref<TransportTruck> transport, float waitTime) {
  // The sequence does not wait itself: it hands the time to the truck and ends at once.
  if (transport) transport->HaltFor(waitTime);
  co_return;
}

void PHManager::UpdateRemaining() {
  if (remainingResourcesText) remainingResourcesText->text = std::to_string(numberOfResources);
}

// Levels and texts -----------------------------------------------------------------------

void PHManager::SetChimneyLevel() {
  KeyValueStore& store = world().store();
  // With maxChimneyLevel 4 the highest level is 3. The max keeps the upper end from falling below
  // 0 when no chimney levels are set.
  chimneyLevel = store.GetIntInRange(chimneyUpgradeKey, 0, 0, std::max(0, maxChimneyLevel - 1));
  ChimneyCoinsToUnlock();
}

void PHManager::ChimneyCoinsToUnlock() {
  const int* price = PriceAt(coinsToUnlockChimney, chimneyLevel, "coinsToUnlockChimney");
  if (Text* t = taskSpecificUI.TextAt(Panel::kLevelButtonPriceText))
    t->text = price ? std::to_string(*price) + "$" : "";
}

void PHManager::UnlockChimney() {
  // Only shows models and hides none, so it can be run again after each purchase. The loop also
  // stops at the end of the list when there are fewer models than levels, and empty entries are
  // skipped.
  for (int k = 0; k <= chimneyLevel && static_cast<size_t>(k) < allChimnies.size(); ++k)
    if (const Ref<GameObject>& c = allChimnies[static_cast<size_t>(k)]) c->SetActive(true);
  if (Text* t = taskSpecificUI.TextAt(Panel::kLevelButtonLevelText))
    t->text = "Lvl : " + std::to_string(chimneyLevel + 1) + " / " + std::to_string(maxChimneyLevel);
}

void PHManager::SetSpeed() {
  KeyValueStore& store = world().store();
  // Speed starts at 1, and the max keeps the range valid when maxSpeedLevel is set below that.
  speedLevel = store.GetIntInRange(speedUpgradeKey, 1, 1, std::max(1, maxSpeedLevel));
  SetSpeedCoinsToUpgrade();
  SetSpeedUI();
}

void PHManager::SetSpeedUI() {
  if (Text* t = taskSpecificUI.TextAt(Panel::kSpeedButtonLevelText))
    t->text = "Lvl : " + std::to_string(speedLevel) + " / " + std::to_string(maxSpeedLevel);
}

void PHManager::SetSpeedCoinsToUpgrade() {
  const int* price = PriceAt(coinsToUpgradeSpeed, speedLevel, "coinsToUpgradeSpeed");
  if (Text* t = taskSpecificUI.TextAt(Panel::kSpeedButtonPriceText))
    t->text = price ? std::to_string(*price) + "$" : "";
}

// The price is looked up before the level rises, so going from level 0 to 1 pays entry 0. The
// texts are refreshed after it, since they read the new level. Income follows from the next cycle,
// which looks up its bonus by chimneyLevel.
void PHManager::BuyLevel() {
  const int* price = PriceAt(coinsToUnlockChimney, chimneyLevel, "coinsToUnlockChimney");
  if (!UpgradePurchase::Pay(world(), price, chimneyLevel + 1 < maxChimneyLevel)) return;
  ++chimneyLevel;
  world().store().SetInt(chimneyUpgradeKey, chimneyLevel);
  UnlockChimney();
  ChimneyCoinsToUnlock();
}

void PHManager::BuySpeedLevel() {
  // The first purchase is made at level 1 and so asks for entry 1 of the list.
  const int* price = PriceAt(coinsToUpgradeSpeed, speedLevel, "coinsToUpgradeSpeed");
  if (!UpgradePurchase::Pay(world(), price, speedLevel < maxSpeedLevel)) return;
  // A cycle already waiting keeps its length; the new level counts from the next one.
  ++speedLevel;
  world().store().SetInt(speedUpgradeKey, speedLevel);
  SetSpeedUI();
  SetSpeedCoinsToUpgrade();
}

// Running --------------------------------------------------------------------------------

void PHManager::EnableDisablePowerLines(bool valueToSet) {
  for (const Ref<GameObject>& line : powerLines)
    if (line) line->SetActive(valueToSet);
}

void PHManager::EnableDisableParticles(bool valueToSet) {
  for (const Ref<GameObject>& smoke : chimneyParticles)
    if (smoke) smoke->SetActive(valueToSet);
}

void PHManager::DisplayAngrySigns(bool valueToSet) {
  for (const Ref<Transform>& sign : angrySigns)
    if (sign) sign->gameObject().SetActive(valueToSet);
}

void PHManager::UpdateChimneyParticles() {
  if (numberOfResources > 0)
    EnableDisableParticles(true);
  else
    Invoke("HideSmokeIfStillEmpty", kSmokeOffDelay, &PHManager::HideSmokeIfStillEmpty, Clock::Real);
}

void PHManager::HideSmokeIfStillEmpty() {
  // The stock is tested again because fuel may have arrived during the delay; without the test the
  // smoke would blink off until the next Update.
  if (numberOfResources <= 0) EnableDisableParticles(false);
}

void PHManager::CheckAndStartPowerHouse() {
  // Locked, it burns nothing: the fuel in hand waits for the purchase, and then for the
  // bought look to stand (0.7 s later), so that nothing pays before it shows.
  if (!Bought() || (areaToUnlock && !areaToUnlock->activeSelf())) return;
  if (numberOfResources > 0 && !dollarSignsShown) {
    // Set before the sequence starts, because the sequence clears it when it ends. The next frame
    // with fuel then starts another round, so rounds follow one another without overlapping.
    dollarSignsShown = true;
    StartSequence(DisplayDollarPopUp(), "DisplayDollarPopUp");
  }
  if (numberOfResources <= 0) {
    DisplayAngrySigns(true);
    powerHouseStarted = false;
  } else if (!powerHouseStarted) {
    powerHouseStarted = true;
    StartSequence(StartGeneratingPower(), "StartGeneratingPower");
  }
}

void PHManager::UpdateAndTransferIncome() {
  // Without a GameManager the cycle still runs its time and burns its unit of fuel; only the
  // payment is skipped.
  const GameManager* gm = GameManager::instance.get();
  if (!gm) {
    Log::Error("PHManager '" + name() + "': no GameManager; the cycle pays nothing");
    return;
  }
  // The power house keeps no "pay" records: its cycles are counted by cyclesPaid.
  const LinePayout payout{"PHManager '" + name() + "': ", "GameManager.powerGenerationBonus", "chimney level", ""};
  if (payout.Pay(world(), gm->powerGenerationBonus, chimneyLevel, nullptr, areaToUnlock.get())) ++cyclesPaid;
}

Sequence PHManager::StartGeneratingPower() {
  for (;;) {
    // Worked out anew for each cycle: with consumptionTime 5 it is 6 s at speed level 1 and 15 s
    // at level 10.
    const double cycle = static_cast<double>(consumptionTime) + speedLevel;
    if (numberOfResources > 0) {
      EnableDisablePowerLines(true);
      UpdateAndTransferIncome();
    }
    co_await Wait(cycle);
    // Fuel is used up after the wait, while payment comes before it: 2 units at 6 s a cycle pay at
    // 0 s and 6 s, and the lines go dark at 12 s.
    numberOfResources -= 1;
    UpdateRemaining();
    if (numberOfResources <= 0) {
      EnableDisablePowerLines(false);
      // Cleared here, not only by the next empty frame: a delivery landing in between would
      // otherwise find the flag still set and its fuel would never burn.
      powerHouseStarted = false;
      co_return;
    }
  }
}

Sequence PHManager::DisplayDollarPopUp() {
  DisplayAngrySigns(false);
  // Iterates over a copy, because the sequence is suspended inside the loop and a change to
  // angrySigns in the meantime would invalidate the iteration.
  const std::vector<Ref<Transform>> signs = angrySigns;
  for (const Ref<Transform>& sign : signs) {
    co_await Wait(kDollarGap);
    // Looked up again after every wait, since the GameManager or its template may be gone by then.
    const GameManager* gm = GameManager::instance.get();
    GameObject* tpl = gm ? gm->dollarSign.get() : nullptr;
    if (!tpl) {
      if (!reportedDollar_.value)
        Log::Error("PHManager '" + name() + "': GameManager has no dollarSign template to pop up");
      reportedDollar_.value = true;
      // Leaves the loop rather than the sequence, so that the flag below is still cleared. Later
      // rounds try again, but the error is logged only once.
      break;
    }
    if (!sign) continue;
    const Vec3 at = sign->position();
    GameObject& copy = world().Instantiate(*tpl, at, tpl->transform().rotation(), tpl->transform().parent());
    copy.SetActive(true);
    world().module<Tweens>().Jump(copy.transform(), at + Vec3(0, kDollarRise, 0), 1, 1, kDollarSeconds);
    // The copy lives exactly as long as its jump. That is longer than the 0.35 s gap, so several
    // dollars can be in the air at once and outlast the round.
    world().Destroy(copy, kDollarSeconds);
  }
  dollarSignsShown = false;
}

}  // namespace fy
