#include "core/LockedAreaPurchase.h"

#include "core/CoinsManager.h"
#include "core/InGameUIManager.h"
#include "core/UpgradePurchase.h"
#include "feedback/FXManager.h"
#include "platform/camera/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/core/RecordSink.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/store/KeyValueStore.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/WorldText.h"

namespace fy {

namespace {

/// The price's jolt on a refused tap: how much it swells, seconds, swings.
constexpr float kRefusedPunch = 0.35f, kRefusedPunchSeconds = 0.4f;
constexpr int kRefusedPunchSwings = 6;

}  // namespace

bool LockedAreaPurchase::TryBuy(World& world, const std::string& areaKey, int price, std::optional<Vec3> coinsTo,
                                WorldText* priceText) {
  if (UpgradePurchase::Pay(world, &price, true)) {
    world.store().SetInt(areaKey, 1);
    if (FXManager* fx = FXManager::instance.get(); fx && fx->bank && coinsTo)
      fx->TransferFromWorldToWorld(fx->bank->position(), *coinsTo);
    return true;
  }
  if (RecordSink* r = world.records())
    r->Report("refused", {{"target", areaKey},
                          {"why", "not enough coins"},
                          {"price", price},
                          {"coins", CoinsManager::StoredBalance(world)}});
  if (InGameUIManager* ui = InGameUIManager::Instance()) ui->ShowNotEnoughText();
  // A punch, not a shake: it draws nothing from the world's random numbers, so a refused
  // tap leaves the rest of a seeded run as it was. A punch still running is completed first
  // (back to its rest size), so that taps in a row never make the price grow.
  if (priceText) {
    Tweens& tweens = world.module<Tweens>();
    tweens.KillTweensOf(priceText->transform(), true);
    tweens.PunchScale(priceText->transform(), Vec3(kRefusedPunch), kRefusedPunchSeconds, kRefusedPunchSwings);
  }
  return false;
}

void LockedAreaPurchase::ShakeCamera(World& world) {
  if (Camera* cam = Camera::main())
    world.module<Tweens>().ShakePosition(cam->transform(), 0.5f, Vec3(3), 10, 90, false, true);
}

void LockedAreaPurchase::HideSign(WorldText* priceText, const std::string& who) {
  if (!priceText) return;
  if (Transform* sign = priceText->transform().parent())
    sign->gameObject().SetActive(false);
  else
    Log::Error(who + "the price text has no sign object above it to hide");
}

}  // namespace fy
