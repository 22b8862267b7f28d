#pragma once
// What the fuzz targets check of each input, shared with the test that replays the committed
// corpus through the normal build: both loaders must answer every input, with one short
// printable line when they refuse it, and what they accept must hold up.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "content/GameBalance.h"
#include "platform/log/Log.h"
#include "platform/store/KeyValueStore.h"
#include "sim/SimScript.h"
#include "view/WindowSettings.h"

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

/// Runs one settings file through the parser. Empty when all is well, else what broke.
inline std::string CheckSettingsInput(const uint8_t* data, size_t size) {
  std::string problem;
  const view::WindowSettings s = view::WindowSettings::Parse(
      std::string_view(reinterpret_cast<const char*>(data), size), "settings.txt", &problem);
  if (std::string bad = BadErrorLine(problem); !bad.empty()) return bad;
  if (!(s.soundVolume >= 0 && s.soundVolume <= 1 && s.musicVolume >= 0 && s.musicVolume <= 1))
    return "an accepted volume is outside 0..1";
  if (s.multisampling != 0 && s.multisampling != 2 && s.multisampling != 4 && s.multisampling != 8)
    return "an accepted multisampling is not 0, 2, 4 or 8";
  return "";
}

/// Opens one file as a save. Empty when all is well, else what broke: the open must answer
/// (a store, or none with one line saying why), a file it does not use must be kept byte for
/// byte aside, and the store it gives must keep what is stored in it.
inline std::string CheckStoreOpenInput(const uint8_t* data, size_t size) {
  namespace fs = std::filesystem;
  std::string folder = (fs::temp_directory_path() / "fy-fuzz-store-XXXXXX").string();
  if (::mkdtemp(folder.data()) == nullptr) return "";  // no room to try: not the store's fault
  struct Cleanup {
    std::string folder;
    ~Cleanup() {
      std::error_code ec;
      fs::remove_all(folder, ec);
    }
  } cleanup{folder};
  const std::string path = folder + "/save.db";
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  const auto read = [](const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  LogCapture quiet;
  std::string problem;
  {
    auto store = KeyValueStore::Open(path, &problem);
    if (!store) return problem.empty() ? "no store and no reason" : BadErrorLine(problem);
    if (fs::exists(path + ".corrupt-1") && read(path + ".corrupt-1") != bytes)
      return "the file moved aside is not the file that was given";
    for (const std::string& key : store->Keys()) (void)store->GetString(key, store->HasKey(key) ? "" : "?");
    store->SetInt("FuzzCheck", 12345);
  }
  auto again = KeyValueStore::Open(path, &problem);
  if (!again) return "the save made at the first open cannot be opened again: " + problem;
  if (again->GetInt("FuzzCheck") != 12345) return "a value set after the open was lost";
  return "";
}

}  // namespace fy::fuzz
