#include "shipyard/PDGamePlay.h"

#include <algorithm>

#include "core/CoinsManager.h"
#include "core/GameManager.h"
#include "core/InGameUIManager.h"
#include "core/MoneyManager.h"
#include "feedback/AnalyticsManager.h"
#include "feedback/FXManager.h"
#include "logistics/TransportTruck.h"
#include "logistics/TruckUnloading.h"
#include "platform/animation/Animator.h"
#include "platform/camera/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/store/KeyValueStore.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Text.h"
#include "platform/ui/WorldText.h"
#include "shipyard/CraneManager.h"
#include "shipyard/CraneUpgradeManager.h"
#include "shipyard/References.h"

namespace fy::PlaneDevelopment {

using ShipDevelopment::CraneManager;

namespace {

constexpr double kBringInDelay = 3;
constexpr double kRollInSeconds = 3;
constexpr double kRollOutSeconds = 2;
constexpr double kPayoutDelay = 3;
constexpr double kPlaneLifeAfterPayout = 7;
constexpr double kMeltingCheckDelay = 3;
constexpr double kUnlockDelay = 0.7;
constexpr float kTapWindow = 0.5f;

CraneManager* CraneOf(const Ref<Transform>& crane) {
  return crane ? crane->gameObject().GetComponent<CraneManager>() : nullptr;
}

}  // namespace

void PDGamePlay::Awake() { instance = this; }

void PDGamePlay::Start() {
  if (coinsToUnlockText) {
    MoneyManager* money = MoneyManager::Instance();
    coinsToUnlockText->text = money ? money->ChangeCurrency(static_cast<float>(coinsToUnlock)) : "";
  }
  CheckAndUnlock();
  if (!planes.empty() && planes.back()) {
    lastPlanePosRef = planes.back()->position();
  } else {
    Log::Error("PDGamePlay '" + name() + "': the plane queue is empty; new planes are made at the origin");
  }
  StartBringIn();
}

void PDGamePlay::Update() {
  if (clickTime > 0) clickTime -= Time::deltaTime();
}

void PDGamePlay::FixedUpdate() {
  if (remainingResourcesText) remainingResourcesText->text = MoneyManager::FormatNumber(numberOfResources);
  if (currentScrapCount > 0 || numberOfResources > 0) {
    if (meltingMetal) meltingMetal->SetBool("EnableMeltingSteel", true);
  } else {
    Invoke("CheckMeltingStopped", kMeltingCheckDelay, &PDGamePlay::CheckMeltingStopped, Clock::Real);
  }
}

void PDGamePlay::CheckMeltingStopped() {
  if (currentScrapCount <= 0 && numberOfResources <= 0 && meltingMetal)
    meltingMetal->SetBool("EnableMeltingSteel", false);
}

void PDGamePlay::OnTriggerEnter(Collider& other) {
  TransportTruck* truck = TruckUnloading::AcceptedTruck(other, TransportTruck::TruckType::planeDeliever);
  if (!truck) return;
  if (BoxCollider* box = gameObject().GetComponent<BoxCollider>()) box->SetEnabled(false);
  StartSequence(AddResource(truck->currentStackVal, Ref<TransportTruck>(truck)), "AddResource");
  Invoke("ResetCollider", TruckUnloading::kTriggerClosedSeconds, &PDGamePlay::ResetCollider);
}

void PDGamePlay::ResetCollider() {
  if (BoxCollider* box = gameObject().GetComponent<BoxCollider>()) box->SetEnabled(true);
}

Sequence PDGamePlay::AddResource(int numberOfStacks, Ref<TransportTruck> transport) {
  TruckUnloading::BookFn book = [this](int blocks) {
    if (minScrapToCount < 1) {
      Log::Error("PDGamePlay '" + name() + "': minScrapToCount is " + std::to_string(minScrapToCount) +
                 "; counting every block as a resource");
      minScrapToCount = 1;
    }
    const int total = blocks + currentScrapCount;
    numberOfResources += static_cast<float>(total / minScrapToCount);
    currentScrapCount = total % minScrapToCount;
  };
  TruckUnloading::CompleteFn done = [this] { StartBringIn(); };
  co_await TruckUnloading::Unload(std::move(transport), numberOfStacks, loadingPosition, std::move(book),
                                  std::move(done));
}

Sequence PDGamePlay::EnableDisableTruck(Ref<TransportTruck> transport, float waitTime) {
  if (transport) transport->HaltFor(waitTime);
  co_return;
}

void PDGamePlay::OnPointerPressed() { clickTime += kTapWindow; }

void PDGamePlay::OnPointerReleased() {
  if (world().store().HasKey(areaKey) || clickTime <= 0) return;
  CoinsManager* wallet = CoinsManager::instance.get();
  if (wallet && wallet->GetCoins() >= coinsToUnlock) {
    clickTime = 0;
    wallet->DecreaseCoins(coinsToUnlock);
    world().store().SetInt(areaKey, 1);
    if (FXManager* fx = FXManager::instance.get(); fx && fx->bank && PlaneGamePlay)
      fx->TransferFromWorldToWorld(fx->bank->position(), PlaneGamePlay->transform().position());
    Invoke("UnlockAfterPurchase", kUnlockDelay, &PDGamePlay::UnlockAfterPurchase, Clock::Real);
    return;
  }
  if (InGameUIManager* ui = InGameUIManager::Instance()) ui->ShowNotEnoughText();
}

void PDGamePlay::UnlockAfterPurchase() {
  AnalyticsManager::PlaneFactoryUnlockEvent();
  CheckAndUnlock();
}

void PDGamePlay::CheckAndUnlock() {
  if (!world().store().HasKey(areaKey)) return;
  if (FXManager* fx = FXManager::instance.get()) fx->PlayPlaneUnlockPart();
  if (PlaneGamePlay) PlaneGamePlay->SetActive(true);
  if (Camera* cam = Camera::main())
    world().module<Tweens>().ShakePosition(cam->transform(), 0.5f, Vec3(3), 10, 90, false, true);
  if (coinsToUnlockText) {
    if (Transform* sign = coinsToUnlockText->transform().parent())
      sign->gameObject().SetActive(false);
    else
      Log::Error("PDGamePlay '" + name() + "': the price text has no sign object above it to hide");
  }
}

void PDGamePlay::SpawnNew() {
  if (dummyplanes.empty()) {
    Log::Error("PDGamePlay '" + name() + "': no plane templates to queue a new plane from");
    return;
  }
  const int count = static_cast<int>(dummyplanes.size());
  const int index = forceIndexToUnlock == -1 ? Random::current().Range(0, count) : forceIndexToUnlock;
  if (index < 0 || index >= count || !dummyplanes[static_cast<size_t>(index)]) {
    Log::Error("PDGamePlay '" + name() + "': no plane template at index " + std::to_string(index));
    return;
  }
  const Transform& tpl = *dummyplanes[static_cast<size_t>(index)];
  GameObject& copy = world().Instantiate(tpl.gameObject(), lastPlanePosRef, tpl.rotation());
  if (planesParent) copy.transform().SetParent(planesParent.get(), true);
  copy.transform().SetLocalScale(Vec3(1));
  planes.emplace_back(&copy.transform());
  copy.SetActive(false);
}

void PDGamePlay::BringAllForward() { SpawnNew(); }

void PDGamePlay::StartBringIn() { StartSequence(InstantiateAndTransferVehicle(), "InstantiateAndTransferVehicle"); }

Sequence PDGamePlay::InstantiateAndTransferVehicle() {
  co_await Wait(kBringInDelay);
  Ref<CraneManager> crane = allCranes.empty() ? nullptr : CraneOf(allCranes.front());
  if (!crane) {
    Log::Error("PDGamePlay '" + name() + "': the first entry of allCranes has no CraneManager");
    co_return;
  }
  if (!crane->shipShifted || numberOfResources <= 0) co_return;
  if (currentPlane < 0 || static_cast<size_t>(currentPlane) >= planes.size() ||
      !planes[static_cast<size_t>(currentPlane)]) {
    Log::Error("PDGamePlay '" + name() + "': no waiting plane at queue index " + std::to_string(currentPlane));
    co_return;
  }
  crane->shipShifted = false;
  Ref<Transform> plane = planes[static_cast<size_t>(currentPlane)];
  plane->gameObject().SetActive(true);
  if (Animator* anim = plane->gameObject().GetComponent<Animator>()) {
    anim->SetEnabled(true);
    anim->Play("PlaneIn");
  }
  co_await Wait(kRollInSeconds);
  if (!plane) {
    // Nothing of ours destroys a plane on its way in; if content did, free the hangar again.
    Log::Error("PDGamePlay '" + name() + "': the plane rolling in was destroyed");
    if (crane) crane->shipShifted = true;
    co_return;
  }
  if (Animator* anim = plane->gameObject().GetComponent<Animator>()) anim->SetEnabled(false);
  EnableCranes(*plane);
  if (auto it = std::find(planes.begin(), planes.end(), plane); it != planes.end()) planes.erase(it);
  SpawnNew();
  numberOfResources -= 1;
}

void PDGamePlay::EnableCranes(Transform& PlaneHere) {
  for (const Ref<Transform>& entry : allCranes) {
    if (CraneManager* crane = CraneOf(entry))
      crane->StartDeveloping(PlaneHere);
    else
      Log::Error("PDGamePlay '" + name() + "': an entry of allCranes has no CraneManager");
  }
}

void PDGamePlay::MoveVehicleToEnd(Transform& vehicleHere) {
  StartSequence(MoveToEnd(Ref<Transform>(&vehicleHere)), "MoveToEnd");
}

Sequence PDGamePlay::MoveToEnd(Ref<Transform> PlaneHere) {
  if (PlaneHere) {
    if (Animator* anim = PlaneHere->gameObject().GetComponent<Animator>()) {
      anim->SetEnabled(true);
      anim->Play("PlaneOut");
    }
  }
  co_await Wait(kRollOutSeconds);
  co_await Wait(kPayoutDelay);

  const ShipDevelopment::CraneUpgradeManager* upgrade = craneUpgradeManager.get();
  if (!upgrade) Log::Error("PDGamePlay '" + name() + "': craneUpgradeManager is not set; paying crane level 0");
  const int level = upgrade ? upgrade->craneLevel : 0;
  if (GameManager* gm = GameManager::instance.get()) {
    const std::vector<int>& bonus = gm->planeDevelopmentBonus;
    if (level >= 0 && static_cast<size_t>(level) < bonus.size()) {
      if (CoinsManager* wallet = CoinsManager::instance.get()) wallet->IncreaseCoins(bonus[static_cast<size_t>(level)]);
      ++planesPaid;
    } else {
      Log::Error("PDGamePlay '" + name() + "': planeDevelopmentBonus has no entry for crane level " +
                 std::to_string(level) + "; the plane pays nothing");
    }
  } else {
    Log::Error("PDGamePlay '" + name() + "': no GameManager; the plane pays nothing");
  }
  if (PlaneHere) {
    if (FXManager* fx = FXManager::instance.get()) fx->TransferCoinFromWorldToCanvas(PlaneHere->gameObject());
  }
  StartBringIn();
  if (PlaneHere) world().Destroy(PlaneHere->gameObject(), kPlaneLifeAfterPayout);
}

}  // namespace fy::PlaneDevelopment
