/*
 * Checks the upgrade that adds welding robots to the line, from the panel's button through to
 * coins, spots, saved keys and analytics events. BuildWith makes a scene with chosen spots and
 * coins, Buy presses the button by its path, and the outcome is read back from the scene, the
 * store and the event sink. A test that needs a saved level writes it before BuildWith, because
 * the scene takes its starting level from the store. Levels count from 0 in the store and from 1
 * on the panel, so a saved 7 reads "Lvl: 8 / 8".
 */
#include <vector>

#include "factory/FactorySceneTest.h"
#include "platform/analytics/Analytics.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "upgrades/AddRobotUpgradeManager.h"

namespace fy {
namespace {

using Panel = UIRefs::TaskSpecificUI;
using WelderType = RoboticArmManager::WelderType;

class AddRobotUpgradeTest : public testing::FactorySceneTest {
 protected:
  // Each entry is one spot: -1 leaves it empty, 0 or more is the kind of robot standing there. The
  // panels are shown because PressButton returns false for a hidden button.
  void BuildWith(std::vector<int> kindsOnSpots, int coins) {
    FactoryBalance b;
    b.spotStartKinds = std::move(kindsOnSpots);
    CoreFixtureOptions o;
    o.startingCoins = coins;
    o.panelsShown = true;
    BuildFactory(b, o);
  }
  const Panel& panel() { return core.uiPanel(UIRefs::kCarFactoryPanel); }
  std::string levelText() { return panel().TextAt(Panel::kLevelButtonLevelText)->text; }
  std::string priceText() { return panel().TextAt(Panel::kLevelButtonPriceText)->text; }
  bool Buy() { return PressButton("Canvas/FactoryPanel/LevelButton"); }
  AddRobotUpgradeManager& upgrade() { return *factory.addRobotUpgrade; }
  // The live list, not a copy, so it grows with later purchases. The cast holds only while the
  // world reports to its in-memory sink.
  std::vector<AnalyticsEvent>& events() { return static_cast<MemoryAnalyticsSink&>(world().analytics().sink()).events; }
};

TEST_F(AddRobotUpgradeTest, AFirstRunStoresLevelZeroAndShowsThePanel) {
  BuildWith({0, 0, -1, -1, -1, -1}, 0);
  EXPECT_EQ(world().store().GetInt("AddRobotLevel", -1), 0);
  EXPECT_EQ(levelText(), "Lvl: 1 / 8");
  EXPECT_EQ(priceText(), "1000");
  EXPECT_FALSE(panel().ButtonAt(Panel::kLevelButton)->interactable) << "no coins";
}

TEST_F(AddRobotUpgradeTest, EachPurchaseFillsTheNextEmptySpot) {
  BuildWith({0, 0, -1, -1, -1, -1}, 10000);
  // Authored otherwise, to see the purchase set the side.
  robot(0, 2).welderType = WelderType::right;
  robot(0, 3).welderType = WelderType::right;
  ASSERT_TRUE(Buy());
  EXPECT_EQ(kinds(), (std::vector<int>{0, 0, 0, -1, -1, -1}));
  EXPECT_EQ(robot(0, 2).welderType, WelderType::both) << "an even spot has no partner yet";
  EXPECT_TRUE(robot(0, 2).gameObject().activeSelf());
  EXPECT_EQ(core.coinsManager->coins, 9000);
  EXPECT_EQ(levelText(), "Lvl: 2 / 8");
  EXPECT_EQ(priceText(), "2500");
  // The fallback -9 is neither a kind nor the empty mark -1, so a key that was never written
  // cannot pass for kind 0.
  EXPECT_EQ(world().store().GetInt("SPOTSpot2", -9), 0);

  StepFrames(1);
  ASSERT_TRUE(Buy());
  EXPECT_EQ(kinds(), (std::vector<int>{0, 0, 0, 0, -1, -1}));
  EXPECT_EQ(robot(0, 3).welderType, WelderType::right) << "an odd spot keeps its robot's side";
  EXPECT_EQ(core.coinsManager->coins, 6500);
  EXPECT_EQ(world().store().GetInt("AddRobotLevel", -1), 2);
  EXPECT_EQ(levelText(), "Lvl: 3 / 8");
  EXPECT_EQ(priceText(), "5000");
  ASSERT_EQ(events().size(), 2u);
  EXPECT_EQ(events().back().area, "RobotWorld");
  // The number in the step is the level as the panel counts it: saved level 2 gives 3.
  EXPECT_EQ(events().back().step, "Robots unlocked3");
}

TEST_F(AddRobotUpgradeTest, WithEverySpotTakenAPurchaseStillRaisesTheLevel) {
  BuildWith({0, 1, 2, 3, 0, 1}, 5000);
  ASSERT_TRUE(Buy());
  EXPECT_EQ(kinds(), (std::vector<int>{0, 1, 2, 3, 0, 1}));
  EXPECT_EQ(upgrade().addRobotLevel, 1);
  EXPECT_EQ(core.coinsManager->coins, 4000);
}

TEST_F(AddRobotUpgradeTest, ShortOfCoinsNothingHappens) {
  BuildWith({0, 0, -1, -1, -1, -1}, 999);
  EXPECT_FALSE(Buy()) << "the button is not pressable";
  upgrade().BuyLevel();  // and the handler itself refuses too
  EXPECT_EQ(upgrade().addRobotLevel, 0);
  EXPECT_EQ(kinds(), (std::vector<int>{0, 0, -1, -1, -1, -1}));
  EXPECT_EQ(core.coinsManager->coins, 999);
}

TEST_F(AddRobotUpgradeTest, AnExactBalanceBuysTheLevelAndLeavesNothing) {
  BuildWith({0, 0, -1, -1, -1, -1}, 1000);
  EXPECT_TRUE(panel().ButtonAt(Panel::kLevelButton)->interactable);
  ASSERT_TRUE(Buy());
  EXPECT_EQ(upgrade().addRobotLevel, 1);
  EXPECT_EQ(kinds(), (std::vector<int>{0, 0, 0, -1, -1, -1}));
  EXPECT_EQ(core.coinsManager->coins, 0);
}

TEST_F(AddRobotUpgradeTest, AtTheTopLevelTheButtonIsDisabled) {
  world().store().SetInt("AddRobotLevel", 7);
  // A million coins cover the 52000 still on the label, so only the level can be what disables the
  // button.
  BuildWith({0, 0, -1, -1, -1, -1}, 1000000);
  EXPECT_EQ(levelText(), "Lvl: 8 / 8");
  EXPECT_EQ(priceText(), "52000");
  EXPECT_FALSE(panel().ButtonAt(Panel::kLevelButton)->interactable);
  upgrade().BuyLevel();
  EXPECT_EQ(upgrade().addRobotLevel, 7);
  EXPECT_EQ(core.coinsManager->coins, 1000000);
}

TEST_F(AddRobotUpgradeTest, TheLevelPicksThePayPerVehicle) {
  world().store().SetInt("AddRobotLevel", 3);
  // With no coins at the start, the final balance is the pay alone. The saved level 3 indexes
  // vehicleWeldBonus as it is, with no one added or taken off.
  BuildWith({0, 0, -1, -1, -1, -1}, 0);
  References& refs = *frontVehicle().GetComponent<References>();
  ASSERT_TRUE(RunUntil([&] { return refs.itemState == ItemState::deployed; }, 90));
  EXPECT_EQ(core.coinsManager->coins, core.gameManager->vehicleWeldBonus[3]);
}

}  // namespace
}  // namespace fy
