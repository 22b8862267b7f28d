/*
 * Compares the JSON that fy_web_screen_point returns for a scene path with the position the engine
 * itself works out, for a scene object and for a widget. Each test starts from a freshly loaded
 * main scene, and paths that can't be tapped must still give a reply, with "ok" false.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>

#include "platform/ui/RectTransform.h"
#include "sim/SimScript.h"
#include "support/MainSceneLoad.h"
#include "support/WorldTest.h"

extern "C" const char* fy_web_screen_point(const char* path);

namespace fy {
namespace {

/// The browser tests' tap points, read on the main scene as the sim's taps see it.
class WebTestHooksTest : public testing::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    // An empty string means the scene loaded; any other text is shown as the failure and skips the
    // frames below.
    ASSERT_EQ(testing::LoadMainScene(world(), scene), "");
    StepFrames(2);
  }
  void TearDown() override {
    scene.reset();
    WorldTest::TearDown();
  }
  // Parsing at once means no test holds on to the returned pointer; a reply that isn't JSON throws
  // and fails the test.
  static nlohmann::json PointOf(const char* path) { return nlohmann::json::parse(fy_web_screen_point(path)); }

  std::optional<MainScene> scene;
};

TEST_F(WebTestHooksTest, ASceneObjectIsWhereTheSimTapsIt) {
  const char* crusher = "CrusherYard/CrusherSlot1/Tap";
  Vec2 expected;
  ASSERT_TRUE(ScreenPointOf(world(), crusher, expected));
  const nlohmann::json at = PointOf(crusher);
  EXPECT_TRUE(at["ok"]);
  EXPECT_NEAR(at["x"].get<double>(), expected.x, 0.01);
  EXPECT_NEAR(at["y"].get<double>(), expected.y, 0.01);
  EXPECT_EQ(at["w"].get<double>(), world().screenSize().x);
  EXPECT_EQ(at["h"].get<double>(), world().screenSize().y);
}

TEST_F(WebTestHooksTest, AWidgetIsTheMiddleOfItsRectOnlyWhileItIsShown) {
  const char* level = "Canvas/CrusherPanel/LevelButton";
  EXPECT_FALSE(PointOf(level)["ok"]) << "the closed panel's button reads as tappable";
  GameObject* panel = world().FindByPath("Canvas/CrusherPanel");
  ASSERT_NE(panel, nullptr);
  // No frame is stepped before the next query, so the hook has to see the panel open immediately.
  panel->SetActive(true);
  const nlohmann::json at = PointOf(level);
  ASSERT_TRUE(at["ok"]);
  const Vec2 centre = RectTransform::ScreenRectOf(*world().FindByPath(level)).center();
  EXPECT_NEAR(at["x"].get<double>(), centre.x, 0.01);
  EXPECT_NEAR(at["y"].get<double>(), centre.y, 0.01);
}

TEST_F(WebTestHooksTest, MissingPathsAndNoPathAreNotTappable) {
  EXPECT_FALSE(PointOf("CrusherYard/NoSuchThing")["ok"]);
  EXPECT_FALSE(PointOf("")["ok"]);
  EXPECT_FALSE(nlohmann::json::parse(fy_web_screen_point(nullptr))["ok"]);
}

}  // namespace
}  // namespace fy
