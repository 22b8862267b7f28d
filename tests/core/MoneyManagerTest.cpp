/*
 * Tests how amounts become short text and how the total is kept as text in the store.
 * ChangeCurrency gives at most two decimals and a suffix for the power of a thousand, while
 * FormatNumber and ParseNumber carry the exact value for the key "TotalEarning". The store has to
 * be prepared before the first call of Money(), which creates the manager; the tests then step a
 * frame before they check the total.
 */
#include <cmath>
#include <limits>

#include "core/MoneyManager.h"
#include "platform/core/World.h"
#include "platform/store/KeyValueStore.h"
#include "support/WorldTest.h"

namespace fy {
namespace {

/// The amount a caller holding an int passes: the int through a 32-bit float.
double AsFloat(double v) { return static_cast<double>(static_cast<float>(v)); }

class MoneyManagerTest : public testing::WorldTest {
 protected:
  // Created on first use and then reused, so a test can fill the store first and still reach the
  // same manager later.
  MoneyManager& Money() {
    if (!money_) money_ = &Make("MoneyManager").AddComponent<MoneyManager>();
    return *money_;
  }
  void PressSpace() {
    // Both key events are fed before a frame runs, so one call stands for one press.
    world().input().FeedKeyDown(Key::Space);
    world().input().FeedKeyUp(Key::Space);
    StepFrames(2);
  }
  KeyValueStore& store() { return world().store(); }

