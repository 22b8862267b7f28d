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

bool LockedAreaPurchase::TryBuy(World& world, const std::string& areaKey, int price, std::optional<Vec3> coinsTo) {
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
