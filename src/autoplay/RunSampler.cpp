/*
 * Turns per-frame readings of the wallet and of four paid counters into a time series of coins
 * earned by area. The first AfterFrame sets the baseline; later ones compare with the previous
 * frame's values, add any rise to running totals, and store a copy of those totals when the next
 * sample time is reached.
 */
#include "autoplay/RunSampler.h"

#include "content/MainScene.h"
#include "core/CoinsManager.h"
#include "factory/CFGamePlay.h"
#include "platform/core/World.h"
#include "powerhouse/PHManager.h"
#include "shipyard/PDGamePlay.h"
#include "shipyard/SDGamePlay.h"

namespace fy {

RunSampler::RunSampler(World& world, const MainScene& scene) : world_(world), scene_(scene) {}

// Slot k belongs to kAreas[k + 1], as the yard has no counter; an area without a manager reads 0.
std::array<int, 4> RunSampler::Counters() const {
  std::array<int, 4> c{};
  if (const CFGamePlay* f = scene_.factory.line.get()) c[0] = f->vehiclesPaid;
  if (const PHManager* p = scene_.power.manager.get()) c[1] = p->cyclesPaid;
  if (const auto* s = scene_.ship.manager.get()) c[2] = s->shipsPaid;
  if (const auto* p = scene_.plane.manager.get()) c[3] = p->planesPaid;
  return c;
}

void RunSampler::AfterFrame() {
  const CoinsManager* wallet = CoinsManager::instance.get();
  const long long coins = wallet ? wallet->GetCoins() : 0;
  const std::array<int, 4> counters = Counters();
  const double t = world_.time().gameTime;
  if (start_ < 0) {
    // Steps back by one frame, so the first frame's own duration counts as part of the run.
    start_ = t - world_.time().deltaTime;
    realStart_ = world_.time().realTime - world_.time().unscaledDeltaTime;
    coins_ = coins;
    counters_ = counters;
    samples_.push_back({0, 0, coins, {}});
    next_ = kEvery;
    return;
  }
  if (const long long gained = coins - coins_; gained > 0) {
    int moved = 0;
    for (size_t k = 0; k < 4; ++k) moved += counters[k] > counters_[k];
    if (moved == 0) {
      now_.earned[0] += gained;
    } else {
      // Areas that paid in the same frame share the rise equally: 100 coins with two counters
      // moved gives 50 each.
      for (size_t k = 0; k < 4; ++k)
        if (counters[k] > counters_[k]) now_.earned[k + 1] += gained / moved;
    }
  }
  coins_ = coins;
  counters_ = counters;
  now_.t = t - start_;
  now_.real = world_.time().realTime - realStart_;
  now_.coins = coins;
  // The tolerance lets frame times that add up to a hair under 15 still count as 15.
  if (now_.t + 1e-9 >= next_) {
    samples_.push_back(now_);
    next_ += kEvery;
  }
}

}  // namespace fy
