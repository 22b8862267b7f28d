/*
 * Runs every registered side scene for a minute of game time as a smoke test, watching the log and
 * the peak number of objects and physics bodies.
 */
#include <string>

#include "content/SideScenes.h"
#include "platform/physics/PhysicsWorld.h"
#include "sidescenes/SideSceneTest.h"

namespace fy {
namespace {

struct SceneCase {
  int buildIndex;
  const char* name;
};

class SideSceneRunTest : public testing::SideSceneTest, public ::testing::WithParamInterface<SceneCase> {};

TEST_P(SideSceneRunTest, RunsSixtyGameSecondsHeadlessWithoutAnErrorLine) {
  const SceneCase& c = GetParam();
  ASSERT_TRUE(world().scenes().Has(c.buildIndex));
  // Both the number and the name are pinned, so swapping two scenes at registration is caught
  // here.
  EXPECT_EQ(world().scenes().NameOf(c.buildIndex), c.name);
  Load(c.buildIndex);
  EXPECT_EQ(world().scenes().activeIndex(), c.buildIndex);
  size_t mostObjects = 0;
  size_t mostBodies = 0;
  while (now() < 60) {
    StepFrames(1);
    mostObjects = std::max(mostObjects, world().objectCount());
    // The physics module is looked up anew each frame and may be absent, in which case the body
    // count stays at 0. Peaks are kept because a count taken at the end would miss a pile-up in
    // between.
    if (auto* physics = world().findModule<PhysicsWorld>()) mostBodies = std::max(mostBodies, physics->bodyCount());
  }
  // Prints the text of each error line, which the bare count below would not show.
  for (const auto& line : log.lines()) EXPECT_NE(line.level, LogLevel::Error) << line.text;
  EXPECT_EQ(log.errorCount(), 0);
  // The scenes stay small: whatever they make, they also take away.
  EXPECT_LT(mostObjects, 200u);
  EXPECT_LT(mostBodies, 60u);
}

INSTANTIATE_TEST_SUITE_P(Scenes, SideSceneRunTest,
                         ::testing::Values(SceneCase{kFriesSceneIndex, "FriesLine"},
                                           SceneCase{kFightSceneIndex, "RagdollFight"},
                                           SceneCase{kTrashSceneIndex, "TrashRobot"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SideScenesRegistration, LeavesBuildIndexZeroToTheMainScene) {
  SceneManager scenes;
  RegisterSideScenes(scenes);
  EXPECT_FALSE(scenes.Has(0));
  EXPECT_TRUE(scenes.Has(1) && scenes.Has(2) && scenes.Has(3));
}

}  // namespace
}  // namespace fy
