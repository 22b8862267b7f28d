/*
 * Runs a production line from delivered scrap to paid vehicle. Trucks add resources through
 * AddResource; InstantiateAndTransferVehicle spends one to bring in a waiting vehicle and sets the
 * cranes on it; MoveToEnd sends it out, pays and tries for the next. StartBringIn is called
 * wherever the line may be able to go on: at the start, after a purchase, a delivery or a payout.
 * An attempt that finds a condition unmet simply ends. What differs between vehicles comes from
 * look() and queue(), whose fields refer to the line's own state.
 */
#include "shipyard/DevelopmentLine.h"

#include <algorithm>

#include "core/CoinsManager.h"
#include "core/GameManager.h"
#include "core/InGameUIManager.h"
#include "core/LinePayout.h"
#include "core/LockedAreaPurchase.h"
#include "core/MoneyManager.h"
#include "feedback/FXManager.h"
#include "logistics/TransportTruck.h"
#include "logistics/TruckUnloading.h"
#include "platform/animation/Animator.h"
#include "platform/camera/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/RecordSink.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/store/KeyValueStore.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Text.h"
#include "platform/ui/WorldText.h"
#include "shipyard/CraneManager.h"

namespace fy::ShipDevelopment {

namespace {

constexpr double kBringInDelay = 3;
constexpr double kPayoutDelay = 3;
constexpr double kVehicleLifeAfterPayout = 7;
constexpr double kMeltingCheckDelay = 3;
constexpr double kUnlockDelay = 0.7;
constexpr float kTapWindow = 0.5f;

// Null for an empty entry as well as for an object without a CraneManager, so callers need one
// test for both.
CraneManager* CraneOf(const Ref<Transform>& crane) {
  return crane ? crane->gameObject().GetComponent<CraneManager>() : nullptr;
}

}  // namespace

std::string DevelopmentLine::Who() const { return std::string(look().className) + " '" + name() + "': "; }

void DevelopmentLine::Start() {
  if (coinsToUnlockText) {
    MoneyManager* money = MoneyManager::Instance();
    coinsToUnlockText->text = money ? money->ChangeCurrency(static_cast<float>(coinsToUnlock)) : "";
  }
  // An area bought in an earlier session is opened here, with the same effect and camera shake as
  // a new purchase.
  CheckAndUnlock();
  const Queue q = queue();
  if (!q.waiting.empty() && q.waiting.back()) {
    // New vehicles will appear where the last one in the queue stands now. The place is read once,
    // before the queue starts moving.
    q.spawnAt = q.waiting.back()->position();
  } else {
    const std::string v = look().vehicle;
    Log::Error(Who() + "the " + v + " queue is empty; new " + v + "s are made at the origin");
  }
  StartBringIn();
}

void DevelopmentLine::Update() {
  // Counts down the time left for a press to pass as a tap; OnPointerReleased buys only while some
  // is left.
  if (clickTime > 0) clickTime -= Time::deltaTime();
}

void DevelopmentLine::FixedUpdate() {
  if (remainingResourcesText) remainingResourcesText->text = MoneyManager::FormatNumber(numberOfResources);
  if (currentScrapCount > 0 || numberOfResources > 0) {
    if (meltingMetal) meltingMetal->SetBool("EnableMeltingSteel", true);
  } else {
    // The check looks at the amounts again after its delay, so a delivery made in the meantime
    // keeps the melting animation on.
    Invoke("CheckMeltingStopped", kMeltingCheckDelay, &DevelopmentLine::CheckMeltingStopped, Clock::Real);
  }
}

void DevelopmentLine::CheckMeltingStopped() {
  if (currentScrapCount <= 0 && numberOfResources <= 0 && meltingMetal)
    meltingMetal->SetBool("EnableMeltingSteel", false);
}

void DevelopmentLine::OnTriggerEnter(Collider& other) {
  // A locked area takes nothing in: its trucks drive on loaded, and nothing delivered now
  // could wait, unseen, for a purchase that may never come.
  if (!Bought()) return;
  TransportTruck* truck = TruckUnloading::Accept(*this, gameObject().GetComponent<BoxCollider>(), other, truckType());
  if (!truck) return;
  StartSequence(AddResource(truck->currentStackVal, Ref<TransportTruck>(truck)), "AddResource");
}

void DevelopmentLine::ResetCollider() {
  if (BoxCollider* box = gameObject().GetComponent<BoxCollider>()) box->SetEnabled(true);
}

Sequence DevelopmentLine::AddResource(int numberOfStacks, Ref<TransportTruck> transport) {
  // Turns blocks into whole resources and carries the rest over. With minScrapToCount 3 and 2
  // blocks left from before, a load of 5 makes 7: two resources are added and returned, and 1
  // block stays for the next truck.
  TruckUnloading::BookFn book = [this](int blocks) {
    if (minScrapToCount < 1) {
      Log::Error(Who() + "minScrapToCount is " + std::to_string(minScrapToCount) +
                 "; counting every block as a resource");
      // A value of 0 would make the divisions below divide by zero.
      minScrapToCount = 1;
    }
    const int total = blocks + currentScrapCount;
    numberOfResources += static_cast<float>(total / minScrapToCount);
    currentScrapCount = total % minScrapToCount;
    return total / minScrapToCount;
  };
  // With no resources the line stands still, so a finished delivery has to start it again.
  TruckUnloading::CompleteFn done = [this] { StartBringIn(); };
  co_await TruckUnloading::Unload(std::move(transport), numberOfStacks, loadingPosition, std::move(book),
                                  std::move(done));
}

Sequence DevelopmentLine::EnableDisableTruck(Ref<TransportTruck> transport, float waitTime) {
  // The truck gets the length of the halt, and this sequence ends at once without waiting for it.
  if (transport) transport->HaltFor(waitTime);
  co_return;
}

// Adds to the time left instead of resetting it: a second press with 0.4 s left gives 0.9 s. A
// single press held for longer than 0.5 s doesn't count as a tap.
void DevelopmentLine::OnPointerPressed() { clickTime += kTapWindow; }

void DevelopmentLine::OnPointerReleased() {
  if (Bought() || clickTime <= 0) return;
  if (world().input().pointerReleaseCancelled()) return;  // dragged, or let go outside the window
  std::optional<Vec3> coinsTo;
  if (const Ref<GameObject>& area = queue().area) coinsTo = area->transform().position();
  // TryBuy returning false leaves the area locked and schedules nothing.
  if (!LockedAreaPurchase::TryBuy(world(), areaKey, coinsToUnlock, coinsTo, coinsToUnlockText.get())) return;
  clickTime = 0;
  Invoke("UnlockAfterPurchase", kUnlockDelay, &DevelopmentLine::UnlockAfterPurchase, Clock::Real);
}

// Runs 0.7 real seconds after the purchase. CheckAndUnlock looks for areaKey in the store itself,
// so the area opens on what is stored, not on the tap.
void DevelopmentLine::UnlockAfterPurchase() {
  SendUnlockEvent();
  CheckAndUnlock();
  // The line stood still while locked: the first vehicle comes in now, on the resource in hand.
  StartBringIn();
}

bool DevelopmentLine::Bought() const { return world().store().HasKey(areaKey); }

void DevelopmentLine::CheckAndUnlock() {
  if (!world().store().HasKey(areaKey)) return;
  if (FXManager* fx = FXManager::instance.get()) PlayUnlockEffect(*fx);
  if (const Ref<GameObject>& area = queue().area) area->SetActive(true);
  LockedAreaPurchase::ShakeCamera(world());
  LockedAreaPurchase::HideSign(coinsToUnlockText.get(), Who());
}

void DevelopmentLine::SpawnNew() {
  const Queue q = queue();
  const std::string v = look().vehicle;
  if (q.templates.empty()) {
    Log::Error(Who() + "no " + v + " templates to queue a new " + v + " from");
    return;
  }
  const int count = static_cast<int>(q.templates.size());
  // -1 draws a template at random; another value forces that index, which is why the range is
  // tested below.
  const int index = forceIndexToUnlock == -1 ? world().random().Range(0, count) : forceIndexToUnlock;
  if (index < 0 || index >= count || !q.templates[static_cast<size_t>(index)]) {
    Log::Error(Who() + "no " + v + " template at index " + std::to_string(index));
    return;
  }
  const Transform& tpl = *q.templates[static_cast<size_t>(index)];
  GameObject& copy = world().Instantiate(tpl.gameObject(), q.spawnAt, tpl.rotation());
  if (q.parent) copy.transform().SetParent(q.parent.get(), true);
  // Set after the parent, because a local scale is relative to it.
  copy.transform().SetLocalScale(Vec3(1));
  q.waiting.emplace_back(&copy.transform());
  // Waits hidden in the queue; InstantiateAndTransferVehicle shows it when its turn comes.
  copy.SetActive(false);
}

void DevelopmentLine::BringAllForward() { SpawnNew(); }

void DevelopmentLine::StartBringIn() {
  StartSequence(InstantiateAndTransferVehicle(), "InstantiateAndTransferVehicle");
}

// The conditions are read after the delay, so what counts is the state at that moment. Several
// attempts may be pending at once: the first to pass clears shipShifted with no wait in between,
// and the others then find it false and end.
Sequence DevelopmentLine::InstantiateAndTransferVehicle() {
  co_await Wait(kBringInDelay);
  Ref<CraneManager> crane = allCranes.empty() ? nullptr : CraneOf(allCranes.front());
  if (!crane) {
    Log::Error(Who() + "the first entry of allCranes has no CraneManager");
    co_return;
  }
  // Locked, the line waits: it is started again by the purchase.
  if (!Bought() || !crane->shipShifted || numberOfResources <= 0) co_return;
  // References to this component's own fields: the sequence never outlives it.
  const Queue q = queue();
  if (q.current < 0 || static_cast<size_t>(q.current) >= q.waiting.size() ||
      !q.waiting[static_cast<size_t>(q.current)]) {
    Log::Error(Who() + "no waiting " + look().vehicle + " at queue index " + std::to_string(q.current));
    co_return;
  }
  // Cleared here, not left to StartDeveloping, which runs only after the way in; until then
  // another attempt could bring in a second vehicle.
  crane->shipShifted = false;
  Ref<Transform> vehicle = q.waiting[static_cast<size_t>(q.current)];
  vehicle->gameObject().SetActive(true);
  ReportVehicle("enter", vehicle->gameObject());
  if (Animator* anim = vehicle->gameObject().GetComponent<Animator>()) {
    anim->SetEnabled(true);
    anim->Play(look().inClip);
  }
  co_await Wait(look().inSeconds);
  if (!vehicle) {
    // Nothing of ours destroys a vehicle on its way in; if content did, free the place again.
    Log::Error(Who() + "the " + look().vehicle + " " + look().comingIn + " was destroyed");
    // The resource is not spent yet at this point, so freeing the crane is enough to let a later
    // attempt use it.
    if (crane) crane->shipShifted = true;
    co_return;
  }
  // Off while the cranes work on the vehicle; MoveToEnd switches it on again for the way out.
  if (Animator* anim = vehicle->gameObject().GetComponent<Animator>()) anim->SetEnabled(false);
  EnableCranes(*vehicle);
  // Searched for by value, since the queue may have changed during the way in. With current 0 and
  // three waiting, the erase moves the other two up and SpawnNew makes it three again.
  if (auto it = std::find(q.waiting.begin(), q.waiting.end(), vehicle); it != q.waiting.end()) q.waiting.erase(it);
  SpawnNew();
  numberOfResources -= 1;
}

// Cranes work on the same vehicle at the same time, each from its own start index. A bad entry is
// logged and the rest still start.
void DevelopmentLine::EnableCranes(Transform& vehicleHere) {
  for (const Ref<Transform>& entry : allCranes) {
    if (CraneManager* crane = CraneOf(entry))
      crane->StartDeveloping(vehicleHere);
    else
      Log::Error(Who() + "an entry of allCranes has no CraneManager");
  }
}

void DevelopmentLine::MoveVehicleToEnd(Transform& vehicleHere) {
  // Passed on as a Ref because the sequence runs on for seconds, in which the vehicle may be
  // destroyed.
  StartSequence(MoveToEnd(Ref<Transform>(&vehicleHere)), "MoveToEnd");
}

// Adds nothing between the way out and the payout delay; it ends at once.
Sequence DevelopmentLine::AfterWayOut(Ref<Transform> /*vehicleHere*/) { co_return; }

// The sequence runs to its end even if the vehicle disappears: the animation and reports are
// skipped, but the payout is still attempted, with a null vehicle, and the line still goes on.
Sequence DevelopmentLine::MoveToEnd(Ref<Transform> vehicleHere) {
  if (vehicleHere) {
    ReportVehicle("finish", vehicleHere->gameObject());
    if (Animator* anim = vehicleHere->gameObject().GetComponent<Animator>()) {
      anim->SetEnabled(true);
      anim->Play(look().outClip);
    }
  }
  co_await Wait(look().outSeconds);
  co_await AfterWayOut(vehicleHere);
  co_await Wait(kPayoutDelay);

  if (GameManager* gm = GameManager::instance.get()) {
    const GameObject* vehicle = vehicleHere ? &vehicleHere->gameObject() : nullptr;
    const LinePayout payout{Who(), std::string("GameManager.") + look().bonusName, "crane level", look().vehicle};
    // Only a payout that succeeds counts towards `paid`.
    if (payout.Pay(world(), Bonus(*gm), CraneLevel(), vehicle, vehicle)) ++queue().paid;
  } else {
    Log::Error(Who() + "no GameManager; the " + look().vehicle + " pays nothing");
  }
  // Called whether or not anything was paid, so a failed payout doesn't stop the line.
  StartBringIn();
  if (vehicleHere) {
    ReportVehicle("leave", vehicleHere->gameObject());
    // The attempt started above acts after 3 s while this vehicle stays for 7, so the next one can
    // enter up to 4 s before this one is gone.
    world().Destroy(vehicleHere->gameObject(), kVehicleLifeAfterPayout);
  }
}

// Marks the stages of a vehicle: "enter", "finish" and "leave". The id tells apart vehicles that
// share a name; without a record sink nothing happens.
void DevelopmentLine::ReportVehicle(const char* kind, const GameObject& vehicle) {
  if (RecordSink* r = world().records())
    r->Report(kind, {{"line", look().vehicle}, {"vehicle", vehicle.name}, {"vehicleId", r->IdOf(vehicle)}});
}

}  // namespace fy::ShipDevelopment
