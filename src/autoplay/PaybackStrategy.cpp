#include "autoplay/PaybackStrategy.h"

#include <algorithm>
#include <cctype>
#include <limits>

#include "autoplay/OfferBook.h"

namespace fy {

namespace {

/// Seconds of play the income is measured over, before and after a purchase.
constexpr double kWindow = 180;
/// Guesses for a kind not bought yet, as a share of the income now.
constexpr double kUpgradeGuess = 0.10;
constexpr double kLockGuess = 0.40;
/// The least income any purchase is taken to add (coins a second): keeps paybacks finite
/// before the first coins come in.
constexpr double kLeastGain = 0.5;
/// An affordable offer is bought instead of waiting when it pays back within this factor
/// of the best offer's time.
constexpr double kGoodEnough = 1.25;
/// Game seconds after which a kind measured as poor is guessed at afresh (and so re-tested).
constexpr double kRetestAfter = 600;

}  // namespace

std::string PaybackStrategy::KindOf(const std::string& offerId) {
  std::string kind;
  for (char c : offerId)
    if (!std::isdigit(static_cast<unsigned char>(c))) kind += c;
  return kind;
}

void PaybackStrategy::Observe(double now, long long coins) {
  if (lastCoins_ >= 0 && coins > lastCoins_) earned_ += coins - lastCoins_;  // drops are spends
  lastCoins_ = coins;
  samples_.push_back({now, earned_});
  while (samples_.size() > 2 && samples_[1].t < now - 2 * kWindow) samples_.pop_front();

  // A purchase a window ago: what it added is the income since, against the income before.
  for (auto it = pending_.begin(); it != pending_.end();) {
    if (now < it->at + kWindow) {
      ++it;
      continue;
    }
    if (measuredAt_.count(it->kind)) {  // a forked measure knows better than a window
      it = pending_.erase(it);
      continue;
    }
    const double added = std::max(RateBetween(it->at, now) - it->rateBefore, 0.0);
    auto [g, fresh] = gain_.try_emplace(it->kind, added);
    if (!fresh) g->second = 0.5 * (g->second + added);
    it = pending_.erase(it);
  }
}

double PaybackStrategy::RateBetween(double from, double to) const {
  const Sample* first = nullptr;
  const Sample* last = nullptr;
  for (const Sample& s : samples_) {
    if (s.t < from || s.t > to) continue;
    if (!first) first = &s;
    last = &s;
  }
  if (!first || last->t - first->t < 1) return 0;
  return static_cast<double>(last->earned - first->earned) / (last->t - first->t);
}

double PaybackStrategy::IncomeRate(double now) const { return RateBetween(now - kWindow, now); }

void PaybackStrategy::Bought(const std::string& offer, long long /*price*/, double now) {
  pending_.push_back({KindOf(offer), now, IncomeRate(now)});
}

void PaybackStrategy::Measured(const std::string& offer, double gainPerSecond, double now) {
  const std::string kind = KindOf(offer);
  gain_[kind] = gainPerSecond;
  measuredAt_[kind] = now;
}

double PaybackStrategy::Gain(const std::string& offerId, bool lock, double rate) const {
  const std::string kind = KindOf(offerId);
  const auto it = gain_.find(kind);
  const double guess = rate * (lock ? kLockGuess : kUpgradeGuess);
  double g = it != gain_.end() ? it->second : guess;
  // A poor verdict of long ago is not final: the factory has changed since.
  if (const auto m = measuredAt_.find(kind); m != measuredAt_.end() && g < guess && now_ - m->second > kRetestAfter)
    g = guess;
  return std::max(g, kLeastGain);
}

Choice PaybackStrategy::Choose(const Situation& s) {
  now_ = s.now;
  const double rate = IncomeRate(s.now);
  const Offer* best = nullptr;
  const Offer* bestAffordable = nullptr;
  double bestTime = std::numeric_limits<double>::infinity(), affordableTime = bestTime;
  for (const Offer& o : s.book.offers()) {
    if (!o.offered || o.done || o.price < 0) continue;
    const double payback = static_cast<double>(o.price) / Gain(o.id, o.IsLock(), rate);
    if (payback < bestTime) {
      bestTime = payback;
      best = &o;
    }
    if (o.price <= s.coins && payback < affordableTime) {
      affordableTime = payback;
      bestAffordable = &o;
    }
  }
  if (best && best->price <= s.coins) return Choice::Buy(best->id);
  if (bestAffordable && affordableTime <= kGoodEnough * bestTime) return Choice::Buy(bestAffordable->id);
  return Choice::Wait();
}

}  // namespace fy
