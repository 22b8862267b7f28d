#pragma once
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "autoplay/Strategy.h"

namespace fy {

/// Buys what pays its price back fastest. It learns what each kind of purchase is worth
/// from its own play: the income it earned over the minutes after buying one, against the
/// minutes before. A kind it has not bought yet is guessed from the panel's effect line
/// (or at a share of today's income where the line says nothing).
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
  /// Estimated coins a second one more of `offer` adds, at income `rate`: 0 when its effect
  /// line shows it adds nothing (looks only, or a longer cycle for the same pay).
  double Gain(const Offer& offer, double rate) const;
  /// What a panel's effect line multiplies the output it acts on by: "Line speed 1.0 -> 1.5
  /// (cap 3.0)" 1.5, "Fuel burns 6.0 s -> 7.0 s a unit" 6/7, "Model only: look 1 -> 2" 1;
  /// nothing when the line shows no change (empty, at the top).
  static std::optional<double> EffectFactor(const std::string& line);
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
