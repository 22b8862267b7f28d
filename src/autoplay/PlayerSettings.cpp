/*
 * Turns player settings into text and back. ToString writes every value, Name just those that
 * differ from a default-constructed PlayerSettings, and ParsePlayerSettings reads the same
 * "name:key=value,..." form. Parsing stops at the first bad item, and by then `out` may already
 * hold the strategy and earlier values, so callers should use it only when the returned reason is
 * empty.
 */
#include "autoplay/PlayerSettings.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <sstream>

#include "autoplay/Strategy.h"

namespace fy {

namespace {

// Indexed by the value of PlayerSettings::Merge in both directions, so the order must match the
// enum: "full" is 1, Merge::Full.
constexpr const char* kMergeNames[] = {"never", "full", "always"};

const char* MergeName(PlayerSettings::Merge m) { return kMergeNames[static_cast<int>(m)]; }

}  // namespace

std::string PlayerSettings::ToString() const {
  char buf[224];
  // Text beyond the buffer is cut off, and %g keeps six significant digits, so 0.1234567 is
  // written as 0.123457.
  std::snprintf(buf, sizeof buf, "%s:apm=%g,reaction=%g,jitter=%g,merge=%s,fork=%g", strategy.c_str(), apm, reaction,
                jitter, MergeName(merge), fork);
  return buf;
}

std::string PlayerSettings::Name() const {
  const PlayerSettings defaults;
  std::string settings;
  char buf[64];
  const auto add = [&](const char* key, double v, double d) {
    // Exact comparison is enough: an untouched setting holds the very same default value.
    if (v == d) return;
    std::snprintf(buf, sizeof buf, "%s%s=%g", settings.empty() ? "" : ",", key, v);
    settings += buf;
  };
  add("apm", apm, defaults.apm);
  add("reaction", reaction, defaults.reaction);
  add("jitter", jitter, defaults.jitter);
  if (merge != defaults.merge) settings += std::string(settings.empty() ? "" : ",") + "merge=" + MergeName(merge);
  add("fork", fork, defaults.fork);
  return settings.empty() ? strategy : strategy + ":" + settings;
}

std::string ParsePlayerSettings(const std::string& text, PlayerSettings& out) {
  const auto colon = text.find(':');
  out.strategy = text.substr(0, colon);
  // The strategy is made here just to test that the name is known.
  if (!MakeStrategy(out.strategy)) return "unknown player '" + out.strategy + "' (" + StrategyNames() + ")";
  if (colon == std::string::npos) return "";
  std::istringstream items(text.substr(colon + 1));
  // Later items overwrite earlier ones, so "apm=30,apm=50" ends at 50. Nothing after the colon
  // means no items, while an empty item between two commas fails as an unknown key.
  for (std::string item; std::getline(items, item, ',');) {
    const auto eq = item.find('=');
    const std::string key = item.substr(0, eq);
    // An item without "=" gets an empty value, which every known key rejects.
    const std::string value = eq == std::string::npos ? "" : item.substr(eq + 1);
    // strtod leaves errno alone on success, so an old error would otherwise reject a good number.
    errno = 0;
    char* end = nullptr;
    const double v = std::strtod(value.c_str(), &end);
    // The whole value must be consumed, so "30x" fails; isfinite turns away "inf" and "nan", which
    // strtod accepts.
    const bool number = !value.empty() && *end == '\0' && errno == 0 && std::isfinite(v);
    if (key == "apm") {
      if (!number || v < 1 || v > 600) return "player apm wants actions a minute from 1 to 600, got '" + value + "'";
      out.apm = v;
    } else if (key == "reaction") {
      if (!number || v < 0 || v > 60) return "player reaction wants seconds from 0 to 60, got '" + value + "'";
      out.reaction = v;
    } else if (key == "jitter") {
      if (!number || v < 0 || v > 0.9) return "player jitter wants a share from 0 to 0.9, got '" + value + "'";
      out.jitter = v;
    } else if (key == "fork") {
      if (!number || v < 0 || v > 3600) return "player fork wants game seconds from 0 to 3600, got '" + value + "'";
      out.fork = v;
    } else if (key == "merge") {
      const auto* at = std::find(std::begin(kMergeNames), std::end(kMergeNames), value);
      if (at == std::end(kMergeNames)) return "player merge wants never, full or always, got '" + value + "'";
      out.merge = static_cast<PlayerSettings::Merge>(at - std::begin(kMergeNames));
    } else {
      return "unknown player setting '" + key + "' (apm, reaction, jitter, merge or fork)";
    }
  }
  return "";
}

}  // namespace fy
