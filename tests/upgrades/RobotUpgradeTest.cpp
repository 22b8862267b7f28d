/*
 * Checks the upgrade that speeds up the line, from its saved level to the base speed, the panel,
 * the coins and every robot's own level. Levels start at 1 here, both in the store and on the
 * panel, so the price at level n is prices()[n - 1]. The base speed is half the level but at least
 * 1, which is why the first purchase costs coins and changes no speed. Saved levels are written
 * before the scene is built, since the manager reads them as it starts.
 */
#include "factory/FactorySceneTest.h"
#include "platform/analytics/Analytics.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "upgrades/RobotUpgradeManager.h"

namespace fy {
namespace {

using Panel = UIRefs::TaskSpecificUI;

class RobotUpgradeTest : public testing::FactorySceneTest {
 protected:
  void BuildWith(int coins) {
    CoreFixtureOptions o;
    o.startingCoins = coins;
    o.panelsShown = true;
    BuildFactory({}, o);
  }
  const Panel& panel() { return core.uiPanel(UIRefs::kCarFactoryPanel); }
  std::string levelText() { return panel().TextAt(Panel::kSpeedButtonLevelText)->text; }
  std::string priceText() { return panel().TextAt(Panel::kSpeedButtonPriceText)->text; }
  bool Buy() { return PressButton("Canvas/FactoryPanel/SpeedButton"); }
  RobotUpgradeManager& upgrade() { return *factory.robotUpgrade; }
  // The manager's own price list, so the tests follow the balance data instead of repeating its
  // numbers.
  const std::vector<int>& prices() { return upgrade().coinsRequired; }
};

TEST_F(RobotUpgradeTest, AFirstRunStoresLevelOneAndShowsThePanel) {
  BuildWith(0);
  EXPECT_EQ(world().store().GetInt("RobotLevel", -1), 1);
  EXPECT_FLOAT_EQ(line().startSpeed, 1.0f);
  EXPECT_EQ(levelText(), "Lvl: 1 / 99");
  EXPECT_EQ(priceText(), std::to_string(prices()[0]));
}

TEST_F(RobotUpgradeTest, AloneItKeepsItsStoredLevelAndSaysWhatIsMissing) {
  world().store().SetInt("RobotLevel", 4);
  // Only the manager is built, without the factory scene, so both things it looks for are absent.
  // The saved 4 lies within the maxLevel of 10 and needs no clamping.
  Build([](World& w) {
    auto& m = w.CreateGameObject("RobotUpgradeManager").AddComponent<RobotUpgradeManager>();
    m.maxLevel = 10;
  });
  StepFrames(1);
  EXPECT_EQ(world().store().GetInt("RobotLevel", -1), 4) << "the stored level stands";
  EXPECT_EQ(log.CountContaining("RobotUpgradeManager: the scene has no CFGamePlay to give its base speed"), 1);
  EXPECT_EQ(log.CountContaining("RobotUpgradeManager: the scene has no car factory panel in UIRefs"), 1);
}

TEST_F(RobotUpgradeTest, EachPurchasePaysThePriceOfTheLevelLeft) {
  BuildWith(100000);
  const int p0 = prices()[0];
  const int p1 = prices()[1];
  ASSERT_TRUE(Buy());
  EXPECT_EQ(upgrade().robotLevel, 2);
  EXPECT_FLOAT_EQ(line().startSpeed, 1.0f) << "0.5 x 2 is still the floor of 1";
  EXPECT_EQ(core.coinsManager->coins, 100000 - p0);
  EXPECT_EQ(levelText(), "Lvl: 2 / 99");
  EXPECT_EQ(priceText(), std::to_string(p1));
  StepFrames(1);
  ASSERT_TRUE(Buy());
  // Level 3 is the first above the floor: 0.5 x 3 = 1.5.
  EXPECT_FLOAT_EQ(line().startSpeed, 1.5f);
  EXPECT_EQ(core.coinsManager->coins, 100000 - p0 - p1);
  EXPECT_EQ(world().store().GetInt("RobotLevel", -1), 3);
  // Passing true takes in inactive robots as well, so one that is shown later already has the
  // right level.
  for (RoboticArmManager* arm : world().FindObjectsOfType<RoboticArmManager>(true))
    EXPECT_FLOAT_EQ(arm->robotLevel, 3.0f) << "every robot, shown or not";
  auto& events = static_cast<MemoryAnalyticsSink&>(world().analytics().sink()).events;
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events.back().step, "Speed Level3");
  StepFrames(2);
  EXPECT_GE(line().currentTimeScale, 1.5f) << "the line never runs below its new base";
}

struct LevelCase {
  int level;
  float baseSpeed;
};

// The fixture already derives from gtest's Test, so only WithParamInterface is added;
// TestWithParam would bring in a second Test base.
class RobotSpeedLevelTest : public RobotUpgradeTest, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(RobotSpeedLevelTest, TheStoredLevelSetsTheBaseSpeed) {
  world().store().SetInt("RobotLevel", GetParam().level);
  BuildWith(0);
  EXPECT_FLOAT_EQ(upgrade().speedScale, GetParam().baseSpeed);
  EXPECT_FLOAT_EQ(line().startSpeed, GetParam().baseSpeed);
  EXPECT_EQ(levelText(), "Lvl: " + std::to_string(GetParam().level) + " / 99");
}

// Levels 1 and 2 both give 1, as 0.5 is raised to the floor and 1.0 just meets it; 3 and 4 follow
// the half-per-level rule, and 99 is the top.
INSTANTIATE_TEST_SUITE_P(Levels, RobotSpeedLevelTest,
                         ::testing::Values(LevelCase{1, 1}, LevelCase{2, 1}, LevelCase{3, 1.5f}, LevelCase{4, 2},
                                           LevelCase{99, 49.5f}));

TEST_F(RobotUpgradeTest, AtTheTopLevelTheButtonIsDisabled) {
  world().store().SetInt("RobotLevel", 99);
  // The balance is near the top of a 32-bit int, so a shortage of coins cannot explain the
  // disabled button.
  BuildWith(2000000000);
  EXPECT_FALSE(panel().ButtonAt(Panel::kSpeedButton)->interactable);
  EXPECT_EQ(priceText(), std::to_string(prices()[98]));
  upgrade().BuyLevel();
  EXPECT_EQ(upgrade().robotLevel, 99);
  EXPECT_EQ(core.coinsManager->coins, 2000000000);
}

TEST_F(RobotUpgradeTest, ABadStoredLevelIsReportedAndClamped) {
  // 0 is one below the lowest level, so it is raised to 1 and the log names the key and the value
  // found.
  world().store().SetInt("RobotLevel", 0);
  BuildWith(0);
  EXPECT_EQ(upgrade().robotLevel, 1);
  EXPECT_EQ(log.CountContaining("save key 'RobotLevel' holds 0"), 1);
}

}  // namespace
}  // namespace fy
