#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/tween/Tween.h"

namespace fy {

class Button;
class Text;

/// Explains one upgrade button of a panel: a line saying what the next purchase gives,
/// with the value before and after ("Robots 2 -> 3"), read off the button's own level text
/// so it follows every purchase; a shortfall line ("need 1.2K more") while the price is out
/// of reach; and a shake with the not-enough message beside the button when a press is
/// refused. Writes only its own two labels: the level and price texts stay the upgrade's.
class UpgradeDescription : public Behaviour<UpgradeDescription> {
 public:
  /// The upgrade button, its level text ("Lvl: 1 / 3") and its price text (a plain number,
  /// "$" allowed; empty at the top level).
  Ref<Button> button;
  Ref<Text> levelText;
  Ref<Text> priceText;
  /// Labels this component writes: what the purchase gives, and what is missing.
  Ref<Text> description;
  Ref<Text> shortfall;
  /// What the level stands for ("Robots"), the value at shown level L being
  /// valuePrefix + (L + valueOffset).
  std::string what;
  int valueOffset = 0;
  std::string valuePrefix;
  /// When set, the line says what the purchase really changes: effect(L, M) for the level
  /// text's "L / M" (L = M at the top), in place of the "what L -> L+1" line.
  std::function<std::string(int level, int top)> effect;

  /// Listens for refused presses of `button`.
  void Awake() override;
  /// Rewrites both labels from this frame's level text, price and balance; in a window, a
  /// button at its top level shows "MAX" where its price was.
  void LateUpdate() override;
  /// A refused press: the button shakes; short of coins, the message shows beside it.
  void Refused();

  /// "what L -> L+1", or "what L (max)" once the level text shows its maximum.
  /// Empty when `levelText` holds no "L / M" pair.
  static std::string Describe(std::string_view levelText, std::string_view what, int valueOffset,
                              std::string_view valuePrefix, bool atTop);
  /// The "L / M" pair of a level text ("Lvl: 2 / 5" gives 2 and 5), or nothing.
  static std::optional<std::pair<int, int>> LevelOf(std::string_view levelText);
  /// The price in a price text ("250", "25000$"), or nothing when it holds no number.
  static std::optional<long long> PriceOf(std::string_view priceText);

 private:
  long long Missing() const;
  NoCopy<Tween> shake_;
  float homeX_ = 0;
};

}  // namespace fy
