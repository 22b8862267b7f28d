#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/Singleton.h"

namespace fy {

/// Turns an amount of money into the short counter text ("1.5K", "2.15B") and keeps a
/// running total of earnings under "TotalEarning". Reached through MoneyManager::Instance().
class MoneyManager : public Singleton<MoneyManager> {
 public:
  /// Running total of earnings (in memory it holds 1,000,000 more than the store).
  double totalEarning = 0;
  /// The last text ChangeCurrency produced; returned again for amounts that give none.
  std::string outputText;
  /// Threshold of suffix "N".
  double Novendecillion = 1e60;
  /// Threshold of suffix "O".
  double octodecillion = 1e57;
  /// Threshold of suffix "St".
  double septendecillion = 1e54;
  /// Threshold of suffix "Sd".
  double sexdecillion = 1e51;
  /// Threshold of suffix "Qd".
  double quinquadecillion = 1e48;
  /// Threshold of suffix "Qt".
  double quattuordecillion = 1e45;
  /// Threshold of suffix "T".
  double tredecillion = 1e42;
  /// Threshold of suffix "D".
  double duodecillion = 1e39;
  /// Threshold of suffix "U".
  double undecillion = 1e36;
  /// Threshold of suffix "d".
  double decillion = 1e33;
  /// Threshold of suffix "n".
  double nonillion = 1e30;
  /// Threshold of suffix "o".
  double octillion = 1e27;
  /// Threshold of suffix "S".
  double septillion = 1e24;
  /// Threshold of suffix "s".
  double sextillion = 1e21;
  /// Threshold of suffix "Q".
  uint64_t quintillion = 1'000'000'000'000'000'000ull;
  /// Threshold of suffix "q".
  uint64_t quadrillion = 1'000'000'000'000'000ull;
  /// Threshold of suffix "t".
  uint64_t trillion = 1'000'000'000'000ull;
  /// Threshold of suffix "B".
  uint64_t billion = 1'000'000'000ull;
  /// Threshold of suffix "M".
  uint32_t million = 1'000'000u;

  /// The amount divided by the largest power of 1000 it reaches, rounded to two decimals,
  /// with its suffix ("1.12K", "1000K", "1s"). Negative, NaN or infinite amounts give the
  /// previous text again (empty before the first text). Int callers pass (float)value.
  std::string ChangeCurrency(double amount);

  /// Loads "TotalEarning" (writing "0" when missing or not a number) and adds 1,000,000.
  void Start() override;
  /// Space pressed this frame: totalEarning grows by 100 and is stored.
  void Update() override;

  /// Shortest text that reads back as the same double, in the invariant format (decimal
  /// point, no grouping, no trailing zeros; -0 prints as 0). Exponent form from 1e15 up.
  static std::string FormatNumber(double value);
  /// Parses text written by FormatNumber (any plain decimal or exponent form); empty when the
  /// whole text is not one finite number.
  static std::optional<double> ParseNumber(std::string_view text);
  /// Rounds to two decimals, ties to the even neighbour, on the product with 100 in double
  /// precision; values of 1e16 and above are returned as they are.
  static double RoundToTwoDecimals(double value);
};

}  // namespace fy
