/*
 * Checks that robots, upgrade levels and coins come through a scene reload. SetUp registers a
 * builder for scene 0 that fills core and factory anew on each load, so after Reload the fixture's
 * accessors reach the new scene. The test changes the state through the real buttons, records it,
 * reloads and compares.
 */
#include "content/AreaWiring.h"
#include "factory/FactorySceneTest.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/Text.h"
#include "upgrades/AddRobotUpgradeManager.h"
#include "upgrades/RobotUpgradeManager.h"

namespace fy {
namespace {

using Panel = UIRefs::TaskSpecificUI;

/// The core scene and the factory registered as build index 0, reloaded like the game does.
class FactoryReloadTest : public testing::FactorySceneTest {
 protected:
  void SetUp() override {
    FactorySceneTest::SetUp();
    // The builder asks for the same four robots and 100000 coins on each load, so a different
    // layout after a reload can only come from saved state.
    world().scenes().Register(0, "Main", [this](World& w) {
      CoreFixtureOptions o;
      o.startingCoins = 100000;
      o.panelsShown = true;
      core = BuildCoreFixture(w, o);
      FactoryBalance b;
      b.spotStartKinds = {0, 0, 0, 0, -1, -1};
      factory = BuildFactoryArea(w, b, FactoryWiringFrom(core));
    });
    world().LoadSceneNow(0);
    StepFrames(1);
  }
  void Reload() {
    world().scenes().LoadScene(0);
    StepFrames(2);
  }
  const Panel& panel() { return core.uiPanel(UIRefs::kCarFactoryPanel); }
};

TEST_F(FactoryReloadTest, SpotsAndUpgradeLevelsSurviveASceneReload) {
  ASSERT_TRUE(PressButton("Canvas/MergeButton"));  // [0, 0, 0, 0] -> [1, 0, 0, -1] after closing up
  RunSeconds(0.6);
  StepFrames(1);
  ASSERT_TRUE(PressButton("Canvas/FactoryPanel/LevelButton"));  // fills spot 3
  StepFrames(1);
  ASSERT_TRUE(PressButton("Canvas/FactoryPanel/SpeedButton"));
  StepFrames(1);
  ASSERT_TRUE(PressButton("Canvas/FactoryPanel/SpeedButton"));
  StepFrames(1);
  const std::vector<int> before = kinds();
  ASSERT_EQ(before, (std::vector<int>{1, 0, 0, 0, -1, -1}));
  const int coins = core.coinsManager->coins;
  // Copied before the reload, because the builder overwrites factory.line; the copy turns empty
  // once its object is destroyed.
  const Ref<CFGamePlay> oldLine = factory.line;

  Reload();
  ASSERT_FALSE(oldLine) << "the old scene is gone";
  ASSERT_TRUE(factory.line);
  EXPECT_EQ(CFGamePlay::instance.get(), factory.line.get());
  EXPECT_EQ(kinds(), before);
  for (int s = 0; s < factory.spotCount(); ++s)
    for (int k = 0; k < 4; ++k)
      EXPECT_EQ(robot(k, s).gameObject().activeSelf(), spot(s).objectIndex == k) << "spot " << s << " kind " << k;
  // The panel shows this level one higher, as 2, while robotLevel 3 is shown unchanged.
  EXPECT_EQ(factory.addRobotUpgrade->addRobotLevel, 1);
  EXPECT_EQ(factory.robotUpgrade->robotLevel, 3);
  EXPECT_FLOAT_EQ(line().startSpeed, 1.5f);
  EXPECT_EQ(core.coinsManager->coins, coins);
  EXPECT_EQ(panel().TextAt(Panel::kLevelButtonLevelText)->text, "Lvl: 2 / 8");
  EXPECT_EQ(panel().TextAt(Panel::kSpeedButtonLevelText)->text, "Lvl: 3 / 99");
}

}  // namespace
}  // namespace fy
