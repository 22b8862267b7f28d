/*
 * Shortens money amounts to counter text and keeps a running total in the store as text.
 * ChangeCurrency picks a suffix, then chains RoundToTwoDecimals and FormatNumber; its result stays
 * in outputText, which is also the answer for amounts it cannot show. Start reads the total
 * through ParseNumber and Update writes it with FormatNumber, so the two must keep agreeing on the
 * text format.
 */
#include "core/MoneyManager.h"

#include <array>
#include <charconv>
#include <cmath>
#include <system_error>

#include "core/GameConstants.h"
#include "platform/input/Input.h"
#include "platform/log/Excerpt.h"
#include "platform/log/Log.h"
#include "platform/store/KeyValueStore.h"

namespace fy {

std::string MoneyManager::ChangeCurrency(double amount) {
  struct Step {
    double threshold;
    const char* suffix;
  };
  const std::array<Step, 20> steps{{
      {Novendecillion, "N"},
      {octodecillion, "O"},
      {septendecillion, "St"},
      {sexdecillion, "Sd"},
      {quinquadecillion, "Qd"},
      {quattuordecillion, "Qt"},
      {tredecillion, "T"},
      {duodecillion, "D"},
      {undecillion, "U"},
      {decillion, "d"},
      {nonillion, "n"},
      {octillion, "o"},
      {septillion, "S"},
      {sextillion, "s"},
      {static_cast<double>(quintillion), "Q"},
      {static_cast<double>(quadrillion), "q"},
      {static_cast<double>(trillion), "t"},
      {static_cast<double>(billion), "B"},
      {static_cast<double>(million), "M"},
      {1000.0, "K"},
  }};
  // Infinity would print as a word with a suffix; it gets the same answer as NaN.
  if (!std::isfinite(amount)) return outputText;
  // The steps must stay sorted from largest to smallest, because the first threshold reached wins.
  // 1,234,567 stops at "M" and gives "1.23M". The step is chosen before rounding, so 999,999
  // misses "M", becomes 999.999 and prints as "1000K".
  for (const Step& s : steps) {
    if (amount >= s.threshold) {
      outputText = FormatNumber(RoundToTwoDecimals(amount / s.threshold)) + s.suffix;
      return outputText;
    }
  }
  // Amounts from 0 up to 1000 carry no suffix. A negative amount fails every test and leaves the
  // earlier text in place.
  if (amount >= 0) outputText = FormatNumber(RoundToTwoDecimals(amount));
  return outputText;
}

double MoneyManager::RoundToTwoDecimals(double value) {
  // Doubles this large have no fractional part left to round. The negated comparison also sends
  // NaN back unchanged.
  if (!(std::fabs(value) < 1e16)) return value;
  // Done by hand rather than with nearbyint so the floating-point rounding mode cannot
  // change a price label.
  const double scaled = value * 100;
  double whole = std::floor(scaled);
  const double frac = scaled - whole;
  // floor rounds downward for negative values too, so frac is never negative. 1.125 scales to
  // 112.5 and stays at the even 112, giving 1.12, while 1.375 scales to 137.5 and moves up to 138,
  // giving 1.38.
  if (frac > 0.5 || (frac == 0.5 && std::fmod(whole, 2.0) != 0)) whole += 1;
  return whole / 100;
}

std::string MoneyManager::FormatNumber(double value) {
  if (value == 0) value = 0;  // -0 prints as 0
  char buf[64];
  const auto format = std::fabs(value) < 1e15 ? std::chars_format::fixed : std::chars_format::scientific;
  const auto res = std::to_chars(buf, buf + sizeof buf, value, format);
  return std::string(buf, res.ptr);
}

std::optional<double> MoneyManager::ParseNumber(std::string_view text) {
  double value = 0;
  const char* first = text.data();
  const char* last = text.data() + text.size();
  const auto res = std::from_chars(first, last, value);
  // The end check rejects trailing characters such as "12abc", and empty text already fails in
  // from_chars. The finite check is needed because from_chars also accepts "inf" and "nan".
  if (res.ec != std::errc() || res.ptr != last || !std::isfinite(value)) return std::nullopt;
  return value;
}

void MoneyManager::Start() {
  KeyValueStore& store = world().store();
  const std::string& key = GameConstants::TotalEaringPref;
  // Asking for the key first lets a first run start at 0 without logging an error.
  if (store.HasKey(key)) {
    const std::string text = store.GetString(key);
    if (auto parsed = ParseNumber(text)) {
      totalEarning = *parsed;
    } else {
      // The key may hold an integer where text is expected: name what is there, not "".
      constexpr char kNoText[] = "\x01";
      const std::string held = store.GetString(key, kNoText) == kNoText
                                   ? "the integer " + std::to_string(store.GetInt(key))
                                   : "\"" + Excerpt(text) + "\"";
      Log::Error("MoneyManager: stored \"" + key + "\" is " + held + ", not a number; it now reads 0 and is rewritten");
      totalEarning = 0;
      store.SetString(key, FormatNumber(0));
    }
  } else {
    totalEarning = 0;
    store.SetString(key, FormatNumber(0));
  }
  totalEarning += 1000000;
}

void MoneyManager::Update() {
  if (!world().input().KeyWentDown(Key::Space)) return;
  totalEarning += 100;
  world().store().SetString(GameConstants::TotalEaringPref, FormatNumber(totalEarning));
}

}  // namespace fy
