/*
 * Checks that a payout line credits the wallet and writes a "pay" record. Pay looks up the reward
 * for a level and logs an error when the list has no such entry; PayAmount takes the amount
 * directly. Both credit the core scene's CoinsManager, and the record goes to the sink that SetUp
 * hands to the world.
 */
#include <memory>
#include <string>
#include <vector>

#include "core/CoinsManager.h"
#include "core/CoreSceneTest.h"
#include "core/LinePayout.h"
#include "platform/core/GameObject.h"
#include "platform/core/RecordSink.h"
#include "platform/core/World.h"
#include "platform/store/KeyValueStore.h"

namespace fy {
namespace {

class LinePayoutTest : public testing::CoreSceneTest {
 protected:
  void SetUp() override {
    CoreSceneTest::SetUp();
    // Coin level 2 doubles each payment: entry 1 of the rewards is 200 and the wallet gains 400.
    world().store().SetInt("CoinLevel", 2);
    BuildCore();
    records = std::make_unique<RecordSink>(world().time());
    world().SetRecordSink(records.get());
    vehicle = &Make("Car 3");
  }
  void TearDown() override {
    // The world gets a plain pointer while the fixture owns the sink, so it is detached before the
    // sink is destroyed.
    world().SetRecordSink(nullptr);
    CoreSceneTest::TearDown();
  }
  long long Coins() const { return scene.coinsManager->coins; }

  std::unique_ptr<RecordSink> records;
  GameObject* vehicle = nullptr;
  const LinePayout payout{"Line: ", "GameManager.rewards", "crane level", "ship"};
  const std::vector<int> rewards{100, 200, 300};
};

struct LevelCase {
  int level;
  long long coins;  // credited at coin level 2
};

class LinePayoutLevelTest : public LinePayoutTest, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(LinePayoutLevelTest, PaysTheLevelsEntryOrNothingOutsideTheList) {
  const LevelCase c = GetParam();
  // Comparing the gain keeps the test independent of the starting balance.
  const long long before = Coins();
  const bool paid = payout.Pay(world(), rewards, c.level, vehicle, nullptr);
  EXPECT_EQ(paid, c.coins > 0);
  EXPECT_EQ(Coins() - before, c.coins);
  EXPECT_EQ(log.errorCount(), paid ? 0 : 1) << (log.lines().empty() ? "" : log.lines().back().text);
  if (!paid) {
    EXPECT_EQ(log.CountContaining("Line: GameManager.rewards has no entry for crane level " + std::to_string(c.level) +
                                  " (it has 3); nothing is paid"),
              1);
  }
}

// Levels 0 and 2 are the ends of the three-entry list and pay 100 and 300, doubled; -1 and 3 lie
// just outside.
INSTANTIATE_TEST_SUITE_P(Edges, LinePayoutLevelTest,
                         ::testing::Values(LevelCase{-1, 0}, LevelCase{0, 200}, LevelCase{2, 600}, LevelCase{3, 0}));

TEST_F(LinePayoutTest, RecordsTheVehicleTheRewardAndWhatTheWalletGained) {
  ASSERT_TRUE(payout.Pay(world(), rewards, 1, vehicle, nullptr));
  ASSERT_EQ(records->records.size(), 1u);
  const Record& r = records->records[0];
  EXPECT_EQ(r.kind, "pay");
  std::vector<std::string> names;
  // The order matters because the checks below read fields by position: 3 is the reward before
  // doubling, 4 the coins gained.
  for (const RecordField& f : r.fields) names.push_back(f.name);
  EXPECT_EQ(names, (std::vector<std::string>{"line", "vehicle", "vehicleId", "bonus", "coins"}));
  EXPECT_EQ(std::get<std::string>(r.fields[0].value), "ship");
  EXPECT_EQ(std::get<std::string>(r.fields[1].value), "Car 3");
  EXPECT_EQ(std::get<long long>(r.fields[3].value), 200);
  EXPECT_EQ(std::get<long long>(r.fields[4].value), 400) << "the wallet doubles at coin level 2";
}

TEST_F(LinePayoutTest, WithoutAnItemOrARecordLineTheRecordIsShorterOrAbsent) {
  // Without a vehicle the fields "vehicle" and "vehicleId" drop out, leaving three of five.
  payout.PayAmount(world(), 50, nullptr, nullptr);
  ASSERT_EQ(records->records.size(), 1u);
  EXPECT_EQ(records->records[0].fields.size(), 3u) << "line, bonus, coins";
  const LinePayout quiet{"Stack: ", "", "", ""};
  const long long before = Coins();
  // The count stays at 1 from the payment above, while 50 still reaches the wallet as 100.
  quiet.PayAmount(world(), 50, vehicle, nullptr);
  EXPECT_EQ(records->records.size(), 1u) << "a line without a record line keeps no pay records";
  EXPECT_EQ(Coins() - before, 100);
}

}  // namespace
}  // namespace fy
