#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "content/MainScene.h"
#include "platform/analytics/Analytics.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/scene/SceneManager.h"
#include "sim/SimRecorder.h"
#include "sim/SimScript.h"
#include "support/MainSceneLoad.h"

namespace fy {
namespace {

/// The shipped progress script: after the tutorial a player who buys the second crusher, then
/// the power house, the ship area and the plane area as the coins come in, within 40 minutes.
TEST(MainSceneProgressTest, SecondCrusherThenEveryAreaIsBoughtAndPays) {
#if defined(__SANITIZE_ADDRESS__)
  // 40 game minutes take about 260 s under ASan, against ctest's 300 s a test; the 120 s main
  // scene test covers the same code there. Run it by hand with FY_LONG_TESTS=1.
  if (!std::getenv("FY_LONG_TESTS")) GTEST_SKIP() << "40 game minutes; set FY_LONG_TESTS=1 to run under ASan";
#endif
  LogCapture log;
  WorldOptions options;
  options.analyticsSink = std::make_unique<MemoryAnalyticsSink>();
  World world(std::move(options));
  std::optional<MainScene> scene;
  ASSERT_EQ(testing::LoadMainScene(world, scene), "");

  std::ifstream in(std::string(FY_DATA_DIR) + "/progress.sim");
  std::ostringstream text;
  text << in.rdbuf();
  std::vector<ScriptAction> actions;
  ASSERT_EQ(ParseScript(text.str(), "progress.sim", actions), "");
  ASSERT_EQ(CheckScriptTargets(world, actions, "progress.sim"), "");
  SimRecorder recorder(world, *scene, dynamic_cast<MemoryAnalyticsSink*>(&world.analytics().sink()));
  ScriptPlayer player(actions, world.time().gameTime);
  const double start = world.time().gameTime;
  while (world.time().gameTime - start < 2400) {
    player.BeforeFrame(world);
    world.StepFrames(1);
    recorder.AfterFrame();
  }
  EXPECT_EQ(log.errorCount(), 0);
  EXPECT_TRUE(recorder.tutorialEnded);

  // When each unlock happened, and whether its area paid after it.
  const auto unlockedAt = [&](const std::string& key, long long value) {
    for (const SimEvent& e : recorder.events)
      if (e.kind == "unlock" && e.what == key && e.value == value) return e.t;
    return -1.0;
  };
  const auto paidAfter = [&](const std::string& what, double t) {
    for (const SimEvent& e : recorder.events)
      if (e.kind == "paid" && e.what == what && e.t > t) return true;
    return false;
  };
  const double crusher = unlockedAt("UnlockedCrushers", 2);
  const double power = unlockedAt("PowerHouseArea", 1);
  const double ship = unlockedAt("ShipArea", 1);
  const double plane = unlockedAt("PlaneArea", 1);
  EXPECT_GT(crusher, 0) << recorder.Summary();
  EXPECT_GT(power, crusher) << recorder.Summary();
  EXPECT_GT(ship, power) << recorder.Summary();
  EXPECT_GT(plane, ship) << recorder.Summary();
  EXPECT_TRUE(paidAfter("power cycle", power)) << recorder.Summary();
  EXPECT_TRUE(paidAfter("ship", ship)) << recorder.Summary();
  EXPECT_TRUE(paidAfter("plane", plane)) << recorder.Summary();
}

}  // namespace
}  // namespace fy
