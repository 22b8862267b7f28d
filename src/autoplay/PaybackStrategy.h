#pragma once
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "autoplay/Strategy.h"

namespace fy {

/// Buys what pays its price back fastest. It learns what each kind of purchase is worth
/// from its own play: the income it earned over the minutes after buying one, against the
/// minutes before. A kind it has not bought yet is guessed at a share of today's income.
/// It waits for a better offer it cannot afford yet unless an affordable one pays back
/// nearly as fast.
class PaybackStrategy final : public Strategy {
 public:
  const char* name() const override { return "payback"; }
  Choice Choose(const Situation& s) override;
  void Observe(double now, long long coins) override;
  void Bought(const std::string& offer, long long price, double now) override;
  void Measured(const std::string& offer, double gainPerSecond, double now) override;

  /// Coins a second earned over the last window (0 before the first samples).
  double IncomeRate(double now) const;
  /// Estimated coins a second one more of `offerId` adds, at income `rate`.
  double Gain(const std::string& offerId, bool lock, double rate) const;
  /// The kind a purchase is learnt under: "crusher3.speed" -> "crusher.speed", "crusher4" -> "crusher".
  static std::string KindOf(const std::string& offerId);

 private:
  struct Sample {
    double t;
    long long earned;
  };
  struct Pending {
    std::string kind;
    double at;
    double rateBefore;
  };
  /// Earned coins since `since` (samples at or after it), per second.
  double RateBetween(double from, double to) const;

  std::deque<Sample> samples_;
  long long earned_ = 0;
  long long lastCoins_ = -1;
  std::vector<Pending> pending_;
  std::map<std::string, double> gain_;
  /// Kinds valued on forked copies, and when: their gain is not guessed from windows, and
  /// one that proved poor is tried again once its verdict is old.
  std::map<std::string, double> measuredAt_;
  double now_ = 0;
};

}  // namespace fy
