#pragma once
#include <memory>
#include <string>

namespace fy {

class OfferBook;
struct Offer;

/// What a strategy wants next.
struct Choice {
  enum class Kind {
    Wait,      // nothing now: look again after a reaction time
    Buy,       // buy `offer` (open its panel and press, or tap its area)
    SpeedTap,  // tap the ground by the factory line to speed it up
  };
  Kind kind = Kind::Wait;
  std::string offer;

  static Choice Wait() { return {}; }
  static Choice Buy(std::string id) { return {Kind::Buy, std::move(id)}; }
  static Choice SpeedTap() { return {Kind::SpeedTap, {}}; }
};

/// What a strategy may know when it chooses: the offers as last seen, the coins on the
/// counter, and the game seconds since the run began.
struct Situation {
  const OfferBook& book;
  long long coins = 0;
  double now = 0;
};

/// How an autoplayer spends its coins. A strategy only chooses; the autoplayer carries the
/// choice out through taps and presses, and tells the strategy what it bought.
class Strategy {
 public:
  virtual ~Strategy() = default;
  /// The name given to --player.
  virtual const char* name() const = 0;
  /// The next thing to do after the tutorial. Called at most once per reaction time.
  virtual Choice Choose(const Situation& s) = 0;
  /// Called once per decision with the coins seen, also while waiting.
  virtual void Observe(double /*now*/, long long /*coins*/) {}
  /// Called when a purchase of `offer` for `price` has been seen to go through.
  virtual void Bought(const std::string& /*offer*/, long long /*price*/, double /*now*/) {}
  /// Called when a purchase of `offer` has been valued on forked copies of the game: the
  /// coins a second it added, free of the player's other doings.
  virtual void Measured(const std::string& /*offer*/, double /*gainPerSecond*/, double /*now*/) {}
  /// Buys upgrades: looks at every panel once to learn its prices, presses Merge when it
  /// shows, and stops the run once everything is bought.
  virtual bool buys() const { return true; }
};

/// The cheapest offer that is offered, not done, of a known price and affordable with the
/// coins on the counter; null when there is none.
const Offer* CheapestAffordable(const Situation& s);

/// The strategy named `name` ("tutorial", "cheapest", "payback", "saver"); null when unknown.
std::unique_ptr<Strategy> MakeStrategy(const std::string& name);
/// The names MakeStrategy knows, for messages: "tutorial, cheapest, payback or saver".
const char* StrategyNames();

}  // namespace fy
