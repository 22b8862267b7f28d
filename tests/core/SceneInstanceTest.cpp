/*
 * Tests the lookup that returns the scene's component of a type, or null with one error line. That
 * line joins the caller's prefix, the component's name and an ending, so the ending must bring its
 * own separator, as in "; nothing happens" or " to ask".
 */
#include "core/LevelManager.h"
#include "core/SceneInstance.h"
#include "platform/core/World.h"
#include "support/WorldTest.h"

namespace fy {
namespace {

class SceneInstanceTest : public testing::WorldTest {};

TEST_F(SceneInstanceTest, ThePresentComponentComesBackWithoutALine) {
  LevelManager* levels = nullptr;
  Build([&](World& w) { levels = &w.CreateGameObject("LevelManager").AddComponent<LevelManager>(); });
  ASSERT_NE(levels, nullptr);
  EXPECT_EQ(SceneInstance<LevelManager>("Caller: ", "LevelManager", "; nothing happens"), levels);
  EXPECT_EQ(log.errorCount(), 0);
}

TEST_F(SceneInstanceTest, AMissingComponentIsNullWithOneErrorNamingIt) {
  Build([](World& w) { w.CreateGameObject("Empty"); });
  EXPECT_EQ(SceneInstance<LevelManager>("Caller: ", "LevelManager", "; nothing happens"), nullptr);
  EXPECT_EQ(log.errorCount(), 1);
  EXPECT_EQ(log.Count("Caller: the scene has no LevelManager; nothing happens"), 1);
}

TEST_F(SceneInstanceTest, ADestroyedComponentCountsAsMissing) {
  LevelManager* levels = nullptr;
  Build([&](World& w) { levels = &w.CreateGameObject("LevelManager").AddComponent<LevelManager>(); });
  world().Destroy(levels->gameObject());
  // The lookup comes a frame after Destroy, so this test says nothing about a lookup within the
  // same frame.
  StepFrames(1);
  EXPECT_EQ(SceneInstance<LevelManager>("Caller: ", "LevelManager", " to ask"), nullptr);
  EXPECT_EQ(log.Count("Caller: the scene has no LevelManager to ask"), 1);
}

}  // namespace
}  // namespace fy
