/*
 * Supplies the ship-specific parts of DevelopmentLine and adds the effects played after a ship's
 * way out. The base class drives the flow and reaches this line's fields through queue().
 * AfterWayOut starts two separate effect sequences and itself lasts only as long as the splashes,
 * so the follow effects can still be playing when the base class continues.
 */
#include "shipyard/SDGamePlay.h"

#include "core/GameManager.h"
#include "feedback/AnalyticsManager.h"
#include "feedback/FXManager.h"
#include "platform/core/GameObject.h"
#include "platform/fx/ParticleEffect.h"
#include "platform/log/Log.h"
#include "shipyard/CraneUpgradeManager.h"
#include "shipyard/References.h"

namespace fy::ShipDevelopment {

namespace {

constexpr double kSplashGap = 0.3;

}  // namespace

void SDGamePlay::Awake() { instance = this; }

DevelopmentLine::Queue SDGamePlay::queue() {
  // The order must match Queue's members; `ships` and `dummyShips` have the same type, so a swap
  // would compile unnoticed.
  return {currentShip, ships, dummyShips, lastShipPosRef, shipsParent, shipGamePlay, shipsPaid};
}

const DevelopmentLine::Look& SDGamePlay::look() const { return kLook; }

TransportTruck::TruckType SDGamePlay::truckType() const { return TransportTruck::TruckType::cargoDeliever; }

void SDGamePlay::SendUnlockEvent() { AnalyticsManager::ShipAreaUnlockEvent(); }

void SDGamePlay::PlayUnlockEffect(FXManager& fx) { fx.PlayShipUnlockPart(); }

int SDGamePlay::CraneLevel() const {
  // The ship line reads its level from the registered upgrade manager, where the plane line has a
  // reference of its own.
  const CraneUpgradeManager* upgrade = CraneUpgradeManager::instance.get();
  if (!upgrade) Log::Error(Who() + "no CraneUpgradeManager; paying crane level 0");
  return upgrade ? upgrade->craneLevel : 0;
}

const std::vector<int>& SDGamePlay::Bonus(const GameManager& gm) const { return gm.shipDevelopmentBonus; }

Sequence SDGamePlay::AfterWayOut(Ref<Transform> shipHere) {
  std::vector<Ref<ParticleEffect>> splash;
  std::vector<Ref<ParticleEffect>> follow;
  if (shipHere) {
    if (const References* refs = shipHere->gameObject().GetComponent<References>()) {
      splash = refs->splashParticles;
      follow = refs->followParticles;
    }
  }
  // Taken before the move below empties `splash`. Three splashes give 0.9 s: they play at about 0,
  // 0.3 and 0.6 s, and the follow effects begin at about 0.9 s.
  const double splashTime = kSplashGap * static_cast<double>(splash.size());
  StartSequence(PlayParticles(std::move(splash), kSplashGap, 0), "PlayParticles");
  StartSequence(PlayParticles(std::move(follow), 0, splashTime), "PlayParticles");
  // Waited even when there are no splashes: a wait of 0 still ends next frame.
  co_await Wait(splashTime);
}

Sequence SDGamePlay::PlayParticles(std::vector<Ref<ParticleEffect>> particleSystems, double waitTime,
                                   double startWait) {
  co_await Wait(startWait);
  for (const Ref<ParticleEffect>& effect : particleSystems) {
    if (effect) {
      if (!effect->gameObject().activeSelf()) effect->gameObject().SetActive(true);
      effect->Play();
    }
    // Also runs for an empty entry, so a missing effect leaves a gap and the later ones keep their
    // times. With `waitTime` 0 it still takes a frame, which spaces the follow effects one frame
    // apart.
    co_await Wait(waitTime);
  }
}

}  // namespace fy::ShipDevelopment
