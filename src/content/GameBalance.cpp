/*
 * Turns the text of a balance file into a GameBalance and back again. Loading runs in a fixed
 * order: size, nesting, JSON syntax, duplicate keys, then the type and range of each listed field,
 * and last the rules that tie fields together. One set of Fields templates names the keys for both
 * directions: a Reader walks them to fill the structs, a Writer walks them to build the JSON.
 * Problems travel as strings, where empty means success; nested Readers share one such string, so
 * the first problem found silences the rest of the walk.
 */
#include "content/GameBalance.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/io/BoundedFile.h"
#include "platform/log/Excerpt.h"

namespace fy {

namespace {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

/// The values a number field (and each number of its lists, points and colours) may hold.
/// Every field has one: a number out of range would stall the economy, exhaust memory or
/// loop for ever in the builders long before anyone saw why.
struct Range {
  // Both ends belong to the range unless aboveMin is set: kCount takes 0 and 1000, while kTime
  // refuses 0 and takes 3600.
  double min, max;
  bool aboveMin = false;  // min itself is refused (speeds, intervals, sizes)
};
// Also the default in Field, so a number listed without a range is still held to 100000 either
// way.
constexpr Range kAny{-1e5, 1e5};       // positions, offsets, angles, scroll rates
// The top stays below 2147483647, the largest 32-bit signed integer.
constexpr Range kPrice{0, 2e9};        // coins
constexpr Range kCount{0, 1000};       // objects, levels, pool sizes
constexpr Range kKind{-1, 1000};       // an index, or -1 for none
constexpr Range kSpeed{0, 1e4, true};  // per second
constexpr Range kTime{0, 3600, true};  // seconds
constexpr Range kSize{0, 1000, true};  // metres
constexpr Range kLength{0, 1000};      // metres, where 0 is meaningful (margins, depths)
constexpr Range kFraction{0, 1};       // shares, colour channels
constexpr Range kFactor{0, 100};       // multipliers and their steps

// Limits on the file's shape, checked before and while it is parsed.
constexpr size_t kMaxFileBytes = 1 << 20;
// The top object counts as 1, and a 17th bracket open at once is refused.
constexpr int kMaxDepth = 16;           // the layout needs 5
constexpr size_t kMaxEntries = 1000;    // per list
constexpr size_t kMaxTextBytes = 1000;  // per string

// These let the Reader and the Writer choose list handling at compile time. The two kinds read
// differently: a vector takes its length from the file, while an array has a fixed length that the
// file must match exactly.
template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {};
template <class T>
struct IsArray : std::false_type {};
template <class T, size_t N>
struct IsArray<std::array<T, N>> : std::true_type {};

// The field lists, written once and walked by both the reader and the writer.

template <class V>
void Fields(V& v, FactoryVehicleModel& m) {
  // V is the Reader or the Writer, and the struct comes by non-const reference because the Reader
  // assigns through it. Each name is both the key in the file and part of the path in messages, so
  // renaming one makes existing files fail with a missing field.
  v.Field("name", m.name);
  v.Field("leftParts", m.leftParts, kCount);
  v.Field("rightParts", m.rightParts, kCount);
  v.Field("cabin", m.cabin);
}

template <class V>
void Fields(V& v, CoreFixtureOptions& c) {
  v.Field("startingCoins", c.startingCoins, kPrice);
  v.Field("coinsRequired", c.coinsRequired, kPrice);
  v.Field("numberOfCoins", c.numberOfCoins, kCount);
  v.Field("coinImagePool", c.coinImagePool, kCount);
  v.Field("worldCoinPool", c.worldCoinPool, kCount);
  v.Field("worldCurrencyPool", c.worldCurrencyPool, kCount);
  // A range given to a colour, point or list applies to each number in it.
  v.Field("disabledUicolor", c.disabledUicolor, kFraction);
}

template <class V>
void Fields(V& v, CrusherYardBalance& b) {
  // A wide first gate only: CrossChecks later narrows this to 1 to 6 and ties the length of
  // crusherPrices to it.
  v.Field("crusherCount", b.crusherCount, kCount);
  v.Field("crusherPrices", b.crusherPrices, kPrice);
  v.Field("crusherUpgradePrices", b.crusherUpgradePrices, kPrice);
  v.Field("crusherSpeed", b.crusherSpeed, kSpeed);
  v.Field("maxSpeedLevel", b.maxSpeedLevel, kCount);
  v.Field("maxCrusherLevel", b.maxCrusherLevel, kCount);
  v.Field("spawnInterval", b.spawnInterval, kTime);
  v.Field("initialBeltSpeed", b.initialBeltSpeed, kSpeed);
  v.Field("maxAttempts", b.maxAttempts, kCount);
  v.Field("otherSpawnerCount", b.otherSpawnerCount, kCount);
  v.Field("junkSizes", b.junkSizes, kSize);
  v.Field("chunksPerPile", b.chunksPerPile, kCount);
  v.Field("chunkValues", b.chunkValues, kPrice);
  v.Field("chunkSize", b.chunkSize, kSize);
  v.Field("requiredCount", b.requiredCount, kCount);
  v.Field("pressedTemplateCount", b.pressedTemplateCount, kCount);
  v.Field("blockSize", b.blockSize, kSize);
  v.Field("crusherSpacing", b.crusherSpacing, kSize);
  v.Field("feedBeltLength", b.feedBeltLength, kSize);
  v.Field("chunkBeltLength", b.chunkBeltLength, kSize);
  v.Field("feedBeltWidth", b.feedBeltWidth, kSize);
  v.Field("chunkBeltWidth", b.chunkBeltWidth, kSize);
  v.Field("truckSlots", b.truckSlots, kCount);
  v.Field("truckSpeeds", b.truckSpeeds, kSpeed);
  v.Field("routeDepths", b.routeDepths, kLength);
  v.Field("roadZ", b.roadZ);
  v.Field("routeMargin", b.routeMargin, kLength);
  v.Field("truckStartFractions", b.truckStartFractions, kFraction);
}

template <class V>
void Fields(V& v, FactoryBalance& b) {
  v.Field("vehicleWeldBonus", b.vehicleWeldBonus, kPrice);
  v.Field("addRobotPrices", b.addRobotPrices, kPrice);
  v.Field("addRobotMaxLevel", b.addRobotMaxLevel, kCount);
  v.Field("robotSpeedPrices", b.robotSpeedPrices, kPrice);
  v.Field("robotSpeedMaxLevel", b.robotSpeedMaxLevel, kCount);
  v.Field("robotSpeedIncrement", b.robotSpeedIncrement, kFactor);
  v.Field("gameSpeedInc", b.gameSpeedInc, kFactor);
  v.Field("maxSpeed", b.maxSpeed, kFactor);
  v.Field("resetTime", b.resetTime, kTime);
  v.Field("startResources", b.startResources, kCount);
  v.Field("minScrapToCount", b.minScrapToCount, kCount);
  v.Field("forceIndexToUnlock", b.forceIndexToUnlock, kKind);
  v.Field("spotStartKinds", b.spotStartKinds, kKind);
  v.Field("weldStartWait", b.weldStartWait, kTime);
  v.Field("armsRotationWaitByKind", b.armsRotationWaitByKind, kTime);
  v.Field("weldTimeByKind", b.weldTimeByKind, kTime);
  v.Field("minWorkWithNextTwo", b.minWorkWithNextTwo, kTime);
  v.Field("minWorkWithNextOne", b.minWorkWithNextOne, kTime);
  v.Field("grabbingPartsRotation", b.grabbingPartsRotation);
  v.Field("armJoints", b.armJoints, kCount);
  v.Field("beltScrollX", b.beltScrollX);
  v.Field("beltScrollY", b.beltScrollY);
  // No range, because each model is an object whose own Fields overload supplies the ranges; one
  // given here would be ignored.
  v.Field("vehicleModels", b.vehicleModels);
  v.Field("queueModels", b.queueModels, kCount);
  v.Field("vehicleColors", b.vehicleColors, kFraction);
}

template <class V>
void Fields(V& v, PowerHouseBalance& b) {
  v.Field("coinsToUnlockArea", b.coinsToUnlockArea, kPrice);
  v.Field("coinsToUnlockChimney", b.coinsToUnlockChimney, kPrice);
  v.Field("coinsToUpgradeSpeed", b.coinsToUpgradeSpeed, kPrice);
  v.Field("powerGenerationBonus", b.powerGenerationBonus, kPrice);
  v.Field("maxChimneyLevel", b.maxChimneyLevel, kCount);
  v.Field("maxSpeedLevel", b.maxSpeedLevel, kCount);
  v.Field("minScrapToCount", b.minScrapToCount, kCount);
  v.Field("consumptionTime", b.consumptionTime, kTime);
  v.Field("startFuel", b.startFuel, kCount);
  v.Field("powerLineCount", b.powerLineCount, kCount);
  v.Field("orbsPerLine", b.orbsPerLine, kCount);
  v.Field("angrySignCount", b.angrySignCount, kCount);
}

// Shared by the ship dock and the plane hangar. Both pass their own v on, so these keys lie
// directly in each section and not in a nested object, and a field added here becomes required in
// both.
template <class V>
void CraneFields(V& v, CraneLineBalance& b) {
  v.Field("coinsToUnlock", b.coinsToUnlock, kPrice);
  v.Field("minScrapToCount", b.minScrapToCount, kCount);
  v.Field("queueLength", b.queueLength, kCount);
  v.Field("modelCount", b.modelCount, kCount);
  v.Field("partsPerItem", b.partsPerItem, kCount);
  v.Field("developmentGap", b.developmentGap, kTime);
  v.Field("incrementFactor", b.incrementFactor, kFactor);
  v.Field("craneLevelPrices", b.craneLevelPrices, kPrice);
  v.Field("speedLevelPrices", b.speedLevelPrices, kPrice);
  v.Field("developmentBonus", b.developmentBonus, kPrice);
}

template <class V>
void Fields(V& v, ShipDockBalance& b) {
  CraneFields(v, b);
  v.Field("splashEffects", b.splashEffects, kCount);
  v.Field("followEffects", b.followEffects, kCount);
}

template <class V>
void Fields(V& v, PlaneHangarBalance& b) {
  CraneFields(v, b);
}

template <class V>
void Fields(V& v, ProductionBalance& b) {
  v.Field("powerHouse", b.powerHouse);
  v.Field("shipDock", b.shipDock);
  v.Field("planeHangar", b.planeHangar);
}

template <class V>
void Fields(V& v, CameraRigBalance& b) {
  v.Field("rigHeight", b.rigHeight, kLength);
  v.Field("cameraPitch", b.cameraPitch);
  v.Field("fieldOfView", b.fieldOfView, kSize);
  v.Field("minFieldOfView", b.minFieldOfView, kSize);
  v.Field("maxFieldOfView", b.maxFieldOfView, kSize);
  v.Field("xMoveSpeed", b.xMoveSpeed);
  v.Field("zMoveSpeed", b.zMoveSpeed);
  v.Field("smoothTime", b.smoothTime, kTime);
  v.Field("perspectiveZoomSpeed", b.perspectiveZoomSpeed);
  v.Field("orthoZoomSpeed", b.orthoZoomSpeed);
  v.Field("viewOffset", b.viewOffset);
  v.Field("followerMovementSpeed", b.followerMovementSpeed, kSpeed);
  v.Field("followerRotationSpeed", b.followerRotationSpeed, kSpeed);
  v.Field("followerOffset", b.followerOffset);
  v.Field("followerStartRotation", b.followerStartRotation);
  v.Field("followerZOnly", b.followerZOnly);
}

template <class V>
void Fields(V& v, TutorialBalance& b) {
  v.Field("unlockedItemCount", b.unlockedItemCount, kCount);
  v.Field("hintTexts", b.hintTexts);
  v.Field("truckReachedMarkerOffset", b.truckReachedMarkerOffset);
  v.Field("factoryMarkerOffset", b.factoryMarkerOffset);
}

template <class V>
void Fields(V& v, TapTargetBalance& b) {
  v.Field("crusherSize", b.crusherSize, kSize);
  v.Field("crusherCenter", b.crusherCenter);
  v.Field("factorySize", b.factorySize, kSize);
  v.Field("areaSize", b.areaSize, kSize);
  v.Field("layer", b.layer, Range{0, 31});
}

template <class V>
void Fields(V& v, InteractionBalance& b) {
  v.Field("camera", b.camera);
  v.Field("tutorial", b.tutorial);
  v.Field("taps", b.taps);
}

template <class V>
void Fields(V& v, GameBalance& b) {
  // The order here is the order in which problems are looked for and in which BalanceToJson writes
  // the sections.
  v.Field("core", b.core);
  v.Field("crusherYard", b.crusherYard);
  v.Field("factory", b.factory);
  v.Field("production", b.production);
  v.Field("interaction", b.interaction);
  v.Field("stackDevelopmentBonus", b.stackDevelopmentBonus, kPrice);
  v.Field("factoryPosition", b.factoryPosition);
  v.Field("shipIntake", b.shipIntake);
  v.Field("powerHouseIntake", b.powerHouseIntake);
  v.Field("planeIntake", b.planeIntake);
}

/// What a value is, in a few words: a list or object is never written out whole.
std::string Found(const Json& j) {
  // A list is written out only when it has at most 8 entries and none is itself a list or object;
  // 9 numbers give "a list of 9 entries". An empty list counts as flat.
  if (j.is_array()) {
    const bool flat =
        j.size() <= 8 && std::none_of(j.begin(), j.end(), [](const Json& e) { return e.is_structured(); });
    return flat ? "array " + Excerpt(j.dump()) : "a list of " + std::to_string(j.size()) + " entries";
  }
  if (j.is_object()) return "an object of " + std::to_string(j.size()) + " fields";
  if (j.is_string()) return "string \"" + Excerpt(j.get_ref<const std::string&>()) + "\"";
  return std::string(j.type_name()) + " " + Excerpt(j.dump());
}

std::string Number(double v) {
  char text[32];
  // Ten digits keep the largest price readable: 2e9 prints as 2000000000, where the default six
  // digits of %g would give 2e+09.
  std::snprintf(text, sizeof text, "%.10g", v);
  return text;
}

/// "a number from 0 to 1000", "a number above 0 and at most 3600".
std::string Describe(const Range& r) {
  // Both texts must begin with "a number": Read cuts those 8 characters off and puts "a whole
  // number" in their place, giving "a whole number from 0 to 1000".
  return r.aboveMin ? "a number above " + Number(r.min) + " and at most " + Number(r.max)
                    : "a number from " + Number(r.min) + " to " + Number(r.max);
}

// "Above" a bound means above it by a number a float can hold: 1e-320 is above 0 as a
// double, yet a speed of it is 0 once stored, and stalls what it drives without a word.
bool InRange(double v, const Range& r) {
  // The difference measures the gap above the bound. With min 0 it must reach about 1.18e-38, the
  // smallest normal float. A NaN fails these comparisons and is refused.
  const bool above = v > r.min && v - r.min >= static_cast<double>(std::numeric_limits<float>::min());
  return (r.aboveMin ? above : v >= r.min) && v <= r.max;
}

/// Reads fields from one JSON object; the first problem stops the walk.
class Reader {
 public:
  // Keeps references to the node and the error text, so both must outlive the Reader. The path is
  // empty for the top object and otherwise names this object in messages.
  Reader(const Json& node, std::string path, std::string& error) : node_(node), path_(std::move(path)), error_(error) {}

