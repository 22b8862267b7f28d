#include "content/GameBalance.h"

#include <array>
#include <fstream>
#include <sstream>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

namespace fy {

namespace {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

/// How a number field is checked beyond its type.
enum class Check { None, NonNegative };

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
  v.Field("name", m.name);
  v.Field("leftParts", m.leftParts, Check::NonNegative);
  v.Field("rightParts", m.rightParts, Check::NonNegative);
  v.Field("cabin", m.cabin);
}

template <class V>
void Fields(V& v, CoreFixtureOptions& c) {
  v.Field("startingCoins", c.startingCoins, Check::NonNegative);
  v.Field("coinsRequired", c.coinsRequired, Check::NonNegative);
  v.Field("numberOfCoins", c.numberOfCoins, Check::NonNegative);
  v.Field("coinImagePool", c.coinImagePool, Check::NonNegative);
  v.Field("worldCoinPool", c.worldCoinPool, Check::NonNegative);
  v.Field("worldCurrencyPool", c.worldCurrencyPool, Check::NonNegative);
  v.Field("disabledUicolor", c.disabledUicolor);
}

template <class V>
void Fields(V& v, CrusherYardBalance& b) {
  const Check P = Check::NonNegative;
  v.Field("crusherCount", b.crusherCount, P);
  v.Field("crusherPrices", b.crusherPrices, P);
  v.Field("crusherUpgradePrices", b.crusherUpgradePrices, P);
  v.Field("crusherSpeed", b.crusherSpeed, P);
  v.Field("maxSpeedLevel", b.maxSpeedLevel, P);
  v.Field("maxCrusherLevel", b.maxCrusherLevel, P);
  v.Field("spawnInterval", b.spawnInterval, P);
  v.Field("initialBeltSpeed", b.initialBeltSpeed, P);
  v.Field("maxAttempts", b.maxAttempts, P);
  v.Field("otherSpawnerCount", b.otherSpawnerCount, P);
  v.Field("junkSizes", b.junkSizes, P);
  v.Field("chunksPerPile", b.chunksPerPile, P);
  v.Field("chunkValues", b.chunkValues, P);
  v.Field("chunkSize", b.chunkSize, P);
  v.Field("requiredCount", b.requiredCount, P);
  v.Field("pressedTemplateCount", b.pressedTemplateCount, P);
  v.Field("blockSize", b.blockSize, P);
  v.Field("crusherSpacing", b.crusherSpacing, P);
  v.Field("feedBeltLength", b.feedBeltLength, P);
  v.Field("chunkBeltLength", b.chunkBeltLength, P);
  v.Field("feedBeltWidth", b.feedBeltWidth, P);
  v.Field("chunkBeltWidth", b.chunkBeltWidth, P);
  v.Field("truckSlots", b.truckSlots, P);
  v.Field("truckSpeeds", b.truckSpeeds, P);
  v.Field("routeDepths", b.routeDepths, P);
  v.Field("roadZ", b.roadZ);
  v.Field("routeMargin", b.routeMargin, P);
  v.Field("truckStartFractions", b.truckStartFractions, P);
}

template <class V>
void Fields(V& v, FactoryBalance& b) {
  const Check P = Check::NonNegative;
  v.Field("vehicleWeldBonus", b.vehicleWeldBonus, P);
  v.Field("addRobotPrices", b.addRobotPrices, P);
  v.Field("addRobotMaxLevel", b.addRobotMaxLevel, P);
  v.Field("robotSpeedPrices", b.robotSpeedPrices, P);
  v.Field("robotSpeedMaxLevel", b.robotSpeedMaxLevel, P);
  v.Field("robotSpeedIncrement", b.robotSpeedIncrement, P);
  v.Field("gameSpeedInc", b.gameSpeedInc, P);
  v.Field("maxSpeed", b.maxSpeed, P);
  v.Field("resetTime", b.resetTime, P);
  v.Field("startResources", b.startResources, P);
  v.Field("minScrapToCount", b.minScrapToCount, P);
  v.Field("forceIndexToUnlock", b.forceIndexToUnlock);
  v.Field("spotStartKinds", b.spotStartKinds);
  v.Field("weldStartWait", b.weldStartWait, P);
  v.Field("armsRotationWaitByKind", b.armsRotationWaitByKind, P);
  v.Field("weldTimeByKind", b.weldTimeByKind, P);
  v.Field("minWorkWithNextTwo", b.minWorkWithNextTwo, P);
  v.Field("minWorkWithNextOne", b.minWorkWithNextOne, P);
  v.Field("grabbingPartsRotation", b.grabbingPartsRotation);
  v.Field("armJoints", b.armJoints, P);
  v.Field("beltScrollX", b.beltScrollX);
  v.Field("beltScrollY", b.beltScrollY);
  v.Field("vehicleModels", b.vehicleModels);
  v.Field("queueModels", b.queueModels, P);
  v.Field("vehicleColors", b.vehicleColors);
}

template <class V>
void Fields(V& v, PowerHouseBalance& b) {
  const Check P = Check::NonNegative;
  v.Field("coinsToUnlockArea", b.coinsToUnlockArea, P);
  v.Field("coinsToUnlockChimney", b.coinsToUnlockChimney, P);
  v.Field("coinsToUpgradeSpeed", b.coinsToUpgradeSpeed, P);
  v.Field("powerGenerationBonus", b.powerGenerationBonus, P);
  v.Field("maxChimneyLevel", b.maxChimneyLevel, P);
  v.Field("maxSpeedLevel", b.maxSpeedLevel, P);
  v.Field("minScrapToCount", b.minScrapToCount, P);
  v.Field("consumptionTime", b.consumptionTime, P);
  v.Field("powerLineCount", b.powerLineCount, P);
  v.Field("orbsPerLine", b.orbsPerLine, P);
  v.Field("angrySignCount", b.angrySignCount, P);
}

template <class V>
void CraneFields(V& v, CraneLineBalance& b) {
  const Check P = Check::NonNegative;
  v.Field("coinsToUnlock", b.coinsToUnlock, P);
  v.Field("minScrapToCount", b.minScrapToCount, P);
  v.Field("queueLength", b.queueLength, P);
  v.Field("modelCount", b.modelCount, P);
  v.Field("partsPerItem", b.partsPerItem, P);
  v.Field("developmentGap", b.developmentGap, P);
  v.Field("incrementFactor", b.incrementFactor, P);
  v.Field("craneLevelPrices", b.craneLevelPrices, P);
  v.Field("speedLevelPrices", b.speedLevelPrices, P);
  v.Field("developmentBonus", b.developmentBonus, P);
}

template <class V>
void Fields(V& v, ShipDockBalance& b) {
  CraneFields(v, b);
  v.Field("splashEffects", b.splashEffects, Check::NonNegative);
  v.Field("followEffects", b.followEffects, Check::NonNegative);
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
  const Check P = Check::NonNegative;
  v.Field("rigHeight", b.rigHeight, P);
  v.Field("cameraPitch", b.cameraPitch);
  v.Field("fieldOfView", b.fieldOfView, P);
  v.Field("xMoveSpeed", b.xMoveSpeed);
  v.Field("zMoveSpeed", b.zMoveSpeed);
  v.Field("smoothTime", b.smoothTime, P);
  v.Field("perspectiveZoomSpeed", b.perspectiveZoomSpeed);
  v.Field("orthoZoomSpeed", b.orthoZoomSpeed);
  v.Field("viewOffset", b.viewOffset);
  v.Field("followerMovementSpeed", b.followerMovementSpeed, P);
  v.Field("followerRotationSpeed", b.followerRotationSpeed, P);
  v.Field("followerOffset", b.followerOffset);
  v.Field("followerStartRotation", b.followerStartRotation);
  v.Field("followerZOnly", b.followerZOnly);
}

template <class V>
void Fields(V& v, TutorialBalance& b) {
  v.Field("unlockedItemCount", b.unlockedItemCount, Check::NonNegative);
  v.Field("hintTexts", b.hintTexts);
  v.Field("truckReachedMarkerOffset", b.truckReachedMarkerOffset);
  v.Field("factoryMarkerOffset", b.factoryMarkerOffset);
}

template <class V>
void Fields(V& v, TapTargetBalance& b) {
  v.Field("crusherSize", b.crusherSize);
  v.Field("crusherCenter", b.crusherCenter);
  v.Field("factorySize", b.factorySize);
  v.Field("areaSize", b.areaSize);
  v.Field("layer", b.layer, Check::NonNegative);
}

template <class V>
void Fields(V& v, InteractionBalance& b) {
  v.Field("camera", b.camera);
  v.Field("tutorial", b.tutorial);
  v.Field("taps", b.taps);
}

template <class V>
void Fields(V& v, GameBalance& b) {
  v.Field("core", b.core);
  v.Field("crusherYard", b.crusherYard);
  v.Field("factory", b.factory);
  v.Field("production", b.production);
  v.Field("interaction", b.interaction);
  v.Field("stackDevelopmentBonus", b.stackDevelopmentBonus, Check::NonNegative);
  v.Field("factoryPosition", b.factoryPosition);
  v.Field("shipIntake", b.shipIntake);
  v.Field("powerHouseIntake", b.powerHouseIntake);
  v.Field("planeIntake", b.planeIntake);
}

std::string Found(const Json& j) {
  std::string text = j.dump();
  if (text.size() > 40) text = text.substr(0, 37) + "...";
  return std::string(j.type_name()) + " " + text;
}

/// Reads fields from one JSON object; the first problem stops the walk.
class Reader {
 public:
  Reader(const Json& node, std::string path, std::string& error) : node_(node), path_(std::move(path)), error_(error) {}

