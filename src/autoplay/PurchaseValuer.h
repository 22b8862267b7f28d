#pragma once
#include <string>
#include <vector>

namespace fy {

class World;

/// What one purchase was worth, measured on copies of the game.
struct PurchaseValue {
  /// Game seconds of the purchase since the run began.
  double t = 0;
  /// The offer bought ("crusher1.speed", "income", "area.power").
  std::string offer;
  long long price = 0;
  /// Coins the copy without the purchase and the copy with it earned.
  double earnedWithout = 0, earnedWith = 0;
  /// Coins a game minute the purchase added over the measuring time (may be 0 or below).
  double gainPerMinute = 0;
  /// Game seconds until the added income pays the price back; -1 when it never does.
  double paybackSeconds = -1;
};

/// Measures purchases honestly: the game is forked into two copies, one just before the
/// purchase and one just after, and each plays on for `horizon` game seconds with nobody
/// touching it; what the second earned more than the first is the purchase's income, free
/// of whatever else the player did. Only a game whose save lives in memory is forked (a
/// copy of a file save would write into the same file); on any other it measures nothing.
class PurchaseValuer {
 public:
  PurchaseValuer(World& world, double horizon);

  /// Forks before the purchase; call right before pressing. False when nothing can be measured.
  bool Before();
  /// Forks after the purchase went through and records its value.
  void After(double t, const std::string& offer, long long price);

  const std::vector<PurchaseValue>& values() const { return values_; }
  /// Game seconds each copy plays.
  double horizon() const { return horizon_; }

  /// Coins earned by a copy of the game that plays `seconds` on from now with nobody
  /// playing; -1 when the copy could not be made or did not report.
  static double EarnedByIdleCopy(World& world, double seconds);

 private:
  World& world_;
  double horizon_;
  double without_ = -1;
  std::vector<PurchaseValue> values_;
};

}  // namespace fy