  template <class T>
  void Field(const char* name, T& value, Range check = kAny) {
    // An earlier failure anywhere in the walk makes each later Field call do nothing, so the
    // Fields templates need no checks of their own.
    if (!error_.empty()) return;
    const std::string path = path_.empty() ? std::string(name) : path_ + "." + name;
    // The lookup goes from the field list to the file: each listed field must be present, while a
    // key that no list names is not noticed.
    const auto it = node_.find(name);
    if (it == node_.end()) {
      Fail(path, Expected<T>(), "nothing (the field is missing)");
      return;
    }
    Read(*it, path, value, check);
  }

 private:
  template <class T>
  static std::string Expected() {
    // bool comes first because std::is_integral_v is true for it too; tested later, it would be
    // described as a whole number. Read keeps the same order.
    if constexpr (std::is_same_v<T, bool>)
      return "true or false";
    else if constexpr (std::is_integral_v<T>)
      return "a whole number";
    else if constexpr (std::is_floating_point_v<T>)
      return "a number";
    else if constexpr (std::is_same_v<T, std::string>)
      return "a string";
    else if constexpr (std::is_same_v<T, Vec3>)
      return "a list of 3 numbers";
    else if constexpr (std::is_same_v<T, Color>)
      return "a list of 4 numbers (r, g, b, a)";
    else if constexpr (IsVector<T>::value || IsArray<T>::value)
      return "a list";
    else
      return "an object";
  }

