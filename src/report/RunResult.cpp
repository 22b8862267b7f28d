/*
 * Turns the JSON text of one autoplayer run into a RunResult, and fingerprints files.
 * LoadRunResult reads the whole file, notes its name and path and hands the text to
 * ParseRunResult, which tests the outer shape first and then copies the fields across. Both report
 * failure as a returned text, "" meaning success, and a JSON exception thrown while fields are
 * read ends up in that text. FileDigest stands apart and shares no state with them.
 */
#include "report/RunResult.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace fy {

// `out` has to come in fresh: its lists are appended to and its action counters counted up, so a
// reused one would keep the earlier run's entries. After a failure, the fields read so far stay
// filled.
std::string ParseRunResult(const std::string& text, RunResult& out) {
  const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return "not a JSON object";
  if (!j.contains("player") || !j["player"].is_object())
    return "no \"player\" object (was the run made with --player?)";
  try {
    const nlohmann::json& p = j["player"];
    out.balance = p.value("balance", std::string());
    // The fallback is evaluated even when "name" is present, so "strategy" is required either way.
    out.strategy = p.value("name", p.at("strategy").get<std::string>());
    out.settings = p.value("settings", out.strategy);
    out.seed = j.at("seed").get<unsigned long long>();
    out.gameSeconds = j.at("gameSeconds").get<double>();
    out.coins = j.at("coins").get<long long>();
    out.errors = j.value("errorsLogged", 0);
    out.warnings = j.value("warningsLogged", 0);
    out.ended = p.value("ended", std::string());
    // value() would throw on a null; testing for a number first lets null mean -1, just like a
    // missing key.
    out.allAreasAt = p.contains("allAreasAt") && p["allAreasAt"].is_number() ? p["allAreasAt"].get<double>() : -1;
    out.tutorialEndedAt =
        p.contains("tutorialEndedAt") && p["tutorialEndedAt"].is_number() ? p["tutorialEndedAt"].get<double>() : -1;
    for (const auto& m : j.at("purchases"))
      out.milestones.push_back({m.at("key").get<std::string>() + " " + std::to_string(m.at("value").get<long long>()),
                                m.at("t").get<double>()});
    out.areas = p.at("areas").get<std::vector<std::string>>();
    for (const auto& s : p.at("samples")) {
      const double t = s.at("t").get<double>();
      out.samples.push_back(
          {t, s.value("real", t), s.at("coins").get<long long>(), s.at("earned").get<std::vector<long long>>()});
    }
    if (p.contains("actions") && p["actions"].is_array()) {
      for (const auto& a : p.at("actions")) {
        ++out.actions;
        if (!a.at("allowed").get<bool>()) ++out.badActions;
      }
    } else {  // a lean result counts them
      out.actions = p.at("actionCount").get<int>();
      out.badActions = p.at("badActions").get<int>();
    }
    out.balanceDigest = p.value("balanceDigest", std::string());
    out.build = p.value("build", std::string());
    out.secondsAsked = p.value("secondsAsked", 0.0);
    out.playerPerGame = p.value("playerPerGame", 1.0);
    out.stuckAt = p.contains("stuckAt") && p["stuckAt"].is_number() ? p["stuckAt"].get<double>() : -1;
    out.idleSeconds = p.value("idleSeconds", 0.0);
    out.longestGap = p.value("longestGap", 0.0);
    out.valueHorizon = p.value("valueHorizon", 0.0);
    if (p.contains("values"))
      for (const auto& v : p.at("values"))
        out.values.push_back({v.at("offer").get<std::string>(), v.at("t").get<double>(), v.at("price").get<long long>(),
                              v.at("gainPerMinute").get<double>()});
  } catch (const nlohmann::json::exception& e) {
    return std::string("a field is missing or of the wrong type: ") + e.what();
  }
  return "";
}

std::string LoadRunResult(const std::string& path, RunResult& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return path + ": cannot be read";
  std::ostringstream text;
  text << in.rdbuf();
  // Set before parsing, so a run that is rejected still carries its name and path.
  out.file = std::filesystem::path(path).filename().string();
  out.path = path;
  if (std::string why = ParseRunResult(text.str(), out); !why.empty()) return path + ": " + why;
  return "";
}

}  // namespace fy

namespace fy {

std::string FileDigest(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "";
  // FNV-1a over 64-bit words: the same digest on every machine, fast enough for a binary.
  uint64_t h = 0xcbf29ce484222325ull;
  char buf[1 << 16];
  while (in) {
    // The last read usually comes up short and fails the stream; gcount still tells how many bytes
    // arrived, and they are mixed in before the loop ends.
    in.read(buf, sizeof buf);
    const std::streamsize n = in.gcount();
    // Without the cast, bytes from 0x80 up would be sign-extended where char is signed, giving
    // another digest there.
    for (std::streamsize i = 0; i < n; ++i) h = (h ^ static_cast<unsigned char>(buf[i])) * 0x100000001b3ull;
  }
  // Sixteen digits and the terminating zero.
  char out[17];
  std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(h));
  return out;
}

}  // namespace fy
