/*
 * Decides whether an upgrade level can be bought, shows the answer on the button and takes the
 * coins. Show and Pay both go through WhyNot, so the button's look and the payment follow one
 * rule, and a null price from PriceAt ends up there as a refusal.
 */
#include "core/UpgradePurchase.h"

#include "core/CoinsManager.h"
#include "core/EnableDisableImage.h"
#include "platform/log/Log.h"

namespace fy {

// The order matters: the null test must precede the balance test, which reads `*price`. Checking
// the wallet last means a null result also promises Pay an instance to call.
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

const int* UpgradePurchase::PriceAt(const std::vector<int>& prices, int index, NoCopy<bool>& reported,
                                    const std::string& what) {
  // A negative index is ruled out before the cast, which would turn -1 into a huge number. The
  // result points into `prices`, so it is valid only while that list stays unchanged.
  if (index >= 0 && static_cast<size_t>(index) < prices.size()) return &prices[static_cast<size_t>(index)];
  if (!reported.value) {
    reported.value = true;
    Log::Error(what + " has no price at index " + std::to_string(index) + " (" + std::to_string(prices.size()) +
               " entries); that level cannot be bought");
  }
  return nullptr;
}

}  // namespace fy
