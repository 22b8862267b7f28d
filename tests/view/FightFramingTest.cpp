// What the fight scene's camera shows, read back through the object-id pass: from the walk
// in to the throw, both fighters stand in the picture. Skips where the machine gives no GL
// context.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "content/SideScenes.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/SceneManager.h"
#include "view/GameWindow.h"
#include "view/SceneRenderer.h"
#include "view/WidgetPainter.h"

namespace fy {
namespace {


bool Below(const Transform* t, const Transform& root) {
  for (; t; t = t->parent())
    if (t == &root) return true;
  return false;
}

class FightFramingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    std::string problem;
    view::WindowOptions wo;
    wo.multisampling = 0;
    window_ = view::GameWindow::Open(wo, &problem);
    if (!window_) GTEST_SKIP() << problem;
    renderer_ = std::make_unique<view::SceneRenderer>();
    pixels_ = window_->drawableSize();
    WorldOptions options;
    options.screenSize = view::UiScreenFor(pixels_);
    world_ = std::make_unique<World>(std::move(options));
    RegisterSideScenes(world_->scenes());
    world_->LoadSceneNow(kFightSceneIndex);
  }
  void TearDown() override {
    world_.reset();
    renderer_.reset();
    window_.reset();
  }

  /// Pixels drawn of the objects under `root`, and how many of them lie on the picture's
  /// rim (a figure cut by the frame's edge touches it).
  void PixelsOf(const Transform& root, int& drawn, int& onRim) {
    std::vector<const Renderer*> legend;
    const std::vector<uint32_t> ids = renderer_->DrawObjectIds(*world_, pixels_, &legend, {});
    const int w = static_cast<int>(pixels_.x), h = static_cast<int>(pixels_.y);
    drawn = onRim = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const uint32_t id = ids[static_cast<size_t>(y * w + x)];
        if (id == 0 || id > legend.size() || !Below(&legend[id - 1]->transform(), root)) continue;
        ++drawn;
        if (x < 2 || y < 2 || x >= w - 2 || y >= h - 2) ++onRim;
      }
  }

  std::unique_ptr<view::GameWindow> window_;
  std::unique_ptr<view::SceneRenderer> renderer_;
  std::unique_ptr<World> world_;
  Vec2 pixels_{0};
};

// From when both have walked up, through the exchange of blows and the throw onto the car,
// to a few seconds into the opponent's walk away: each fighter is drawn whole (not cut by
// the frame) and more than a speck.
TEST_F(FightFramingTest, BothFightersStandInThePictureThroughTheFight) {
  World& w = *world_;
  GameObject* fighter = w.FindByPath("Fighter");
  GameObject* opponent = w.FindByPath("Opponent");
  ASSERT_TRUE(fighter && opponent);
  for (const double at : {11.0, 15.0, 20.0, 24.0, 30.0, 33.0}) {
    while (w.time().gameTime < at) w.StepFrames(1);
    for (GameObject* g : {fighter, opponent}) {
      int drawn = 0, onRim = 0;
      PixelsOf(g->transform(), drawn, onRim);
      const Vec3 p = g->transform().position();
      std::printf("%.0f s: %s at (%.1f, %.1f) draws %d pixels, %d on the rim\n", at, g->name.c_str(), p.x, p.z,
                  drawn, onRim);
      EXPECT_GE(drawn, 400) << g->name << " is off the picture at " << at << " s";
      EXPECT_EQ(onRim, 0) << g->name << " is cut by the frame at " << at << " s";
    }
  }
}

}  // namespace
}  // namespace fy
