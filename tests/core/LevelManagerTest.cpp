/*
 * Tests which level is played, how it is kept under the store key "Level", and the scene reload
 * after a level change. The stored value counts from 0, while labels, template names and TestLevel
 * count from 1, so a stored 1 plays "Level 2". BuildLevels puts a LevelManager into the running
 * world for direct calls; the UI tests register a similar setup as scene 0, so that UIManager has
 * a scene to load again. A test that needs a stored level sets it before building.
 */
#include "core/CoreSceneTest.h"
#include "core/LevelManager.h"
#include "core/UIManager.h"
#include "platform/camera/Camera.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/Text.h"

namespace fy {
namespace {

class LevelManagerTest : public testing::CoreSceneTest {
 protected:
  /// The core scene plus a level manager with three inactive level templates at x = 10, 20, 30.
  void BuildLevels(int testLevel = -1, bool saveTest = false) {
    CoreFixtureOptions o;
    o.withFXManager = false;
    scene = BuildCoreFixture(world(), o);
    Build([&](World& w) {
      std::vector<Ref<GameObject>> templates;
      for (int k = 1; k <= 3; ++k) {
        GameObject& t = w.CreateGameObject("Level" + std::to_string(k));
        t.transform().SetPosition(Vec3(10.0f * static_cast<float>(k), 0, 5));
        t.transform().SetEulerAngles(Vec3(0, 30.0f * static_cast<float>(k), 0));
        t.SetActive(false);
        templates.emplace_back(&t);
      }
      LevelManager& lm = w.CreateGameObject("LevelManager").AddComponent<LevelManager>();
      lm.levels = templates;
      lm.TestLevel = testLevel;
      lm.saveTest = saveTest;
    });
    StepFrames(1);
  }
  LevelManager& levels() { return *LevelManager::instance; }
  /// The active copies of level template `name`.
  int placedCopies(const std::string& name) {
    // A copy carries its template's name, and the templates are made inactive, so the active flag
    // is what tells the two apart.
    int n = 0;
    for (GameObject* g : world().objects())
      if (g->name == name && g->activeSelf()) ++n;
    return n;
  }
  std::string label() { return scene.levelText->text; }
  KeyValueStore& store() { return world().store(); }
};

TEST_F(LevelManagerTest, FirstRunStartsAtLevelOneAndPlacesItsCopy) {
  // A rate other than 60 is set first, so the check after the build proves that the manager
  // changes it.
  Time::SetTargetFrameRate(30);
  BuildLevels();
  EXPECT_EQ(Time::targetFrameRate(), 60);
  // The default of -1 tells a stored 0 from a missing key.
  EXPECT_EQ(store().GetInt("Level", -1), 0);
  EXPECT_EQ(LevelManager::currentLevel(), 0);
  EXPECT_EQ(label(), "Level 1");
  ASSERT_EQ(placedCopies("Level1"), 1);
  EXPECT_EQ(placedCopies("Level2"), 0);
  GameObject* copy = world().Find("Level1");
  ASSERT_NE(copy, nullptr);
  // The first template stands at x = 10 with a turn of 30 degrees, and the copy must keep both.
  EXPECT_NEAR(copy->transform().position().x, 10, 1e-5f);
  EXPECT_NEAR(copy->transform().eulerAngles().y, 30, 1e-3f);
}

TEST_F(LevelManagerTest, TheStoredLevelIsPlayed) {
  store().SetInt("Level", 1);
  BuildLevels();
  EXPECT_EQ(label(), "Level 2");
  EXPECT_EQ(placedCopies("Level2"), 1);
}

TEST_F(LevelManagerTest, IncreaseLevelAdvancesAndAfterTheLastGoesBackToTheFirst) {
  store().SetInt("Level", 1);
  BuildLevels();
  // From index 1 this reaches 2, the last of three templates; the next call wraps to 0 and logs
  // the line.
  levels().IncreaseLevel();
  EXPECT_EQ(LevelManager::currentLevel(), 2);
  EXPECT_EQ(store().GetInt("Level"), 2);
  EXPECT_EQ(log.Count("No more levels"), 0);
  levels().IncreaseLevel();
  EXPECT_EQ(LevelManager::currentLevel(), 0);
  EXPECT_EQ(store().GetInt("Level", -1), 0);
  EXPECT_EQ(log.Count("No more levels"), 1);
}

TEST_F(LevelManagerTest, ATestLevelIsPlayedAndNeverStoredWithoutSaveTest) {
  BuildLevels(2, false);
  EXPECT_EQ(label(), "Level 2");
  EXPECT_EQ(placedCopies("Level2"), 1);
  // IncreaseLevel and ResetLevel do store when `saveTest` is set, as the next test shows; here the
  // key must stay absent.
  levels().IncreaseLevel();
  levels().Reset();
  levels().ResetLevel();
  EXPECT_FALSE(store().HasKey("Level"));
}

TEST_F(LevelManagerTest, ATestLevelIsStoredWithSaveTest) {
  BuildLevels(3, true);
  EXPECT_FALSE(store().HasKey("Level")) << "choosing a test level saves nothing by itself";
  // Test level 3 is index 2, which ResetLevel stores as it is. IncreaseLevel then wraps from the
  // last index to 0.
  levels().ResetLevel();
  EXPECT_EQ(store().GetInt("Level", -1), 2);
  levels().IncreaseLevel();
  EXPECT_EQ(store().GetInt("Level", -1), 0);
}

TEST_F(LevelManagerTest, AStoredLevelBeyondTheTemplatesPlaysTheLastOneWithOneWarning) {
  // Three templates allow 0 to 2, so 7 becomes 2, both for the level played and in the store. The
  // message is no error, hence the error count of 0.
  store().SetInt("Level", 7);
  BuildLevels();
  EXPECT_EQ(log.errorCount(), 0);
  EXPECT_EQ(log.Count("save key 'Level' holds 7, outside its range 0 to 2; 2 is used and stored in its place"), 1);
  EXPECT_EQ(placedCopies("Level3"), 1);
  EXPECT_EQ(store().GetInt("Level"), 2);
}

class UIManagerTest : public LevelManagerTest {
 protected:
  /// Scene 0: the level scene plus a UIManager at (0, 0, 10).
  void LoadMainScene() {
    // The builder runs again at each load and must assign `scene` anew; otherwise label() would
    // read the text of the scene that was just destroyed.
    world().scenes().Register(0, "Main", [this](World& w) {
      CoreFixtureOptions o;
      o.withFXManager = false;
      scene = BuildCoreFixture(w, o);
      std::vector<Ref<GameObject>> templates;
      for (int k = 1; k <= 3; ++k) {
        GameObject& t = w.CreateGameObject("Level" + std::to_string(k));
        t.SetActive(false);
        templates.emplace_back(&t);
      }
      w.CreateGameObject("LevelManager").AddComponent<LevelManager>().levels = templates;
      GameObject& ui = w.CreateGameObject("UIManager");
      ui.transform().SetPosition(Vec3(0, 0, 10));
      ui.AddComponent<UIManager>();
    });
    world().LoadSceneNow(0);
    StepFrames(1);
  }
};

TEST_F(UIManagerTest, LoadNextLevelAdvancesAndReloadsTheScene) {
  LoadMainScene();
  // A Ref turns false once its object is destroyed, which proves a real reload and not an update
  // of the old manager. The level survives because it lives in the store.
  Ref<LevelManager> before = LevelManager::instance;
  UIManager::instance->LoadNextLevel();
  StepFrames(2);
  EXPECT_FALSE(before) << "the old scene is gone";
  ASSERT_TRUE(LevelManager::instance);
  EXPECT_EQ(store().GetInt("Level"), 1);
  EXPECT_EQ(label(), "Level 2");
  EXPECT_EQ(placedCopies("Level2"), 1);
  EXPECT_EQ(world().scenes().activeIndex(), 0);
}

TEST_F(UIManagerTest, RestartLevelKeepsTheLevelAndReloadsTheScene) {
  // Index 2 is the last level, so an advance by mistake would wrap to 0 and show "Level 1".
  store().SetInt("Level", 2);
  LoadMainScene();
  Ref<UIManager> before = UIManager::instance;
  UIManager::instance->RestartLevel();
  StepFrames(2);
  EXPECT_FALSE(before);
  EXPECT_TRUE(UIManager::instance);
  EXPECT_EQ(store().GetInt("Level"), 2);
  EXPECT_EQ(label(), "Level 3");
}

TEST_F(UIManagerTest, ItsObjectFacesTheMainCamera) {
  LoadMainScene();
  const Transform& t = UIManager::instance->transform();
  // For unit vectors a dot product of 1 means the same direction; an object with its back to the
  // camera would give -1.
  const Vec3 toCamera = glm::normalize(scene.camera->transform().position() - t.position());
  EXPECT_NEAR(glm::dot(t.forward(), toCamera), 1, 1e-4f);
}

}  // namespace
}  // namespace fy
