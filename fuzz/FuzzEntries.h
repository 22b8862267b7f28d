#pragma once
// What the fuzz targets check of each input, shared with the test that replays the committed
// corpus through the normal build: both loaders must answer every input, with one short
// printable line when they refuse it, and what they accept must hold up.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "content/GameBalance.h"
#include "sim/SimScript.h"

namespace fy::fuzz {

/// Longest refusal a loader may print (the source name, a path, a short excerpt).
inline constexpr size_t kMaxErrorBytes = 400;

/// Empty when `error` is a fit refusal line: one line, short, printable ASCII only.
inline std::string BadErrorLine(const std::string& error) {
  if (error.size() > kMaxErrorBytes) return "the error line is " + std::to_string(error.size()) + " bytes long";
  for (const char c : error)
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F)
      return "the error line holds the unprintable byte " + std::to_string(static_cast<unsigned char>(c));
  return "";
}

/// Runs one balance file through the loader. Empty when all is well, else what broke.
inline std::string CheckBalanceInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  GameBalance balance;
  const std::string error = ParseBalance(text, "fuzz.json", balance);
  if (!error.empty()) return BadErrorLine(error);
  // Accepted: written out, it reads back the same.
  GameBalance again;
  const std::string json = BalanceToJson(balance);
  if (const std::string second = ParseBalance(json, "copy.json", again); !second.empty())
    return "an accepted balance does not read back: " + second;
  if (BalanceToJson(again) != json) return "an accepted balance changes when read back";
  return "";
}

/// Runs one script through the parser. Empty when all is well, else what broke.
inline std::string CheckScriptInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<ScriptAction> actions;
  const std::string error = ParseScript(text, "fuzz.sim", actions);
  if (!error.empty()) return BadErrorLine(error);
  double last = 0;
  for (const ScriptAction& a : actions) {
    if (!(a.at >= last && a.at <= kMaxScriptSeconds)) return "an accepted line has a time out of order or range";
    if (a.kind == ScriptAction::Kind::Hold && !(a.holdSeconds > 0 && a.holdSeconds <= kMaxHoldSeconds))
      return "an accepted hold is out of range";
    last = a.at;
  }
  return "";
}

}  // namespace fy::fuzz
