#include "autoplay/PaybackStrategy.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <limits>

#include "autoplay/OfferBook.h"

namespace fy {

namespace {

/// Seconds of play the income is measured over, before and after a purchase.
constexpr double kWindow = 180;
/// Guesses for a kind not bought yet, as a share of the income now.
constexpr double kUpgradeGuess = 0.10;
constexpr double kLockGuess = 0.40;
/// The share of the income a panel line is taken to act on when its effect line names one
/// building's output (all but "All income"): a factory has several lines that earn.
constexpr double kLineShare = 0.30;
/// The least income any purchase is taken to add (coins a second): keeps paybacks finite
/// before the first coins come in.
constexpr double kLeastGain = 0.5;
/// An affordable offer is bought instead of waiting when it pays back within this factor
/// of the best offer's time.
constexpr double kGoodEnough = 1.25;
/// Game seconds after which a kind measured as poor is guessed at afresh (and so re-tested).
constexpr double kRetestAfter = 600;

/// The last number in `text` before `end` and the first from `end` on, as "1.0", "x1.03" or
/// "400" show them; false when either is missing.
bool NumberBefore(const std::string& text, size_t end, double& value) {
  size_t at = text.find_last_of("0123456789", end == 0 ? 0 : end - 1);
  if (at == std::string::npos || end == 0) return false;
  while (at > 0 && (std::isdigit(static_cast<unsigned char>(text[at - 1])) || text[at - 1] == '.')) --at;
  value = std::strtod(text.c_str() + at, nullptr);
  return true;
}

bool NumberFrom(const std::string& text, size_t from, double& value, size_t& after) {
  const size_t at = text.find_first_of("0123456789", from);
  if (at == std::string::npos) return false;
  char* end = nullptr;
  value = std::strtod(text.c_str() + at, &end);
  after = static_cast<size_t>(end - text.c_str());
  return true;
}

}  // namespace

std::optional<double> PaybackStrategy::EffectFactor(const std::string& line) {
  if (line.rfind("Model only", 0) == 0) return 1.0;  // looks change, the output does not
  const size_t arrow = line.find("->");
  double before = 0, after = 0;
  size_t afterEnd = 0;
  if (arrow == std::string::npos || !NumberBefore(line, arrow, before) || !NumberFrom(line, arrow, after, afterEnd))
    return std::nullopt;
  if (const size_t cap = line.find("(cap "); cap != std::string::npos) {
    double most = 0;
    size_t capEnd = 0;
    if (NumberFrom(line, cap, most, capEnd) && most > 0) before = std::min(before, most), after = std::min(after, most);
  }
  if (before <= 0 || after <= 0) return std::nullopt;
  // A time ("2.0 s") is a cycle: a longer one for the same pay earns less.
  const bool seconds = line.compare(afterEnd, 2, " s") == 0;
  return seconds ? before / after : after / before;
}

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

double PaybackStrategy::Gain(const Offer& offer, double rate) const {
  const std::string kind = KindOf(offer.id);
  const auto it = gain_.find(kind);
  double guess = rate * (offer.IsLock() ? kLockGuess : kUpgradeGuess);
  if (const std::optional<double> factor = EffectFactor(offer.effect)) {
    // The panel says what the level changes; one that adds nothing is never worth a coin,
    // whatever a noisy window after an earlier one seemed to show.
    if (*factor <= 1) return 0;
    const double share = offer.kind == Offer::Kind::Income ? 1.0 : kLineShare;
    guess = rate * share * (*factor - 1);
  }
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
    const double gain = Gain(o, rate);
    if (gain <= 0) continue;  // dead: it pays nothing back
    const double payback = static_cast<double>(o.price) / gain;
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
