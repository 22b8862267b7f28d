// The main scene's upgrade panels over the windows a phone or a desktop gives: each panel
// lies inside the screen, and on a landscape screen the building it belongs to is shown
// beside it, not under it.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "content/MainScene.h"
#include "interaction/ClickDetection.h"
#include "platform/camera/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "support/MainSceneLoad.h"
#include "support/WorldTest.h"
#include "view/WidgetPainter.h"

namespace fy {
namespace {

class PanelFitTest : public testing::WorldTest, public ::testing::WithParamInterface<Vec2> {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    screen = view::UiScreenFor(GetParam());
    world().SetScreenSize(screen);
    for (const char* key : {"TutorialShown", "ShipArea", "PowerHouseArea", "PlaneArea"}) world().store().SetInt(key, 1);
    ASSERT_EQ(testing::LoadMainScene(world(), scene), "");
    StepFrames(2);
  }
  void TearDown() override {
    scene.reset();
    WorldTest::TearDown();
  }
  std::optional<MainScene> scene;
  Vec2 screen;
};

TEST_P(PanelFitTest, EachPanelIsOnTheScreenAndBesideItsBuilding) {
  int opened = 0;
  for (const Ref<ClickDetection>& tap : scene->interaction.taps) {
    if (!tap || !tap->gameObject().activeInHierarchy()) continue;
    if (tap->type == ClickDetection::ObjectType::CrusherUnlock || tap->type == ClickDetection::ObjectType::Truck)
      continue;
    const std::string name = tap->gameObject().transform().parent()->gameObject().name;
    tap->PerformTap();
    RunSeconds(1.3);  // the flight to the viewing point
    GameObject* shown = nullptr;
    for (const CoreFixturePanel& p : scene->core.panels)
      if (p.root && p.root->activeInHierarchy()) shown = p.root.get();
    if (!shown) continue;  // a crusher slot not bought, or an area without a panel
    ++opened;
    const Rect r = RectTransform::ScreenRectOf(*shown);
    EXPECT_TRUE(r.min.x >= 0 && r.min.y >= 0 && r.max.x <= screen.x && r.max.y <= screen.y)
        << name << "'s panel [" << r.min.x << ", " << r.min.y << "] - [" << r.max.x << ", " << r.max.y
        << "] runs off the " << screen.x << " x " << screen.y << " screen";
    if (screen.x > screen.y) {
      const auto* box = tap->gameObject().GetComponent<BoxCollider>();
      const Vec3 s = Camera::main()->WorldToScreenPoint(box ? box->worldCenter() : tap->transform().position());
      EXPECT_FALSE(s.x >= r.min.x && s.x <= r.max.x && s.y >= r.min.y && s.y <= r.max.y)
          << name << " (" << s.x << ", " << s.y << ") lies under its own panel";
      EXPECT_TRUE(s.x >= 0 && s.x <= screen.x) << name << " is off the screen";
    }
    for (const Ref<Button>& close : scene->interaction.hub.closeButtons)
      if (close && close->gameObject().activeInHierarchy()) close->Press();
    RunSeconds(0.5);
  }
  EXPECT_GE(opened, 4) << "crusher, factory, power house, ships and planes";
}

INSTANTIATE_TEST_SUITE_P(Windows, PanelFitTest,
                         ::testing::Values(Vec2(800, 600), Vec2(1280, 720), Vec2(1920, 1080), Vec2(540, 960)));

}  // namespace
}  // namespace fy
