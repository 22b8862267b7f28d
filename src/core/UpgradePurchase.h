#pragma once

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
};

}  // namespace fy
