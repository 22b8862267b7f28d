#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "content/MainScene.h"
#include "platform/core/World.h"
#include "platform/store/KeyValueStore.h"
#include "sim/SimRecorder.h"
#include "sim/SimScript.h"
#include "support/MainSceneLoad.h"

// Objects made in play (scrap, chunks, blocks, vehicles, coins, pop-ups) go again: over many
// deliveries the world's count of live objects levels off instead of growing with them.

namespace fy {
namespace {

TEST(LiveObjectsTest, StayBoundedOverManyDeliveries) {
  World world;
  // Every area bought, so all four trucks deliver and every line makes and pays what it gets.
  for (const char* area : {"PowerHouseArea", "ShipArea", "PlaneArea"}) world.store().SetInt(area, 1);
  std::optional<MainScene> scene;
  ASSERT_EQ(testing::LoadMainScene(world, scene), "");
  std::ifstream in(std::string(FY_DATA_DIR) + "/tutorial.sim");
  std::ostringstream text;
  text << in.rdbuf();
  std::vector<ScriptAction> actions;
  ASSERT_EQ(ParseScript(text.str(), "tutorial.sim", actions), "");
  SimRecorder recorder(world, *scene, nullptr);
  ScriptPlayer player(actions, world.time().gameTime);
  const double start = world.time().gameTime;
  // The most objects alive in each game minute.
  std::vector<size_t> most(20, 0);
  std::vector<int> unloads(20, 0);
  while (world.time().gameTime - start < 1200) {
    player.BeforeFrame(world);
    world.StepFrames(1);
    recorder.AfterFrame();
    const auto minute = static_cast<size_t>(std::min(19.0, (world.time().gameTime - start) / 60));
    most[minute] = std::max(most[minute], world.objectCount());
    unloads[minute] = recorder.unloads[0] + recorder.unloads[1] + recorder.unloads[2] + recorder.unloads[3];
  }
  std::string table;
  for (size_t m = 0; m < most.size(); ++m)
    table += "minute " + std::to_string(m) + ": " + std::to_string(most[m]) + " objects, " +
             std::to_string(unloads[m]) + " unloads\n";
  // The second crusher is bought at about 7 minutes; from minute 8 on the yard runs as it is.
  const size_t early = *std::max_element(most.begin() + 8, most.begin() + 12);
  const size_t late = *std::max_element(most.begin() + 16, most.end());
  ASSERT_GE(unloads[19] - unloads[12], 40) << "enough deliveries to show a leak:\n" << table;
  EXPECT_LE(late, early + 40) << "live objects grow with the deliveries:\n" << table;
}

}  // namespace
}  // namespace fy