 private:
  MoneyManager* money_ = nullptr;
};

struct FormatCase {
  const char* name;
  double amount;
  const char* text;
};

class MoneyFormatTest : public MoneyManagerTest, public ::testing::WithParamInterface<FormatCase> {};

// Each row is the first call on a fresh manager, so the negative and NaN rows show that
// such a first call gives no text at all.
TEST_P(MoneyFormatTest, ShortTextOfAnAmount) { EXPECT_EQ(Money().ChangeCurrency(GetParam().amount), GetParam().text); }

// Ties go to the even digit after scaling by 100: 1.125 gives 112.5 and then 112, 2.675 gives
// 267.5 and then 268. The suffix is not raised after rounding, so 999999 stays "1000K". A 32-bit
// float cannot hold 999999999 and becomes 1e9, hence "1B", where the double gives "1000M". Case
// matters in suffixes: "t" is 1e12 but "T" is 1e42.
INSTANTIATE_TEST_SUITE_P(
    Table, MoneyFormatTest,
    ::testing::Values(
        FormatCase{"Zero", 0, "0"}, FormatCase{"BelowThousand", 999, "999"}, FormatCase{"ExactlyThousand", 1000, "1K"},
        FormatCase{"TieGoesToEven", 1125, "1.12K"}, FormatCase{"RoundsDown", 1234, "1.23K"},
        FormatCase{"NoTrailingZero", 1500, "1.5K"}, FormatCase{"ProductTieRoundsUp", 2675, "2.68K"},
        FormatCase{"RoundsUpToThousandWithoutNextSuffix", 999999, "1000K"}, FormatCase{"ExactlyMillion", 1000000, "1M"},
        FormatCase{"FloatOf123456789", AsFloat(123456789), "123.46M"},
        FormatCase{"FloatOfIntMax", AsFloat(2147483647), "2.15B"}, FormatCase{"Sextillion", 1e21, "1s"},
        FormatCase{"ExactlyBillion", 1e9, "1B"}, FormatCase{"FloatOf999999999IsABillion", AsFloat(999999999), "1B"},
        FormatCase{"DoubleOf999999999", 999999999, "1000M"}, FormatCase{"LowerCaseTrillion", 1e12, "1t"},
        FormatCase{"LowerCaseQuadrillion", 1e15, "1q"}, FormatCase{"UpperCaseQuintillion", 1e18, "1Q"},
        FormatCase{"UpperCaseTredecillion", 1e42, "1T"}, FormatCase{"TwoLetterSuffix", 2.5e54, "2.5St"},
        FormatCase{"Novendecillion", 3e60, "3N"}, FormatCase{"Fraction", 0.125, "0.12"},
        FormatCase{"FirstCallNegative", -5, ""},
        FormatCase{"FirstCallNaN", std::numeric_limits<double>::quiet_NaN(), ""},
        FormatCase{"FirstCallInfinity", std::numeric_limits<double>::infinity(), ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The result depends on earlier calls: a negative or NaN amount leaves `outputText` alone and
// returns it, so the caller sees the last amount that had a text.
TEST_F(MoneyManagerTest, AnAmountWithoutTextRepeatsThePreviousText) {
  MoneyManager& m = Money();
  EXPECT_EQ(m.ChangeCurrency(-5), "");
  EXPECT_EQ(m.ChangeCurrency(1500), "1.5K");
  EXPECT_EQ(m.ChangeCurrency(-5), "1.5K");
  EXPECT_EQ(m.ChangeCurrency(std::nan("")), "1.5K");
  EXPECT_EQ(m.outputText, "1.5K");
}

TEST_F(MoneyManagerTest, NumberTextIsTheShortestThatReadsBackExactly) {
  // 0.1 + 0.2 is not the double nearest 0.3 and needs 17 digits; a shorter text would read back as
  // another number.
  const double values[] = {0, 0.1, 0.1 + 0.2, 1000100, 1000000.1, 1002600.5, 123456789.125, 1e15, 2.5e20, 1.0 / 3};
  for (double v : values) {
    const std::string text = MoneyManager::FormatNumber(v);
    auto back = MoneyManager::ParseNumber(text);
    ASSERT_TRUE(back) << text;
    // Compared exactly on purpose: a tolerance would hide a total that drifts with each save and
    // load.
    EXPECT_EQ(*back, v) << text;
    EXPECT_EQ(text.find(','), std::string::npos) << text;
  }
  EXPECT_EQ(MoneyManager::FormatNumber(0.1), "0.1");
  EXPECT_EQ(MoneyManager::FormatNumber(1000100), "1000100");
  // Negative zero equals zero but usually prints with a sign, which must not get into the text.
  EXPECT_EQ(MoneyManager::FormatNumber(-0.0), "0");
}

TEST_F(MoneyManagerTest, FirstRunStoresZeroAndSpaceAddsAHundredToTheTotal) {
  Money();
  StepFrames(1);
  EXPECT_EQ(store().GetString("TotalEarning", "missing"), "0");
  EXPECT_EQ(Money().totalEarning, 1000000) << "the store keeps the value before the in-memory bonus";
  PressSpace();
  EXPECT_EQ(Money().totalEarning, 1000100);
  EXPECT_EQ(store().GetString("TotalEarning"), "1000100");
}

TEST_F(MoneyManagerTest, StoredTotalIsReadInTheSameFormat) {
  store().SetString("TotalEarning", "2500.5");
  Money();
  StepFrames(1);
  // 2500.5 from the store plus the 1000000 added in memory. Space adds 100 and stores the whole
  // in-memory total, 1002600.5.
  EXPECT_EQ(Money().totalEarning, 1002500.5);
  PressSpace();
  EXPECT_EQ(store().GetString("TotalEarning"), "1002600.5");
  EXPECT_EQ(log.errorCount(), 0);
}

class BadTotalTest : public MoneyManagerTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(BadTotalTest, ReadsAsZeroIsRewrittenAndLogsOnce) {
  store().SetString("TotalEarning", GetParam());
  Money();
  // Several frames show that the error is logged once and not on each frame.
  StepFrames(3);
  EXPECT_EQ(Money().totalEarning, 1000000);
  EXPECT_EQ(store().GetString("TotalEarning"), "0");
  EXPECT_EQ(log.errorCount(), 1);
  EXPECT_EQ(log.CountContaining("TotalEarning"), 1);
}

// The whole text must be a finite number: trailing letters, a decimal comma and a leading blank
// are refused, and so are "nan" and "inf", which common parsers accept.
INSTANTIATE_TEST_SUITE_P(Texts, BadTotalTest, ::testing::Values("abc", "", "12abc", "1,5", " 7", "nan", "inf"));

TEST_F(MoneyManagerTest, ATotalStoredAsAnIntegerIsRewrittenToo) {
  // An integer entry is not taken over as 42; it is replaced by the text "0", with an error that
  // names the value.
  store().SetInt("TotalEarning", 42);
  Money();
  StepFrames(1);
  EXPECT_EQ(store().GetString("TotalEarning"), "0");
  EXPECT_EQ(log.errorCount(), 1);
  EXPECT_EQ(log.CountContaining("stored \"TotalEarning\" is the integer 42, not a number"), 1);
}

}  // namespace
}  // namespace fy
