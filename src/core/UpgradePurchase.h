#pragma once
#include <string>
#include <vector>

#include "platform/core/Ref.h"

namespace fy {

class Button;
class World;

/// The wallet's side of buying the next level of an upgrade, shared by every upgrade button:
/// a level is bought when it has a price, the stored balance covers it and it is below the
/// top. The caller raises its own level, stores it and refreshes its texts.
struct UpgradePurchase {
  /// Why a press would not buy now ("at the top level", "no price for this level", "not
  /// enough coins", no wallet), or null when it would. A string literal.
  static const char* WhyNot(World& world, const int* price, bool belowTop);
  /// Shows `button` pressable or not as Affordable says, with WhyNot for a refused press.
  static void Show(Button& button, World& world, const int* price, bool belowTop);
  /// Takes `*price` coins and returns true when WhyNot has nothing against it; takes nothing
  /// and returns false otherwise.
  static bool Pay(World& world, const int* price, bool belowTop);
  /// The price at `index` of `prices`, or null when the list has no such entry (a content
  /// mistake): then one error line, the first time only (`reported` remembers), saying
  /// "<what> has no price at index N (M entries); that level cannot be bought".
  static const int* PriceAt(const std::vector<int>& prices, int index, NoCopy<bool>& reported, const std::string& what);
};

}  // namespace fy
