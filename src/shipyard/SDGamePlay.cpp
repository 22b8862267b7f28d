#include "shipyard/SDGamePlay.h"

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
#include "platform/fx/ParticleEffect.h"
#include "platform/log/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/store/KeyValueStore.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Text.h"
#include "platform/ui/WorldText.h"
#include "shipyard/CraneManager.h"
#include "shipyard/CraneUpgradeManager.h"
#include "shipyard/References.h"

namespace fy::ShipDevelopment {

namespace {

constexpr double kBringInDelay = 3;
constexpr double kSailInSeconds = 4;
constexpr double kSailOutSeconds = 2;
constexpr double kSplashGap = 0.3;
constexpr double kPayoutDelay = 3;
constexpr double kShipLifeAfterPayout = 7;
constexpr double kMeltingCheckDelay = 3;
constexpr double kUnlockDelay = 0.7;
constexpr float kTapWindow = 0.5f;

CraneManager* CraneOf(const Ref<Transform>& crane) {
  return crane ? crane->gameObject().GetComponent<CraneManager>() : nullptr;
}

}  // namespace

void SDGamePlay::Awake() { instance = this; }

void SDGamePlay::Start() {
  if (coinsToUnlockText) {
    MoneyManager* money = MoneyManager::Instance();
    coinsToUnlockText->text = money ? money->ChangeCurrency(static_cast<float>(coinsToUnlock)) : "";
  }
  CheckAndUnlock();
  if (!ships.empty() && ships.back()) {
    lastShipPosRef = ships.back()->position();
  } else {
    Log::Error("SDGamePlay '" + name() + "': the ship queue is empty; new ships are made at the origin");
  }
  StartBringIn();
}

void SDGamePlay::Update() {
  if (clickTime > 0) clickTime -= Time::deltaTime();
}

void SDGamePlay::FixedUpdate() {
  if (remainingResourcesText) remainingResourcesText->text = MoneyManager::FormatNumber(numberOfResources);
  if (currentScrapCount > 0 || numberOfResources > 0) {
    if (meltingMetal) meltingMetal->SetBool("EnableMeltingSteel", true);
  } else {
    Invoke("CheckMeltingStopped", kMeltingCheckDelay, &SDGamePlay::CheckMeltingStopped, Clock::Real);
  }
}

void SDGamePlay::CheckMeltingStopped() {
  if (currentScrapCount <= 0 && numberOfResources <= 0 && meltingMetal)
    meltingMetal->SetBool("EnableMeltingSteel", false);
}

void SDGamePlay::OnTriggerEnter(Collider& other) {
  TransportTruck* truck = TruckUnloading::AcceptedTruck(other, TransportTruck::TruckType::cargoDeliever);
  if (!truck) return;
  if (BoxCollider* box = gameObject().GetComponent<BoxCollider>()) box->SetEnabled(false);
  StartSequence(AddResource(truck->currentStackVal, Ref<TransportTruck>(truck)), "AddResource");
  Invoke("ResetCollider", TruckUnloading::kTriggerClosedSeconds, &SDGamePlay::ResetCollider);
}

void SDGamePlay::ResetCollider() {
  if (BoxCollider* box = gameObject().GetComponent<BoxCollider>()) box->SetEnabled(true);
}

Sequence SDGamePlay::AddResource(int numberOfStacks, Ref<TransportTruck> transport) {
  TruckUnloading::BookFn book = [this](int blocks) {
    if (minScrapToCount < 1) {
      Log::Error("SDGamePlay '" + name() + "': minScrapToCount is " + std::to_string(minScrapToCount) +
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

Sequence SDGamePlay::EnableDisableTruck(Ref<TransportTruck> transport, float waitTime) {
  if (transport) transport->HaltFor(waitTime);
  co_return;
}

void SDGamePlay::OnPointerPressed() { clickTime += kTapWindow; }

void SDGamePlay::OnPointerReleased() {
  if (world().store().HasKey(areaKey) || clickTime <= 0) return;
  CoinsManager* wallet = CoinsManager::instance.get();
  if (wallet && wallet->GetCoins() >= coinsToUnlock) {
    clickTime = 0;
    wallet->DecreaseCoins(coinsToUnlock);
    world().store().SetInt(areaKey, 1);
    if (FXManager* fx = FXManager::instance.get(); fx && fx->bank && shipGamePlay)
      fx->TransferFromWorldToWorld(fx->bank->position(), shipGamePlay->transform().position());
    Invoke("UnlockAfterPurchase", kUnlockDelay, &SDGamePlay::UnlockAfterPurchase, Clock::Real);
    return;
  }
  if (InGameUIManager* ui = InGameUIManager::Instance()) ui->ShowNotEnoughText();
}

void SDGamePlay::UnlockAfterPurchase() {
  AnalyticsManager::ShipAreaUnlockEvent();
  CheckAndUnlock();
}

void SDGamePlay::CheckAndUnlock() {
  if (!world().store().HasKey(areaKey)) return;
  if (FXManager* fx = FXManager::instance.get()) fx->PlayShipUnlockPart();
  if (shipGamePlay) shipGamePlay->SetActive(true);
  if (Camera* cam = Camera::main())
    world().module<Tweens>().ShakePosition(cam->transform(), 0.5f, Vec3(3), 10, 90, false, true);
  if (coinsToUnlockText) {
    if (Transform* sign = coinsToUnlockText->transform().parent())
      sign->gameObject().SetActive(false);
    else
      Log::Error("SDGamePlay '" + name() + "': the price text has no sign object above it to hide");
  }
}

void SDGamePlay::SpawnNew() {
  if (dummyShips.empty()) {
    Log::Error("SDGamePlay '" + name() + "': no ship templates to queue a new ship from");
    return;
  }
  const int count = static_cast<int>(dummyShips.size());
  const int index = forceIndexToUnlock == -1 ? Random::current().Range(0, count) : forceIndexToUnlock;
  if (index < 0 || index >= count || !dummyShips[static_cast<size_t>(index)]) {
    Log::Error("SDGamePlay '" + name() + "': no ship template at index " + std::to_string(index));
    return;
  }
  const Transform& tpl = *dummyShips[static_cast<size_t>(index)];
  GameObject& copy = world().Instantiate(tpl.gameObject(), lastShipPosRef, tpl.rotation());
  if (shipsParent) copy.transform().SetParent(shipsParent.get(), true);
  copy.transform().SetLocalScale(Vec3(1));
  ships.emplace_back(&copy.transform());
  copy.SetActive(false);
}

void SDGamePlay::BringAllForward() { SpawnNew(); }

void SDGamePlay::StartBringIn() { StartSequence(InstantiateAndTransferVehicle(), "InstantiateAndTransferVehicle"); }

Sequence SDGamePlay::InstantiateAndTransferVehicle() {
  co_await Wait(kBringInDelay);
  Ref<CraneManager> crane = allCranes.empty() ? nullptr : CraneOf(allCranes.front());
  if (!crane) {
    Log::Error("SDGamePlay '" + name() + "': the first entry of allCranes has no CraneManager");
    co_return;
  }
  if (!crane->shipShifted || numberOfResources <= 0) co_return;
  if (currentShip < 0 || static_cast<size_t>(currentShip) >= ships.size() || !ships[static_cast<size_t>(currentShip)]) {
    Log::Error("SDGamePlay '" + name() + "': no waiting ship at queue index " + std::to_string(currentShip));
    co_return;
  }
  crane->shipShifted = false;
  Ref<Transform> ship = ships[static_cast<size_t>(currentShip)];
  ship->gameObject().SetActive(true);
  if (Animator* anim = ship->gameObject().GetComponent<Animator>()) {
    anim->SetEnabled(true);
    anim->Play("ShipIn");
  }
  co_await Wait(kSailInSeconds);
  if (!ship) {
    // Nothing of ours destroys a ship on its way in; if content did, free the dock again.
    Log::Error("SDGamePlay '" + name() + "': the ship sailing in was destroyed");
    if (crane) crane->shipShifted = true;
    co_return;
  }
  if (Animator* anim = ship->gameObject().GetComponent<Animator>()) anim->SetEnabled(false);
  EnableCranes(*ship);
  if (auto it = std::find(ships.begin(), ships.end(), ship); it != ships.end()) ships.erase(it);
  SpawnNew();
  numberOfResources -= 1;
}

void SDGamePlay::EnableCranes(Transform& shipHere) {
  for (const Ref<Transform>& entry : allCranes) {
    if (CraneManager* crane = CraneOf(entry))
      crane->StartDeveloping(shipHere);
    else
      Log::Error("SDGamePlay '" + name() + "': an entry of allCranes has no CraneManager");
  }
}

void SDGamePlay::MoveVehicleToEnd(Transform& vehicleHere) {
  StartSequence(MoveToEnd(Ref<Transform>(&vehicleHere)), "MoveToEnd");
}

Sequence SDGamePlay::MoveToEnd(Ref<Transform> shipHere) {
  if (shipHere) {
    if (Animator* anim = shipHere->gameObject().GetComponent<Animator>()) {
      anim->SetEnabled(true);
      anim->Play("ShipOut");
    }
  }
  co_await Wait(kSailOutSeconds);
  std::vector<Ref<ParticleEffect>> splash;
  std::vector<Ref<ParticleEffect>> follow;
  if (shipHere) {
    if (const References* refs = shipHere->gameObject().GetComponent<References>()) {
      splash = refs->splashParticles;
      follow = refs->followParticles;
    }
  }
  const double splashTime = kSplashGap * static_cast<double>(splash.size());
  StartSequence(PlayParticles(std::move(splash), kSplashGap, 0), "PlayParticles");
  StartSequence(PlayParticles(std::move(follow), 0, splashTime), "PlayParticles");
  co_await Wait(splashTime);
  co_await Wait(kPayoutDelay);

  const CraneUpgradeManager* upgrade = CraneUpgradeManager::instance.get();
  if (!upgrade) Log::Error("SDGamePlay '" + name() + "': no CraneUpgradeManager; paying crane level 0");
  const int level = upgrade ? upgrade->craneLevel : 0;
  if (GameManager* gm = GameManager::instance.get()) {
    const std::vector<int>& bonus = gm->shipDevelopmentBonus;
    if (level >= 0 && static_cast<size_t>(level) < bonus.size()) {
      if (CoinsManager* wallet = CoinsManager::instance.get()) wallet->IncreaseCoins(bonus[static_cast<size_t>(level)]);
      ++shipsPaid;
    } else {
      Log::Error("SDGamePlay '" + name() + "': shipDevelopmentBonus has no entry for crane level " +
                 std::to_string(level) + "; the ship pays nothing");
    }
  } else {
    Log::Error("SDGamePlay '" + name() + "': no GameManager; the ship pays nothing");
  }
  if (shipHere) {
    if (FXManager* fx = FXManager::instance.get()) fx->TransferCoinFromWorldToCanvas(shipHere->gameObject());
  }
  StartBringIn();
  if (shipHere) world().Destroy(shipHere->gameObject(), kShipLifeAfterPayout);
}

Sequence SDGamePlay::PlayParticles(std::vector<Ref<ParticleEffect>> particleSystems, double waitTime,
                                   double startWait) {
  co_await Wait(startWait);
  for (const Ref<ParticleEffect>& effect : particleSystems) {
    if (effect) {
      if (!effect->gameObject().activeSelf()) effect->gameObject().SetActive(true);
      effect->Play();
    }
    co_await Wait(waitTime);
  }
}

}  // namespace fy::ShipDevelopment