  void Fail(const std::string& path, const std::string& expected, const std::string& found) {
    // Keeps the first problem. That matters for points and colours, whose loop in Read goes on
    // after a bad number.
    if (error_.empty()) error_ = path + ": expected " + expected + ", found " + found;
  }

  template <class T>
  void Read(const Json& j, const std::string& path, T& value, Range check) {
    if constexpr (std::is_same_v<T, bool>) {
      if (!j.is_boolean()) return Fail(path, Expected<T>(), Found(j));
      value = j.get<bool>();
    } else if constexpr (std::is_integral_v<T>) {
      // Looks at how the number is written: 5 passes, while 5.0 is held as floating point and is
      // refused.
      if (!j.is_number_integer()) return Fail(path, Expected<T>(), Found(j));
      // Compared as a double first: an unsigned 1e19 must not wrap on its way to a long long.
      if (!InRange(j.get<double>(), check)) return Fail(path, "a whole number" + Describe(check).substr(8), Found(j));
      value = static_cast<T>(j.get<long long>());
    } else if constexpr (std::is_floating_point_v<T>) {
      if (!j.is_number()) return Fail(path, Expected<T>(), Found(j));
      const double v = j.get<double>();
      if (!std::isfinite(v) || !InRange(v, check)) return Fail(path, Describe(check), Found(j));
      value = static_cast<T>(v);
    } else if constexpr (std::is_same_v<T, std::string>) {
      if (!j.is_string()) return Fail(path, Expected<T>(), Found(j));
      if (j.get_ref<const std::string&>().size() > kMaxTextBytes)
        return Fail(path, "a string of at most " + std::to_string(kMaxTextBytes) + " bytes", Found(j));
      value = j.get<std::string>();
    } else if constexpr (std::is_same_v<T, Vec3> || std::is_same_v<T, Color>) {
      constexpr size_t n = std::is_same_v<T, Vec3> ? 3 : 4;
      if (!j.is_array() || j.size() != n) return Fail(path, Expected<T>(), Found(j));
      float f[4] = {0, 0, 0, 0};
      // Each number is read as an ordinary float with the caller's range, and its index joins the
      // path: the second number of a point at p is reported as p[1].
      for (size_t k = 0; k < n; ++k) Read(j[k], path + "[" + std::to_string(k) + "]", f[k], check);
      if constexpr (std::is_same_v<T, Vec3>)
        value = Vec3(f[0], f[1], f[2]);
      else
        value = Color{f[0], f[1], f[2], f[3]};
    } else if constexpr (IsVector<T>::value) {
      if (!j.is_array()) return Fail(path, Expected<T>(), Found(j));
      // Checked before the vector is sized, so a long list in the file cannot make it allocate
      // more than 1000 entries.
      if (j.size() > kMaxEntries)
        return Fail(path, "a list of at most " + std::to_string(kMaxEntries) + " entries", Found(j));
      value.assign(j.size(), typename T::value_type{});
      for (size_t k = 0; k < j.size() && error_.empty(); ++k)
        Read(j[k], path + "[" + std::to_string(k) + "]", value[k], check);
    } else if constexpr (IsArray<T>::value) {
      if (!j.is_array() || j.size() != value.size())
        return Fail(path, "a list of " + std::to_string(value.size()) + " entries", Found(j));
      for (size_t k = 0; k < j.size() && error_.empty(); ++k)
        Read(j[k], path + "[" + std::to_string(k) + "]", value[k], check);
    } else {
      if (!j.is_object()) return Fail(path, Expected<T>(), Found(j));
      // The child writes to the same error string, so its failure also stops the parent. The range
      // is not passed on, since Fields gives each member its own.
      Reader child(j, path, error_);
      Fields(child, value);
    }
  }

