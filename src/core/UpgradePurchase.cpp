#include "core/UpgradePurchase.h"

#include "core/CoinsManager.h"

namespace fy {

bool UpgradePurchase::Affordable(World& world, const int* price, bool belowTop) {
  return price && belowTop && CoinsManager::StoredBalance(world) >= *price;
}

bool UpgradePurchase::Pay(World& world, const int* price, bool belowTop) {
  CoinsManager* wallet = CoinsManager::instance.get();
  if (!wallet || !Affordable(world, price, belowTop)) return false;
  wallet->DecreaseCoins(*price);
  return true;
}

}  // namespace fy
