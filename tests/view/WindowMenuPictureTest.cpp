#include <SDL.h>
#include <gtest/gtest.h>
#include <stb_image.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "app/AreaJumps.h"
#include "app/AreaRow.h"
#include "interaction/InteractionScene.h"
#include "view/GameWindow.h"
#include "view/PauseMenu.h"
#include "view/WidgetPainter.h"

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

  /// Run in a window of w x h points of its own; an empty picture (with `openProblem`) when the
  /// machine gives no GL context.
  Picture RunIn(int w, int h, int frames, int escAt) {
    view::WindowOptions wo;
    wo.width = w;
    wo.height = h;
    openProblem.clear();
    std::unique_ptr<view::GameWindow> window = view::GameWindow::Open(wo, &openProblem);
    if (!window) return {};
    return Run(*window, frames, escAt);
  }

  fs::path dir;
  std::string openProblem;  // why the last RunIn opened no window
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
    EXPECT_TRUE(Near(p, 250, 246, 236, 12))
        << "area button " << k << ": " << int(p[0]) << "," << int(p[1]) << "," << int(p[2]);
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

// In the smallest window the row's buttons are narrow: each name shrinks to stay inside its
// button, so no ink of it reaches a strip just inside the button's sides.
TEST_F(WindowMenuPictureTest, AreaNamesStayInsideTheirButtonsInASmallWindow) {
  const Picture shot = RunIn(360, 640, 5, -1);
  if (!openProblem.empty()) GTEST_SKIP() << "this machine gives no GL context: " << openProblem;
  ASSERT_FALSE(shot.rgb.empty());
  const Vec2 screen = view::UiScreenFor(Vec2(static_cast<float>(shot.w), static_cast<float>(shot.h)));
  const float perUnit = static_cast<float>(shot.w) / screen.x;
  std::vector<view::ScreenButtons::RowItem> items;
  for (const AreaJumps::Area& a : areas.Read(world()))
    items.push_back({a.name, a.price, a.stock, !a.bought, !a.available});
  view::ScreenButtons row;
  row.AddBottomRow(screen, items, 0);
  ASSERT_EQ(row.buttons().size(), static_cast<size_t>(AreaJumps::kAreas));
  for (const view::ScreenButtons::Button& b : row.buttons()) {
    SCOPED_TRACE(b.text);
    ASSERT_NE(b.look, view::ScreenButtons::Look::Idle) << "the tutorial is over: every area can be flown to";
    const bool locked = b.look == view::ScreenButtons::Look::Locked;
    const int ink[3] = {locked ? 225 : 40, locked ? 228 : 40, locked ? 235 : 48};
    // The name's line: the middle of the button, or its upper part over a price.
    const float height = b.max.y - b.min.y;
    const float line = b.detail.empty() ? b.min.y + height * 0.5f : b.max.y - height * 0.34f;
    const float band = height * 0.14f;
    for (const float x : {b.min.x + 3 / perUnit, b.max.x - 3 / perUnit}) {
      int inked = 0;
      for (float y = line - band; y <= line + band; y += 1 / perUnit) {
        const int px = static_cast<int>(x * perUnit), py = static_cast<int>((screen.y - y) * perUnit);
        const unsigned char* p = &shot.rgb[static_cast<size_t>((py * shot.w + px) * 3)];
        if (Near(p, ink[0], ink[1], ink[2], 45)) ++inked;
      }
      EXPECT_EQ(inked, 0) << "the name runs over the button's " << (x < b.max.x - 10 ? "left" : "right") << " side";
    }
  }
}

// A small phone on its side: the pause menu is drawn in two columns, Resume in the accent
// colour at the top of the first and Quit at the bottom of the second, each on the dark
// panel, both inside the picture.
TEST_F(WindowMenuPictureTest, PauseMenuTakesTwoColumnsOnASmallLandscapeWindow) {
  const Picture shot = RunIn(640, 360, 6, 2);
  if (!openProblem.empty()) GTEST_SKIP() << "this machine gives no GL context: " << openProblem;
  ASSERT_FALSE(shot.rgb.empty());
  const Vec2 screen = view::UiScreenFor(Vec2(static_cast<float>(shot.w), static_cast<float>(shot.h)));
  const float perUnit = static_cast<float>(shot.w) / screen.x;
  const auto at = [&](Vec2 point) {
    const int px = std::clamp(static_cast<int>(point.x * perUnit), 0, shot.w - 1);
    const int py = std::clamp(static_cast<int>((screen.y - point.y) * perUnit), 0, shot.h - 1);
    return &shot.rgb[static_cast<size_t>((py * shot.w + px) * 3)];
  };
  view::ScreenButtons menu;
  view::PauseMenu layout;
  layout.Open();
  layout.Layout(menu, screen, view::WindowSettings{});
  const view::ScreenButtons::Button *resume = nullptr, *quit = nullptr;
  for (const auto& b : menu.buttons()) {
    if (b.id == view::PauseMenu::kResume) resume = &b;
    if (b.id == view::PauseMenu::kQuit) quit = &b;
  }
  ASSERT_TRUE(resume && quit);
  EXPECT_LT(resume->max.x, quit->min.x) << "Quit heads a column of its own, right of Resume's";
  const unsigned char* p = at(Vec2(resume->min.x + 30, (resume->min.y + resume->max.y) * 0.5f));
  EXPECT_TRUE(Near(p, 255, 196, 64, 24)) << int(p[0]) << "," << int(p[1]) << "," << int(p[2]);
  for (const view::ScreenButtons::Button* b : {resume, quit}) {
    const unsigned char* panel = at(Vec2(b->min.x - 15, (b->min.y + b->max.y) * 0.5f));
    EXPECT_TRUE(Near(panel, 24, 28, 40, 16))
        << b->text << ": " << int(panel[0]) << "," << int(panel[1]) << "," << int(panel[2]);
    const unsigned char* face = at(Vec2(b->min.x + 30, (b->min.y + b->max.y) * 0.5f));
    EXPECT_FALSE(Near(face, 24, 28, 40, 40)) << b->text << " is not drawn";
  }
}

}  // namespace
}  // namespace fy