  const Json& node_;
  std::string path_;
  std::string& error_;
};

/// Writes fields into one JSON object.
class Writer {
 public:
  explicit Writer(OrderedJson& node) : node_(node) {}

  template <class T>
  void Field(const char* name, T& value, Range = kAny) {
    // ordered_json keeps keys in the order they are added, so the output follows the Fields lists.
    // Ranges are not checked on the way out.
    node_[name] = Write(value);
  }

 private:
  /// A float as the decimal it was authored as (0.3f reads 0.3, not 0.30000001).
  static double Rounded(float v) { return std::stod(std::to_string(static_cast<double>(v))); }
  template <class T>
  static OrderedJson Write(T& value) {
    if constexpr (std::is_floating_point_v<T>) {
      // Rounded goes through a text with six decimals: 0.3f widens to about 0.300000012, is
      // printed as 0.300000 and is read back as 0.3.
      return OrderedJson(Rounded(value));
    } else if constexpr (std::is_arithmetic_v<T> || std::is_same_v<T, std::string>) {
      return OrderedJson(value);
    } else if constexpr (std::is_same_v<T, Vec3>) {
      return OrderedJson::array({Rounded(value.x), Rounded(value.y), Rounded(value.z)});
    } else if constexpr (std::is_same_v<T, Color>) {
      return OrderedJson::array({Rounded(value.r), Rounded(value.g), Rounded(value.b), Rounded(value.a)});
    } else if constexpr (IsVector<T>::value || IsArray<T>::value) {
      OrderedJson out = OrderedJson::array();
      for (auto& e : value) out.push_back(Write(e));
      return out;
    } else {
      OrderedJson out = OrderedJson::object();
      Writer w(out);
      Fields(w, value);
      return out;
    }
  }

