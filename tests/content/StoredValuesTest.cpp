// Save values the game did not write itself (a bit flip, an edited file): each is read
// against its key's range, warned about once, and the game plays on.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <variant>

#include "content/MainScene.h"
#include "platform/analytics/Analytics.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/scene/SceneManager.h"
#include "platform/store/KeyValueStore.h"

namespace fy {
namespace {

// The variant lets a row put text under a key that the game reads as a number. `used` is checked
// twice: as the number left in the store after the start, and as the number named in the warning.
struct StoredCase {
  const char* name;
  const char* key;
  std::variant<int, std::string> stored;
  int used;  // what the game plays with, and stores in its place (text: the key's default)
};
// GoogleTest finds this by argument-dependent lookup, so a failure names the case instead of
// dumping the struct's bytes.
void PrintTo(const StoredCase& c, std::ostream* os) { *os << c.name; }

class StoredValues : public ::testing::TestWithParam<StoredCase> {};

TEST_P(StoredValues, AreBroughtIntoRangeWithOneWarningAndTheYardEarns) {
  const StoredCase& c = GetParam();
  LogCapture log;
  WorldOptions options;
  options.analyticsSink = std::make_unique<MemoryAnalyticsSink>();
  World world(std::move(options));
  // The bad value has to be in the store before the scene loads, because the components read their
  // keys while they start.
  if (const int* i = std::get_if<int>(&c.stored))
    world.store().SetInt(c.key, *i);
  else
    world.store().SetString(c.key, std::get<std::string>(c.stored));
  auto balance = std::make_shared<GameBalance>();
  ASSERT_EQ(LoadBalance(DefaultBalancePath(), *balance), "");
  RegisterMainScene(world.scenes(), balance, [](const MainScene&) {});
  world.LoadSceneNow(kMainSceneIndex);
  world.StepFrames(1);  // every component has started and read its keys

  // The fallback INT_MIN is no row's `used`, so a key that is missing fails here too: the
  // corrected number must really have been written back.
  EXPECT_EQ(world.store().GetInt(c.key, INT_MIN), c.used);
  const int coinsAtStart = world.store().GetInt("Coin");
  world.RunSeconds(30);
  EXPECT_GT(world.store().GetInt("Coin"), coinsAtStart) << "the yard must earn";
  EXPECT_EQ(log.errorCount(), 0);
  // The quotes around the key keep a warning about 'CoinLevel' from counting for the key 'Coin'.
  EXPECT_EQ(log.CountContaining("save key '" + std::string(c.key) + "' holds "), 1);
  EXPECT_EQ(log.CountContaining("; " + std::to_string(c.used) + " is used and stored in its place"), 1);
  // Counted over all keys and after the 30 seconds of play, so a second warning for the same key,
  // or one for a key the case did not touch, fails the test.
  int warnings = 0;
  for (const LogCapture::Line& line : log.lines()) warnings += line.level == LogLevel::Warning;
  EXPECT_EQ(warnings, 1);
}

// A number out of range goes to the nearest end of its key's range, while text gives way to the
// key's default. "Coin" shows the difference: -500 becomes 0, but "lots\x01" becomes 300.
INSTANTIATE_TEST_SUITE_P(Table, StoredValues,
                         ::testing::Values(StoredCase{"SpeedLevelIntMax", "CrusherSpeedLevel0", INT_MAX, 19},
                                           StoredCase{"CrusherLevelIntMax", "CrusherLevel0", INT_MAX, 3},
                                           StoredCase{"CrusherLevelIntMin", "CrusherLevel0", INT_MIN, 0},
                                           StoredCase{"UnlockedCrushersIntMin", "UnlockedCrushers", INT_MIN, 1},
                                           StoredCase{"UnlockedCrushersZero", "UnlockedCrushers", 0, 1},
                                           StoredCase{"UnlockedCrushersText", "UnlockedCrushers", std::string("two"),
                                                      1},
                                           StoredCase{"NegativeCoins", "Coin", -500, 0},
                                           StoredCase{"CoinsText", "Coin", std::string("lots\x01"), 300},
                                           StoredCase{"HugeMultiplier", "CoinLevel", 1000000, 3},
                                           StoredCase{"NegativeMultiplier", "CoinLevel", -3, 1},
                                           StoredCase{"LevelIntMax", "Level", INT_MAX, INT_MAX - 1},
                                           StoredCase{"CraneLevelIntMin", "craneLevel", INT_MIN, 0},
                                           StoredCase{"ShipSpeedLevelIntMax", "speedLevel", INT_MAX, 5},
                                           StoredCase{"PlaneSpeedLevelIntMin", "PlaneSpeedLevel", INT_MIN, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace fy
