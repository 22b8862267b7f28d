#include "core/UpgradePurchase.h"

#include "core/CoinsManager.h"
#include "core/EnableDisableImage.h"

namespace fy {

const char* UpgradePurchase::WhyNot(World& world, const int* price, bool belowTop) {
  if (!belowTop) return "at the top level";
  if (!price) return "no price for this level";
  if (CoinsManager::StoredBalance(world) < *price) return "not enough coins";
  if (!CoinsManager::instance) return "the scene has no wallet to pay from";
  return nullptr;
}

void UpgradePurchase::Show(Button& button, World& world, const int* price, bool belowTop) {
  const char* why = WhyNot(world, price, belowTop);
  ShowAvailability(button, why == nullptr, why);
}

bool UpgradePurchase::Pay(World& world, const int* price, bool belowTop) {
  if (WhyNot(world, price, belowTop)) return false;
  CoinsManager::instance->DecreaseCoins(*price);
  return true;
}

}  // namespace fy