  template <class T>
  void Field(const char* name, T& value, Check check = Check::None) {
    if (!error_.empty()) return;
    const std::string path = path_.empty() ? std::string(name) : path_ + "." + name;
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
    if constexpr (std::is_same_v<T, bool>) return "true or false";
    else if constexpr (std::is_integral_v<T>) return "a whole number";
    else if constexpr (std::is_floating_point_v<T>) return "a number";
    else if constexpr (std::is_same_v<T, std::string>) return "a string";
    else if constexpr (std::is_same_v<T, Vec3>) return "a list of 3 numbers";
    else if constexpr (std::is_same_v<T, Color>) return "a list of 4 numbers (r, g, b, a)";
    else if constexpr (IsVector<T>::value || IsArray<T>::value) return "a list";
    else return "an object";
  }

  void Fail(const std::string& path, const std::string& expected, const std::string& found) {
    if (error_.empty()) error_ = path + ": expected " + expected + ", found " + found;
  }

  template <class T>
  void Read(const Json& j, const std::string& path, T& value, Check check) {
    if constexpr (std::is_same_v<T, bool>) {
      if (!j.is_boolean()) return Fail(path, Expected<T>(), Found(j));
      value = j.get<bool>();
    } else if constexpr (std::is_integral_v<T>) {
      if (!j.is_number_integer()) return Fail(path, Expected<T>(), Found(j));
      const long long v = j.get<long long>();
      if (v < -2000000000LL || v > 2000000000LL) return Fail(path, "a whole number within +-2e9", Found(j));
      if (check == Check::NonNegative && v < 0) return Fail(path, "a number of 0 or more", Found(j));
      value = static_cast<T>(v);
    } else if constexpr (std::is_floating_point_v<T>) {
      if (!j.is_number()) return Fail(path, Expected<T>(), Found(j));
      const double v = j.get<double>();
      if (check == Check::NonNegative && v < 0) return Fail(path, "a number of 0 or more", Found(j));
      value = static_cast<T>(v);
    } else if constexpr (std::is_same_v<T, std::string>) {
      if (!j.is_string()) return Fail(path, Expected<T>(), Found(j));
      value = j.get<std::string>();
    } else if constexpr (std::is_same_v<T, Vec3> || std::is_same_v<T, Color>) {
      constexpr size_t n = std::is_same_v<T, Vec3> ? 3 : 4;
      if (!j.is_array() || j.size() != n) return Fail(path, Expected<T>(), Found(j));
      float f[4] = {0, 0, 0, 0};
      for (size_t k = 0; k < n; ++k) Read(j[k], path + "[" + std::to_string(k) + "]", f[k], Check::None);
      if constexpr (std::is_same_v<T, Vec3>) value = Vec3(f[0], f[1], f[2]);
      else value = Color{f[0], f[1], f[2], f[3]};
    } else if constexpr (IsVector<T>::value) {
      if (!j.is_array()) return Fail(path, Expected<T>(), Found(j));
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
  void Field(const char* name, T& value, Check = Check::None) {
    node_[name] = Write(value);
  }

 private:
  /// A float as the decimal it was authored as (0.3f reads 0.3, not 0.30000001).
  static double Rounded(float v) { return std::stod(std::to_string(static_cast<double>(v))); }
  template <class T>
  static OrderedJson Write(T& value) {
    if constexpr (std::is_floating_point_v<T>) {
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

/// What the area builders would otherwise assert on or misbuild.
std::string CrossChecks(const GameBalance& b) {
  const CrusherYardBalance& y = b.crusherYard;
  if (y.crusherCount < 1 || y.crusherCount > 6)
    return "crusherYard.crusherCount: expected 1 to 6, found " + std::to_string(y.crusherCount);
  if (y.crusherPrices.size() < static_cast<size_t>(y.crusherCount))
    return Size("crusherYard.crusherPrices", y.crusherPrices.size(),
                "one price per crusher slot (" + std::to_string(y.crusherCount) + ")");
  if (y.crusherUpgradePrices.size() < static_cast<size_t>(y.maxSpeedLevel) + 1)
    return Size("crusherYard.crusherUpgradePrices", y.crusherUpgradePrices.size(),
                "maxSpeedLevel + 1 entries (" + std::to_string(y.maxSpeedLevel + 1) + ")");
  if (y.maxCrusherLevel < 1) return "crusherYard.maxCrusherLevel: expected 1 or more, found 0";
  if (y.requiredCount < 1) return "crusherYard.requiredCount: expected 1 or more, found 0";
  if (y.pressedTemplateCount < 1) return "crusherYard.pressedTemplateCount: expected 1 or more, found 0";
  if (y.truckSlots < 1 || y.truckSlots > 32)
    return "crusherYard.truckSlots: expected 1 to 32, found " + std::to_string(y.truckSlots);
  if (b.core.coinsRequired < 1) return "core.coinsRequired: expected 1 or more, found 0";
  const auto prefixed = [](const char* where, std::string p) { return p.empty() ? p : std::string(where) + "." + p; };
  if (std::string p = prefixed("factory", b.factory.Problem()); !p.empty()) return p;
  if (std::string p = prefixed("production", b.production.Problem()); !p.empty()) return p;
  if (std::string p = prefixed("interaction", b.interaction.Problem()); !p.empty()) return p;
  return "";
}

}  // namespace

std::string DefaultBalancePath() { return std::string(FY_DATA_DIR) + "/balance.json"; }

std::string ParseBalance(const std::string& text, const std::string& source, GameBalance& out) {
  Json root;
  try {
    root = Json::parse(text);
  } catch (const Json::parse_error& e) {
    std::string what = e.what();
    if (const auto at = what.find("parse error"); at != std::string::npos) what = what.substr(at);
    return source + ": not valid JSON (" + what + ")";
  }
  if (!root.is_object()) return source + ": expected an object at the top, found " + Found(root);
  std::string error;
  Reader reader(root, "", error);
  Fields(reader, out);
  if (error.empty()) error = CrossChecks(out);
  return error.empty() ? error : source + ": " + error;
}

std::string LoadBalance(const std::string& path, GameBalance& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return path + ": cannot be read";
  std::ostringstream text;
  text << in.rdbuf();
  return ParseBalance(text.str(), path, out);
}

std::string BalanceToJson(const GameBalance& balance) {
  GameBalance copy = balance;
  OrderedJson root = OrderedJson::object();
  Writer w(root);
  Fields(w, copy);
  return root.dump(2) + "\n";
}

}  // namespace fy
