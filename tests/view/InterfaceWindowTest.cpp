#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "content/MainScene.h"
#include "logistics/CrusherSceneManager.h"
#include "logistics/PyramidStack.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/scene/SceneManager.h"
#include "view/GameWindow.h"
#include "view/WidgetPainter.h"

namespace fy {
namespace {

// The main scene in a real window (SDL's offscreen driver) at a phone's portrait shape, a
// small landscape window and a full HD one: with the HUD, a panel open and the tutorial's
// first hint up, no text is drawn smaller than 14 pixels.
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
    PyramidStack::addedFirst = false;
    WorldOptions options;
    options.shownInWindow = true;
    options.screenSize = view::UiScreenFor(window->drawableSize());
    World world(std::move(options));
    auto balance = std::make_shared<GameBalance>();
    ASSERT_EQ(LoadBalance(DefaultBalancePath(), *balance), "");
    std::optional<MainScene> scene;
    RegisterMainScene(world.scenes(), balance, [&](const MainScene& s) { scene = s; });
    world.LoadSceneNow(kMainSceneIndex);
    ASSERT_TRUE(scene.has_value());

    view::RunOptions run;
    run.frames = 20;
    int frame = 0;
    run.beforeFrame = [&](World&) {
      if (++frame == 2) scene->yard.manager->OpenCrusherPanel(0);
    };
    ASSERT_TRUE(window->Run(world, run, &problem)) << problem;
    const view::PaintStats& stats = window->lastPaintStats();
    EXPECT_GE(stats.textsDrawn, 15) << "the panel and the HUD were drawn";
    EXPECT_GE(stats.smallestTextPixels, view::kMinTextPixels);
    scene.reset();
  }
  PyramidStack::addedFirst = false;
}

}  // namespace
}  // namespace fy
