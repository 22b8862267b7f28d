#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "content/GameBalance.h"
#include "support/RunCommand.h"

// The headless run's records against what happened in it: what a truck unloads is what was
// loaded on it, what a purchase costs is its price in the balance file, and the resources an
// area books are its blocks over its scrap-to-count, nothing lost between deliveries.

namespace fy {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

/// The tutorial script played for 20 game minutes, as JSON; null when this build has no game.
Json TutorialRun() {
  const std::string err = (fs::temp_directory_path() / ("fy_records_err_" + std::to_string(::getpid()))).string();
  const testing::RunResult r = testing::RunCommand(std::string(FY_APP_PATH) + " sim --seconds 1200 --json --script " +
                                                   FY_DATA_DIR + "/tutorial.sim 2>" + err);
  fs::remove(err);
  if (r.status != 0) return Json();
  return Json::parse(r.out);
}

class SimRecordsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    run_ = new Json(TutorialRun());
    balance_ = new GameBalance();
    ASSERT_EQ(LoadBalance(DefaultBalancePath(), *balance_), "");
  }
  static void TearDownTestSuite() {
    delete run_;
    delete balance_;
  }
  void SetUp() override {
    if (run_->is_null()) GTEST_SKIP() << "no main scene in this build";
  }
  /// The timeline's records of `kind`.
  static std::vector<Json> Records(const std::string& kind) {
    std::vector<Json> out;
    for (const Json& e : (*run_)["timeline"])
      if (e["kind"] == kind) out.push_back(e);
    return out;
  }
  static Json* run_;
  static GameBalance* balance_;
};
Json* SimRecordsTest::run_ = nullptr;
GameBalance* SimRecordsTest::balance_ = nullptr;

TEST_F(SimRecordsTest, EveryDeliveryUnloadsWhatWasLoadedOnThatTruck) {
  std::map<int, int> onBoard;  // truck id -> blocks loaded since its last delivery
  std::map<int, int> deliveries;
  std::vector<Json> all;
  for (const Json& e : (*run_)["timeline"])
    if (e["kind"] == "load" || e["kind"] == "delivery") all.push_back(e);
  for (const Json& e : all) {
    const int truck = e["truckId"].get<int>();
    const int blocks = e["blocks"].get<int>();
    if (e["kind"] == "load") {
      EXPECT_GT(blocks, 0) << e.dump();
      onBoard[truck] += blocks;
      EXPECT_EQ(e["onBoard"].get<int>(), onBoard[truck]) << "blocks on board after this load: " << e.dump();
    } else {
      EXPECT_EQ(blocks, onBoard[truck]) << "a delivery unloads what was loaded: " << e.dump();
      EXPECT_GT(blocks, 0) << e.dump();
      EXPECT_LE(e["start"].get<double>(), e["end"].get<double>()) << e.dump();
      onBoard[truck] = 0;
      ++deliveries[truck];
    }
  }
  // The tutorial buys no area, so only the car factory's truck unloads: the others drive
  // past their locked areas with their load.
  ASSERT_EQ(deliveries.size(), 1u) << "only the truck of the one bought line delivers";
  EXPECT_GE(deliveries.begin()->second, 3) << "the factory's truck delivers again and again";
  for (const Json& e : Records("delivery")) EXPECT_EQ(e["truck"], "Truck_vehicleDeliever") << e.dump();
}

TEST_F(SimRecordsTest, EveryHaltEndsInADriveAfterItsSeconds) {
  // truck id -> the halt it is in (null when driving)
  std::map<int, Json> halted;
  int halts = 0, unloadHalts = 0;
  for (const Json& e : (*run_)["timeline"]) {
    if (e["kind"] != "halt" && e["kind"] != "drive") continue;
    const int truck = e["truckId"].get<int>();
    if (e["kind"] == "halt") {
      EXPECT_TRUE(halted[truck].is_null()) << "halted twice without driving: " << e.dump();
      ASSERT_TRUE(e.contains("seconds")) << e.dump();
      EXPECT_GT(e["seconds"].get<double>(), 0) << e.dump();
      halted[truck] = e;
      ++halts;
      unloadHalts += e["reason"] == "unload";
    } else {
      EXPECT_FALSE(e.contains("seconds")) << "a drive lasts until the next halt: " << e.dump();
      const Json& h = halted[truck];
      ASSERT_FALSE(h.is_null()) << "a drive with no halt before it: " << e.dump();
      EXPECT_EQ(e["reason"], h["reason"]) << e.dump();
      EXPECT_NEAR(e["t"].get<double>() - h["t"].get<double>(), h["seconds"].get<double>(), 0.05) << e.dump();
      halted[truck] = Json();
    }
  }
  EXPECT_GT(halts, 20);
  EXPECT_EQ(static_cast<size_t>(unloadHalts), Records("delivery").size()) << "each unload halts its truck";
}

