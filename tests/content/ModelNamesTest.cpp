// Every model a scene asks for is a file in the models folder: a misspelt name would leave
// its object drawn as the plain box or ball under it. Headless: reads the scenes' renderers.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <set>
#include <string>

#include "content/MainScene.h"
#include "content/SideScenes.h"
#include "platform/core/World.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Model.h"
#include "platform/scene/SceneManager.h"
#include "platform/store/KeyValueStore.h"
#include "support/MainSceneLoad.h"
#include "support/WorldTest.h"

namespace fy {
namespace {

class ModelNamesTest : public testing::WorldTest {
 protected:
  /// The names asked for by the loaded scene's renderers, shown or not.
  std::set<std::string> AskedFor() {
    std::set<std::string> names;
    for (const MeshRenderer* r : world().FindObjectsOfType<MeshRenderer>(true))
      if (!r->mesh.empty()) names.insert(r->mesh);
    return names;
  }
  void ExpectFiles(const std::set<std::string>& names) {
    for (const std::string& name : names)
      EXPECT_TRUE(std::filesystem::is_regular_file(ModelLibrary::PathOf(ModelLibrary::DefaultFolder(), name)))
          << "no model file for '" << name << "'";
  }
};

// The main scene with every area bought, so each line's working content stands.
TEST_F(ModelNamesTest, TheMainScenesModelsAreAllThere) {
  for (const char* key : {"TutorialShown", "ShipArea", "PowerHouseArea", "PlaneArea"}) world().store().SetInt(key, 1);
  world().store().SetInt("UnlockedCrushers", 6);
  std::optional<MainScene> scene;
  ASSERT_EQ(testing::LoadMainScene(world(), scene), "");
  const std::set<std::string> names = AskedFor();
  // The props round the lines are among them, not boxes.
  for (const char* prop : {"ceiling_fan", "factory_sign", "lava_conveyor", "lava_stream", "molten_metal",
                           "warning_lamp", "angry_face", "lane_light", "pier"})
    EXPECT_EQ(names.count(prop), 1u) << prop;
  ExpectFiles(names);
}

TEST_F(ModelNamesTest, TheSideScenesModelsAreAllThere) {
  RegisterSideScenes(world().scenes());
  for (const int scene : {kFriesSceneIndex, kFightSceneIndex, kTrashSceneIndex}) {
    SCOPED_TRACE("scene " + std::to_string(scene));
    world().LoadSceneNow(scene);
    const std::set<std::string> names = AskedFor();
    EXPECT_FALSE(names.empty());
    if (scene == kFightSceneIndex) {
      EXPECT_EQ(names.count("parked_car"), 1u);
    }
    ExpectFiles(names);
  }
}

}  // namespace
}  // namespace fy
