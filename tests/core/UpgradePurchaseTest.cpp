/*
 * Tests whether an upgrade can be bought, the payment for it, and the price lookup. WhyNot returns
 * null when a press buys and a reason otherwise; Pay takes the same arguments, must agree with it,
 * and leaves the balance alone when it refuses. PriceAt returns a pointer into the price list or
 * null, and a null price is what the other two refuse as missing.
 */
#include "core/CoinsManager.h"
#include "core/CoreSceneTest.h"
#include "core/UpgradePurchase.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/store/KeyValueStore.h"

namespace fy {
namespace {

struct WhyCase {
  const char* name;
  bool withPrice;
  int price;
  bool belowTop;
  const char* why;  // null: a press buys
};

class UpgradePurchaseWhyTest : public testing::CoreSceneTest, public ::testing::WithParamInterface<WhyCase> {};

// The three refusals in the order a player would want them named: the top level first
// (no balance buys it), then a missing price, then the balance.
TEST_P(UpgradePurchaseWhyTest, SaysWhyAPressWouldNotBuyAndPaysOnlyWhenNothingStandsInTheWay) {
  CoreFixtureOptions o;
  o.startingCoins = 500;
  BuildCore(o);
  StepFrames(1);
  ASSERT_EQ(CoinsManager::StoredBalance(world()), 500);
  const WhyCase& c = GetParam();
  // A missing price is a null pointer, not a price of 0, so the case needs its own flag.
  const int* price = c.withPrice ? &c.price : nullptr;
  // Asked before Pay, which changes the balance: once 500 of 500 are spent, the answer would be
  // "not enough coins".
  const char* why = UpgradePurchase::WhyNot(world(), price, c.belowTop);
  EXPECT_STREQ(why ? why : "", c.why ? c.why : "");
  EXPECT_EQ(UpgradePurchase::Pay(world(), price, c.belowTop), c.why == nullptr);
  EXPECT_EQ(world().store().GetInt("Coin"), c.why ? 500 : 500 - c.price);
}

// With 500 coins, a price of 500 buys and leaves 0, while 501 is one short. "AtTheTopAndShort"
// fails on both counts and so fixes which reason comes first.
INSTANTIATE_TEST_SUITE_P(Cases, UpgradePurchaseWhyTest,
                         ::testing::Values(WhyCase{"ExactBalance", true, 500, true, nullptr},
                                           WhyCase{"Cheaper", true, 20, true, nullptr},
                                           WhyCase{"Short", true, 501, true, "not enough coins"},
                                           WhyCase{"AtTheTop", true, 20, false, "at the top level"},
                                           WhyCase{"AtTheTopAndShort", true, 900, false, "at the top level"},
                                           WhyCase{"NoPrice", false, 0, true, "no price for this level"}),
                         [](const ::testing::TestParamInfo<WhyCase>& info) { return std::string(info.param.name); });

TEST(UpgradePriceTest, ReadsEveryIndexInsideTheListAndReportsTheFirstMissOnce) {
  LogCapture log;
  const std::vector<int> prices{10, 20, 30};
  // The flag belongs to the caller and is passed to each lookup. The miss at index 3 sets it, so
  // the miss at -1 also returns null but logs nothing.
  NoCopy<bool> reported;
  for (int i = 0; i < 3; ++i) {
    const int* p = UpgradePurchase::PriceAt(prices, i, reported, "Crane: coinsRequired");
    ASSERT_NE(p, nullptr) << i;
    EXPECT_EQ(*p, prices[static_cast<size_t>(i)]);
  }
  EXPECT_EQ(log.errorCount(), 0);
  EXPECT_EQ(UpgradePurchase::PriceAt(prices, 3, reported, "Crane: coinsRequired"), nullptr);
  EXPECT_EQ(UpgradePurchase::PriceAt(prices, -1, reported, "Crane: coinsRequired"), nullptr);
  EXPECT_EQ(log.errorCount(), 1) << "one line however often the price is asked for";
  EXPECT_EQ(log.Count("Crane: coinsRequired has no price at index 3 (3 entries); that level cannot be bought"), 1);
}

}  // namespace
}  // namespace fy
