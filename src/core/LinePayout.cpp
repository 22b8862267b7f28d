#include "core/LinePayout.h"

#include <utility>

#include "core/CoinFloaters.h"
#include "core/CoinsManager.h"
#include "feedback/FXManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/RecordSink.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"

namespace fy {

bool LinePayout::Pay(World& world, const std::vector<int>& rewards, int level, const GameObject* item,
                     const GameObject* coinsFrom) const {
  if (level < 0 || static_cast<size_t>(level) >= rewards.size()) {
    Log::Error(who + listName + " has no entry for " + levelName + " " + std::to_string(level) + " (it has " +
               std::to_string(rewards.size()) + "); nothing is paid");
    return false;
  }
  PayAmount(world, rewards[static_cast<size_t>(level)], item, coinsFrom);
  return true;
}

void LinePayout::PayAmount(World& world, int amount, const GameObject* item, const GameObject* coinsFrom) const {
  // Without a wallet the payment still counts (and is recorded as 0 coins): the line's own
  // bookkeeping must not depend on the counter being in the scene.
  CoinsManager* wallet = CoinsManager::instance.get();
  const long long before = wallet ? wallet->coins : 0;
  if (wallet) wallet->IncreaseCoins(amount);
  const long long credited = (wallet ? wallet->coins : 0) - before;
  // A window floats the pay up from the vehicle that earned it (the headless game has no floaters).
  if (item && world.shownInWindow())
    for (CoinFloaters* floaters : world.EnabledOfType<CoinFloaters>())
      floaters->EarnedAt(item->transform().position(), credited);
  if (RecordSink* r = world.records(); r && !recordLine.empty()) {
    std::vector<RecordField> fields{{"line", recordLine}};
    if (item) {
      fields.push_back({"vehicle", item->name});
      fields.push_back({"vehicleId", r->IdOf(*item)});
    }
    fields.push_back({"bonus", amount});
    fields.push_back({"coins", credited});
    r->Report("pay", std::move(fields));
  }
  if (FXManager* fx = FXManager::instance.get(); fx && coinsFrom) fx->TransferCoinFromWorldToCanvas(*coinsFrom);
}

}  // namespace fy