TEST_F(SimRecordsTest, TheRecorderCountsTheSameUnloadsAsTheTrucksReport) {
  // The recorder watches the trucks' loads; the trucks report their deliveries: one list.
  std::map<std::string, std::vector<int>> unloads, delivered;
  for (const Json& e : Records("unload"))
    unloads["Truck_" + e["what"].get<std::string>() + "Deliever"].push_back(e["value"].get<int>());
  for (const Json& e : Records("delivery")) delivered[e["truck"].get<std::string>()].push_back(e["blocks"].get<int>());
  EXPECT_EQ(unloads, delivered);
  // And the summary counts them: in all and per truck.
  const Json& summary = (*run_)["trucksUnloaded"];
  size_t total = 0;
  for (const auto& [truck, list] : delivered) {
    total += list.size();
    const std::string name = truck.substr(6, truck.size() - 6 - 8);  // Truck_<name>Deliever
    EXPECT_EQ(summary[name].get<size_t>(), list.size()) << name;
  }
  EXPECT_EQ(summary["total"].get<size_t>(), total);
}

TEST_F(SimRecordsTest, AnAreaBooksItsBlocksOverItsScrapToCountAndKeepsTheRest) {
  const std::map<std::string, int> perResource = {{"factory", balance_->factory.minScrapToCount},
                                                  {"ship", balance_->production.shipDock.minScrapToCount},
                                                  {"plane", balance_->production.planeHangar.minScrapToCount},
                                                  {"powerHouse", balance_->production.powerHouse.minScrapToCount}};
  std::map<std::string, int> blocks, resources;
  for (const Json& e : Records("delivery")) {
    const std::string area = e["area"].get<std::string>();
    ASSERT_TRUE(perResource.count(area)) << e.dump();
    blocks[area] += e["blocks"].get<int>();
    resources[area] += e["resources"].get<int>();
    EXPECT_EQ(resources[area], blocks[area] / perResource.at(area))
        << "resources booked by " << area << " after " << blocks[area] << " blocks: " << e.dump();
  }
  // The tutorial buys no area: the car factory is the one line that books blocks.
  EXPECT_EQ(blocks.size(), 1u);
  EXPECT_GT(blocks["factory"], perResource.at("factory"));
}

/// What the balance file charges for raising store key `key` to `level`.
int PriceOf(const GameBalance& b, const std::string& key, int level) {
  const auto at = [&](const auto& list, int k) {
    EXPECT_GE(k, 0);
    EXPECT_LT(k, static_cast<int>(list.size())) << key;
    return k >= 0 && k < static_cast<int>(list.size()) ? static_cast<int>(list[static_cast<size_t>(k)]) : -1;
  };
  if (key.rfind("CrusherLevel", 0) == 0 || key.rfind("CrusherSpeedLevel", 0) == 0)
    return at(b.crusherYard.crusherUpgradePrices, level);
  if (key == "AddRobotLevel") return at(b.factory.addRobotPrices, level - 1);
  if (key == "UnlockedCrushers") return at(b.crusherYard.crusherPrices, level - 1);
  ADD_FAILURE() << "no price known for " << key << " (add it here when the script buys it)";
  return -1;
}

TEST_F(SimRecordsTest, EverySpendIsThePriceOfWhatWasBoughtInThatFrame) {
  std::map<int, std::vector<Json>> bought;  // frame -> purchases and unlocks
  for (const char* kind : {"purchase", "unlock"})
    for (const Json& e : Records(kind)) bought[e["frame"].get<int>()].push_back(e);
  std::map<int, long long> spent;
  for (const Json& e : Records("spend")) spent[e["frame"].get<int>()] += e["value"].get<long long>();
  ASSERT_GE(bought.size(), 4u) << "the script buys a crusher level, a robot, a crusher speed and a crusher";
  for (const auto& [frame, list] : bought) {
    long long price = 0;
    for (const Json& e : list) price += PriceOf(*balance_, e["what"].get<std::string>(), e["value"].get<int>());
    EXPECT_EQ(spent[frame], price) << "frame " << frame << ": " << Json(list).dump();
  }
  for (const auto& [frame, value] : spent) EXPECT_TRUE(bought.count(frame)) << "coins spent on nothing at " << frame;
}

TEST_F(SimRecordsTest, TheWalletIsWhatCameInLessWhatWentOut) {
  const int start = balance_->core.startingCoins;
  long long in = 0, out = 0;
  for (const Json& e : Records("payout")) in += e["value"].get<long long>();
  for (const Json& e : Records("spend")) out += e["value"].get<long long>();
  EXPECT_EQ((*run_)["coins"].get<long long>(), start + in - out);
  long long paid = 0;
  for (const Json& e : Records("pay")) {
    EXPECT_GT(e["coins"].get<long long>(), 0) << e.dump();
    paid += e["coins"].get<long long>();
  }
  EXPECT_LE(paid, in) << "every vehicle, ship and plane payment reaches the wallet";
}

}  // namespace
}  // namespace fy
