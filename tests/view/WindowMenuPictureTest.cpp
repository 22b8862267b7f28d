#include <SDL.h>
#include <gtest/gtest.h>
#include <stb_image.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "content/AreaJumps.h"
#include "app/AreaRow.h"
#include "interaction/InteractionScene.h"
#include "view/GameWindow.h"
#include "view/PauseMenu.h"

namespace fy {
namespace {

namespace fs = std::filesystem;

struct Picture {
  int w = 0, h = 0;
  std::vector<unsigned char> rgb;
  /// The colour at a world screen point (origin bottom left) of a 1080 x 1920 screen.
  const unsigned char* At(Vec2 screen) const {
    const int x = std::clamp(static_cast<int>(screen.x * w / 1080), 0, w - 1);
    const int y = std::clamp(static_cast<int>((1920 - screen.y) * h / 1920), 0, h - 1);
    return &rgb[static_cast<size_t>((y * w + x) * 3)];
  }
};

bool Near(const unsigned char* p, int r, int g, int b, int tolerance) {
  return std::abs(p[0] - r) <= tolerance && std::abs(p[1] - g) <= tolerance && std::abs(p[2] - b) <= tolerance;
}

/// The window's own buttons as drawn: the area row, and the pause menu after an Esc, in a
/// real window on SDL's offscreen driver.
class WindowMenuPictureTest : public testing::InteractionScene {
 protected:
  void SetUp() override {
    InteractionScene::SetUp();
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    dir = fs::path(::testing::TempDir()) / ("forgeyard_menu_" + std::to_string(getpid()));
    fs::create_directories(dir);
    BuildScene(/*completed=*/true);
  }
  void TearDown() override {
    InteractionScene::TearDown();
    fs::remove_all(dir);
  }
  /// Runs `frames` frames; an Esc is pressed before frame `escAt` (-1: never).
  Picture Run(view::GameWindow& window, int frames, int escAt) {
    view::RunOptions run;
    run.frames = frames;
    run.screenshotPath = (dir / "shot.png").string();
    app::HookAreaRow(run.hooks, areas);
    int frame = 0;
    gameTimes.clear();
    run.afterFrame = [this](World& w, bool) { gameTimes.push_back(w.time().gameTime); };
    run.beforeFrame = [&](World&) {
      if (++frame != escAt) return;
      SDL_Event e{};
      e.type = SDL_KEYDOWN;
      e.key.keysym.sym = SDLK_ESCAPE;
      SDL_PushEvent(&e);  // seen at the next frame's events, as a key press is
    };
    std::string problem;
    EXPECT_TRUE(window.Run(world(), run, &problem)) << problem;
    Picture p;
    int channels = 0;
    unsigned char* data = stbi_load(run.screenshotPath.c_str(), &p.w, &p.h, &channels, 3);
    if (data) p.rgb.assign(data, data + p.w * p.h * 3);
    stbi_image_free(data);
    return p;
  }

  fs::path dir;
  AreaJumps areas;
  std::vector<double> gameTimes;  // after each frame of the last Run
};

TEST_F(WindowMenuPictureTest, AreaRowAndPauseMenuAreDrawn) {
  std::string problem;
  std::unique_ptr<view::GameWindow> window = view::GameWindow::Open(view::WindowOptions{}, &problem);
  if (!window) GTEST_SKIP() << "this machine gives no GL context: " << problem;

  const Picture plain = Run(*window, 5, -1);
  ASSERT_FALSE(plain.rgb.empty());
  // The area row: five light buttons just above the bottom bar (screen y 250..368).
  for (int k = 0; k < AreaJumps::kAreas; ++k) {
    const float cx = 24 + (1080 - 48 - 14 * 4) / 5.0f * (k + 0.5f) + 14 * k;
    const unsigned char* p = plain.At(Vec2(cx, 262));
    EXPECT_TRUE(Near(p, 250, 246, 236, 12)) << "area button " << k << ": " << int(p[0]) << "," << int(p[1]) << ","
                                            << int(p[2]);
  }

  const Picture paused = Run(*window, 8, 2);
  ASSERT_FALSE(paused.rgb.empty());
  ASSERT_EQ(gameTimes.size(), 8u);
  EXPECT_GT(gameTimes[1], gameTimes[0]);
  for (size_t k = 3; k < gameTimes.size(); ++k)
    EXPECT_EQ(gameTimes[k], gameTimes[2]) << "frame " << k << ": game time goes on behind the menu";
  // The Resume row in the accent colour across the menu's middle, the panel dark around it.
  view::ScreenButtons menu;
  view::PauseMenu layout;
  layout.Open();
  layout.Layout(menu, Vec2(1080, 1920), view::WindowSettings{});
  for (const auto& b : menu.buttons()) {
    if (b.id != view::PauseMenu::kResume) continue;
    const unsigned char* p = paused.At(Vec2(b.min.x + 30, (b.min.y + b.max.y) * 0.5f));
    EXPECT_TRUE(Near(p, 255, 196, 64, 24)) << int(p[0]) << "," << int(p[1]) << "," << int(p[2]);
    const unsigned char* panel = paused.At(Vec2(b.min.x - 15, b.max.y + 10));
    EXPECT_TRUE(Near(panel, 24, 28, 40, 16)) << int(panel[0]) << "," << int(panel[1]) << "," << int(panel[2]);
  }
}

}  // namespace
}  // namespace fy
