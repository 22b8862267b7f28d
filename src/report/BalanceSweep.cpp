/*
 * Turns a sweep request such as PATH=0.5x..2x:5 into copies of a balance file, each with the value
 * at one path scaled by a different factor. ParseSweepSpec checks the text and fills a SweepSpec,
 * Factors spreads the factors, and WriteSweepVariants writes one file per factor, named by
 * SweepLabel. ParseSweepLabel takes such a name, without its extension, apart again. Errors come
 * back as text, and an empty string means success.
 */
#include "report/BalanceSweep.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace fy {

namespace {

/// "1.25" for 1.25, "0.5" for 0.5: the shortest text that reads back close enough.
std::string FactorText(double f) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.3g", f);
  return buf;
}

/// Scales a number in place; whole numbers stay whole (prices are).
bool Scale(nlohmann::json& v, double f) {
  if (v.is_number_integer() || v.is_number_unsigned()) {
    // Rounds to the nearest whole number, halves away from zero: 5 at 0.5x becomes 3.
    v = static_cast<long long>(std::llround(static_cast<double>(v.get<long long>()) * f));
    return true;
  }
  if (v.is_number_float()) {
    v = v.get<double>() * f;
    return true;
  }
  return false;
}

/// The value at a dotted path with [i] indices; null when there is none.
nlohmann::json* At(nlohmann::json& j, const std::string& path) {
  // Walks the document as the path is read. For a.b[0] the dot steps into a, the bracket steps
  // into b and then to element 0, and the last step finds an empty name and stays there. The
  // result points into j, so scaling it changes j.
  nlohmann::json* at = &j;
  std::string name;
  const auto step = [&](const std::string& key) -> bool {
    // An empty name is normal after a closing bracket, as in b[0].c, where the index has already
    // moved on.
    if (key.empty()) return true;
    // The key is tested first because operator[] on a JSON object would insert a missing one.
    if (!at->is_object() || !at->contains(key)) return false;
    at = &(*at)[key];
    return true;
  };
  for (size_t i = 0; i < path.size(); ++i) {
    const char c = path[i];
    if (c == '.') {
      if (!step(name)) return nullptr;
      name.clear();
    } else if (c == '[') {
      if (!step(name)) return nullptr;
      name.clear();
      const size_t close = path.find(']', i);
      if (close == std::string::npos) return nullptr;
      const std::string index = path.substr(i + 1, close - i - 1);
      char* end = nullptr;
      const long k = std::strtol(index.c_str(), &end, 10);
      // The empty test is needed on its own: strtol reads an empty index as 0 and leaves end at
      // the terminator.
      if (index.empty() || *end != '\0' || k < 0 || !at->is_array() || static_cast<size_t>(k) >= at->size())
        return nullptr;
      at = &(*at)[static_cast<size_t>(k)];
      i = close;
    } else {
      name += c;
    }
  }
  return step(name) ? at : nullptr;
}

}  // namespace

std::vector<double> SweepSpec::Factors() const {
  std::vector<double> out;
  for (int k = 0; k < steps; ++k)
    out.push_back(lo * std::pow(hi / lo, static_cast<double>(k) / std::max(steps - 1, 1)));
  return out;
}

std::string ParseSweepSpec(const std::string& text, SweepSpec& out) {
  const auto eq = text.rfind('=');
  // The search starts at the equals sign, so dots within the path are not taken for the range.
  const auto dots = text.find("..", eq == std::string::npos ? 0 : eq);
  if (eq == std::string::npos || eq == 0 || dots == std::string::npos)
    return "--vary wants PATH=LOx..HIx[:STEPS], e.g. factory.robotSpeedPrices[0]=0.5x..2x:5; got '" + text + "'";
  out.path = text.substr(0, eq);
  std::string lo = text.substr(eq + 1, dots - eq - 1), hi = text.substr(dots + 2);
  std::string steps;
  if (const auto colon = hi.find(':'); colon != std::string::npos) steps = hi.substr(colon + 1), hi.resize(colon);
  const auto factor = [](std::string s, double& v) {
    if (!s.empty() && (s.back() == 'x' || s.back() == 'X')) s.pop_back();
    char* end = nullptr;
    v = std::strtod(s.c_str(), &end);
    // The whole text must be a number, so trailing characters are refused. Zero is refused too,
    // because Factors divides by the low end.
    return !s.empty() && *end == '\0' && std::isfinite(v) && v > 0 && v <= 1000;
  };
  if (!factor(lo, out.lo) || !factor(hi, out.hi) || out.hi <= out.lo)
    return "--vary " + text + ": the factors want LO below HI, both above 0 (e.g. 0.5x..2x)";
  out.steps = 5;
  if (!steps.empty()) {
    char* end = nullptr;
    const long n = std::strtol(steps.c_str(), &end, 10);
    if (*end != '\0' || n < 2 || n > 21) return "--vary " + text + ": steps want a whole number from 2 to 21";
    out.steps = static_cast<int>(n);
  }
  return "";
}

std::string SweepLabel(const std::string& path, double factor) { return "vary~" + path + "~x" + FactorText(factor); }

bool ParseSweepLabel(const std::string& label, std::string& path, double& factor) {
  if (label.rfind("vary~", 0) != 0) return false;
  const auto last = label.rfind("~x");
  // Position 5 is the first one after the prefix: in vary~x2 the marker found at 4 is the prefix's
  // own tilde, so there is no path.
  if (last == std::string::npos || last < 5) return false;
  path = label.substr(5, last - 5);
  char* end = nullptr;
  factor = std::strtod(label.c_str() + last + 2, &end);
  // A missing factor reads as 0 and fails the second test. By then path and factor have been
  // overwritten, so use them only when this returns true.
  return *end == '\0' && factor > 0;
}

std::string WriteSweepVariants(const std::string& base, const SweepSpec& sweep, const std::string& dir,
                               std::vector<std::string>& out) {
  std::ifstream in(base, std::ios::binary);
  if (!in) return "--vary: cannot read the balance file " + base;
  std::ostringstream text;
  text << in.rdbuf();
  const nlohmann::json original = nlohmann::json::parse(text.str(), nullptr, false);
  if (original.is_discarded()) return "--vary: " + base + " is not JSON";
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) return "--vary: cannot make " + dir + ": " + ec.message();
  for (double f : sweep.Factors()) {
    if (std::fabs(f - 1) < 1e-9) continue;  // the base file itself
    // Each variant starts from a fresh copy, otherwise the factors would multiply up from file to
    // file.
    nlohmann::json j = original;
    nlohmann::json* at = At(j, sweep.path);
    if (!at) return "--vary: " + base + " has no value at " + sweep.path;
    bool ok = true;
    if (at->is_array())
      for (auto& v : *at) ok = Scale(v, f) && ok;
    else
      ok = Scale(*at, f);
    if (!ok) return "--vary: the value at " + sweep.path + " in " + base + " is not a number (or numbers)";
    const std::string path = (std::filesystem::path(dir) / (SweepLabel(sweep.path, f) + ".json")).string();
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << j.dump(2) << '\n';
    // Closing flushes the buffer, so the test below also catches a write that fails only at the
    // end. Variants written before a failure stay on disk and in out.
    file.close();
    if (!file) return "--vary: cannot write " + path;
    out.push_back(std::filesystem::absolute(path).lexically_normal().string());
  }
  return "";
}

}  // namespace fy