  OrderedJson& node_;
};

std::string Size(const char* path, size_t have, const std::string& need) {
  return std::string(path) + ": expected " + need + ", found a list of " + std::to_string(have);
}

/// Nesting deeper than kMaxDepth, found by a scan of the text before it is parsed (so that
/// nothing recursive ever meets it). Empty when the shape is fine.
std::string ShapeProblem(std::string_view text) {
  // Strings are tracked so that a bracket inside a text does not count. Only depth is judged:
  // unbalanced or mismatched brackets pass and are left to the parser.
  int depth = 0, line = 1;
  bool inString = false, escaped = false;
  for (const char c : text) {
    if (c == '\n') ++line;
    if (inString) {
      // The character after a backslash is skipped whatever it is. An escaped quote therefore does
      // not end the string, and after an escaped backslash the next quote does.
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxDepth)
        return "nested deeper than " + std::to_string(kMaxDepth) + " lists and objects (at line " +
               std::to_string(line) + ")";
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return "";
}

/// A parser callback that notes the first key given twice in one object, by its path
/// (list entries as "[]"), in `*found`. A later value would otherwise silently win.
Json::parser_callback_t DuplicateKeyFinder(std::string& found) {
  // One entry per object or list still open, innermost last.
  struct Open {
    bool object;
    std::set<std::string> keys;
    std::string key;  // the key being read, in an object
  };
  // Shared by pointer because the callback is returned as a std::function, whose copies must all
  // work on one stack. The found string is held by reference and must outlive the parse.
  auto open = std::make_shared<std::vector<Open>>();
  return [open, &found](int, Json::parse_event_t event, Json& parsed) {
    using E = Json::parse_event_t;
    if (event == E::object_start || event == E::array_start) {
      open->push_back(Open{event == E::object_start, {}, {}});
    } else if (event == E::object_end || event == E::array_end) {
      if (!open->empty()) open->pop_back();
    } else if (event == E::key && !open->empty() && found.empty()) {
      const std::string& key = parsed.get_ref<const std::string&>();
      // insert reports false when the key is already in this object's set. The same key in two
      // different objects is fine, as each has its own set.
      if (!open->back().keys.insert(key).second) {
        std::string path;
        // The innermost container is left out of the loop, since its key is the one being
        // reported. A second "name" inside a vehicle model collects factory, .vehicleModels, []
        // and then .name, so the path reads "factory.vehicleModels[].name".
        for (size_t i = 0; i + 1 < open->size(); ++i)
          path += (*open)[i].object ? (path.empty() ? "" : ".") + (*open)[i].key : std::string("[]");
        path += (path.empty() ? "" : ".") + Excerpt(key);
        found = path + ": given twice in one object (a later value would silently win)";
      }
      open->back().key = key;
    }
    // True tells the parser to keep the value; the finder only watches.
    return true;
  };
}

/// What the area builders would otherwise assert on or misbuild.
std::string CrossChecks(const GameBalance& b) {
  // Runs only after the fields have passed their ranges. The counts are therefore not negative,
  // the casts to size_t below cannot wrap, and a whole number below 1 can only be the 0 that the
  // messages name.
  const CrusherYardBalance& y = b.crusherYard;
  if (y.crusherCount < 1 || y.crusherCount > 6)
    return "crusherYard.crusherCount: expected 1 to 6, found " + std::to_string(y.crusherCount);
  if (y.crusherPrices.size() < static_cast<size_t>(y.crusherCount))
    return Size("crusherYard.crusherPrices", y.crusherPrices.size(),
                "one price per crusher slot (" + std::to_string(y.crusherCount) + ")");
  // One entry more than the top level: a maxSpeedLevel of 3 needs 4 entries, at indexes 0 to 3.
  if (y.crusherUpgradePrices.size() < static_cast<size_t>(y.maxSpeedLevel) + 1)
    return Size("crusherYard.crusherUpgradePrices", y.crusherUpgradePrices.size(),
                "maxSpeedLevel + 1 entries (" + std::to_string(y.maxSpeedLevel + 1) + ")");
  if (y.maxCrusherLevel < 1) return "crusherYard.maxCrusherLevel: expected 1 or more, found 0";
  if (y.requiredCount < 1) return "crusherYard.requiredCount: expected 1 or more, found 0";
  if (y.pressedTemplateCount < 1) return "crusherYard.pressedTemplateCount: expected 1 or more, found 0";
  if (y.truckSlots < 1 || y.truckSlots > 32)
    return "crusherYard.truckSlots: expected 1 to 32, found " + std::to_string(y.truckSlots);
  if (b.core.coinsRequired < 1) return "core.coinsRequired: expected 1 or more, found 0";
  // Puts the section's name before its problem but leaves an empty text empty, since a bare prefix
  // would be taken for a problem.
  const auto prefixed = [](const char* where, const std::string& p) {
    return p.empty() ? p : std::string(where) + "." + p;
  };
  if (std::string p = prefixed("factory", b.factory.Problem()); !p.empty()) return p;
  if (std::string p = prefixed("production", b.production.Problem()); !p.empty()) return p;
  if (std::string p = prefixed("interaction", b.interaction.Problem()); !p.empty()) return p;
  return "";
}

}  // namespace

std::string DefaultBalancePath() { return std::string(FY_DATA_DIR) + "/balance.json"; }

// The source only labels the messages. The balance is filled field by field, so after a failure it
// can hold a mix of old and new values; use it only when the result is empty.
std::string ParseBalance(const std::string& text, const std::string& source, GameBalance& out) {
  if (text.size() > kMaxFileBytes)
    return source + ": is " + std::to_string(text.size()) + " bytes; a balance file is at most " +
           std::to_string(kMaxFileBytes);
  if (std::string shape = ShapeProblem(text); !shape.empty()) return source + ": " + shape;
  Json root;
  std::string duplicate;
  try {
    root = Json::parse(text, DuplicateKeyFinder(duplicate));
  } catch (const Json::parse_error& e) {
    // Drops the library's bracketed prefix and keeps the text from "parse error" on. This handler
    // must stay above the next one, because parse_error derives from exception.
    std::string what = e.what();
    if (const auto at = what.find("parse error"); at != std::string::npos) what = what.substr(at);
    return source + ": not valid JSON (" + Excerpt(what, 200) + ")";
  } catch (const Json::exception& e) {
    // Numbers beyond a double (1e400) come here; nlohmann quotes the number it met.
    std::string what = e.what();
    // Keeps the message from its first quote mark on, which leaves the number itself, such as
    // '1e400'.
    if (const auto at = what.find('\''); at != std::string::npos) what = what.substr(at);
    return source + ": not valid JSON (a number beyond the range of a double: " + Excerpt(what) + ")";
  }
  if (!duplicate.empty()) return source + ": " + duplicate;
  if (!root.is_object()) return source + ": expected an object at the top, found " + Found(root);
  std::string error;
  // The empty path keeps top-level names free of a leading dot: "core", then "core.startingCoins".
  Reader reader(root, "", error);
  Fields(reader, out);
  // Skipped when a field failed, because the rules compare fields that may not have been read.
  if (error.empty()) error = CrossChecks(out);
  return error.empty() ? error : source + ": " + error;
}

// The size limit is applied to the file here and again to the text in ParseBalance, which can also
// be called with text that came from elsewhere.
std::string LoadBalance(const std::string& path, GameBalance& out) {
  std::string text;
  // Kind and size before a byte is read: a FIFO or a huge sparse file is refused at once.
  if (std::string why = ReadBoundedFile(path, kMaxFileBytes, "a balance file", &text); !why.empty())
    return Excerpt(path, 200) + ": " + why;
  return ParseBalance(text, path, out);
}

std::string BalanceToJson(const GameBalance& balance) {
  // Fields takes a non-const reference, so the Writer walks a copy and the caller's balance can
  // stay const.
  GameBalance copy = balance;
  OrderedJson root = OrderedJson::object();
  Writer w(root);
  Fields(w, copy);
  return root.dump(2) + "\n";
}

}  // namespace fy
