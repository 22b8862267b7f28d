#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "content/MainScene.h"
#include "core/UpgradeDescription.h"
#include "logistics/CrusherSceneManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "support/MainSceneLoad.h"
#include "view/GameWindow.h"
#include "view/WidgetPainter.h"

namespace fy {
namespace {

// The main scene in a real window (SDL's offscreen driver) at a phone's portrait shape, a
// small landscape window and a full HD one: with the HUD and a panel open no text is drawn
// smaller than 14 pixels; the panel has its title and descriptions, and a refused press
// shows the message right by the button.
TEST(InterfaceWindowTest, NoTextIsDrawnBelowFourteenPixelsAtAnyWindowShape) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  for (const auto& [w, h] : {std::pair{540, 960}, std::pair{800, 400}, std::pair{1920, 1080}}) {
    SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
    std::string problem;
    view::WindowOptions wo;
    wo.width = w;
    wo.height = h;
    std::unique_ptr<view::GameWindow> window = view::GameWindow::Open(wo, &problem);
    if (!window) GTEST_SKIP() << "this machine gives no GL context: " << problem;
    WorldOptions options;
    options.shownInWindow = true;
    options.screenSize = view::UiScreenFor(window->drawableSize());
    World world(std::move(options));
    std::optional<MainScene> scene;
    ASSERT_EQ(testing::LoadMainScene(world, scene), "");

    // The panel opens on frame 2; on frame 6 its coin multiplier, far out of reach, is pressed.
    view::RunOptions run;
    run.frames = 20;
    int frame = 0;
    Button* multiplier = scene->core.panels[0].ui.ButtonAt(UIRefs::TaskSpecificUI::kCoinButton);
    bool refused = false, shown = false;
    Rect m, b;  // the message and the button, the frame after the press (before it rises far)
    run.beforeFrame = [&](World&) {
      ++frame;
      if (frame == 2) scene->yard.manager->OpenCrusherPanel(0);
      if (frame == 6) refused = !multiplier->Press();
      if (frame == 7) {
        const GameObject& message = scene->core.notEnoughCashTxt->gameObject();
        shown = message.activeSelf();
        m = RectTransform::ScreenRectOf(message);
        b = RectTransform::ScreenRectOf(multiplier->gameObject());
      }
    };
    ASSERT_TRUE(window->Run(world, run, &problem)) << problem;
    const view::PaintStats& stats = window->lastPaintStats();
    EXPECT_GE(stats.textsDrawn, 15) << "the panel and the HUD were drawn";
    EXPECT_GE(stats.smallestTextPixels, view::kMinTextPixels);

    const CoreFixturePanel& panel = scene->core.panels[0];
    ASSERT_TRUE(panel.title);
    EXPECT_EQ(panel.title->text, "Crusher");
    EXPECT_EQ(panel.descriptions[2]->description->text, "All income x1 -> x2");
    EXPECT_TRUE(refused);
    ASSERT_TRUE(shown);
    EXPECT_LE(std::max({0.0f, m.min.y - b.max.y, b.min.y - m.max.y}), 100.0f);
    EXPECT_TRUE(m.min.x <= b.max.x && b.min.x <= m.max.x) << "the message is not beside the button";
    scene.reset();
  }
}

}  // namespace
}  // namespace fy
