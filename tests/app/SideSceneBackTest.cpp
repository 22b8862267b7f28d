#include <gtest/gtest.h>

#include "app/Scenes.h"
#include "content/MainScene.h"
#include "content/SideScenes.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Button.h"
#include "support/WorldTest.h"

namespace fy {
namespace {

// The executable loads the game data before any scene, side scenes included, so the "< Back"
// of a side scene always has the main scene to go back to.
class SideSceneBackTest : public testing::WorldTest, public ::testing::WithParamInterface<int> {};

TEST_P(SideSceneBackTest, BackLandsInTheMainScene) {
  WorldOptions shown;
  shown.shownInWindow = true;  // the header and its Back exist only in a window
  MakeWorld(std::move(shown));
  std::string error;
  ASSERT_TRUE(app::LoadGameData("", &error)) << error;
  app::RegisterGameScenes(world().scenes());
  world().LoadSceneNow(GetParam());
  ASSERT_EQ(world().scenes().activeIndex(), GetParam());
  StepFrames(2);

  Button* back = nullptr;
  for (Button* b : world().FindObjectsOfType<Button>()) {
    if (b->gameObject().name == "BackButton") back = b;
  }
  ASSERT_NE(back, nullptr) << "the side scene has no Back button";
  back->Press();
  StepFrames(3);
  EXPECT_EQ(world().scenes().activeIndex(), kMainSceneIndex);
  EXPECT_NE(world().FindByPath("CrusherYard"), nullptr) << "the main scene was not built";
}

INSTANTIATE_TEST_SUITE_P(SideScenes, SideSceneBackTest,
                         ::testing::Values(kFriesSceneIndex, kFightSceneIndex, kTrashSceneIndex));

}  // namespace
}  // namespace fy
