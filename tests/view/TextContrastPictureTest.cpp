#include <gtest/gtest.h>
#include <stb_image.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "content/MainScene.h"
#include "interaction/SwipeMovement.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/store/KeyValueStore.h"
#include "support/MainSceneLoad.h"
#include "view/GameWindow.h"
#include "view/WidgetPainter.h"

namespace fy {
namespace {

namespace fs = std::filesystem;

/// WCAG's relative luminance of an sRGB colour with channels in 0..1.
float Luminance(float r, float g, float b) {
  const auto lin = [](float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); };
  return 0.2126f * lin(r) + 0.7152f * lin(g) + 0.0722f * lin(b);
}

float Contrast(float a, float b) { return (std::max(a, b) + 0.05f) / (std::min(a, b) + 0.05f); }

TEST(TextContrastMeasureTest, KnownPairs) {
  EXPECT_NEAR(Contrast(Luminance(1, 1, 1), Luminance(0, 0, 0)), 21, 1e-3f);
  EXPECT_NEAR(Contrast(Luminance(0.4627f, 0.4627f, 0.4627f), Luminance(1, 1, 1)), 4.54f, 0.02f);  // #767676
}

struct Picture {
  int w = 0, h = 0;
  std::vector<unsigned char> rgb;  // top row first
};

/// The contrast of a drawn text against the pixels behind it: the median luminance of the
/// pixels in its box that are not the text's own colour (the glyphs, their rims) against
/// the text's colour. 21 (nothing to compare) when the box holds no other pixel.
float DrawnContrast(const Picture& p, const view::PaintStats::Drawn& t) {
  const int x0 = std::max(0, static_cast<int>(t.min.x)), x1 = std::min(p.w, static_cast<int>(t.max.x));
  const int y0 = std::max(0, static_cast<int>(t.min.y)), y1 = std::min(p.h, static_cast<int>(t.max.y));
  std::vector<float> behind;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      const unsigned char* c = &p.rgb[static_cast<size_t>((y * p.w + x) * 3)];
      const float r = c[0] / 255.0f, g = c[1] / 255.0f, b = c[2] / 255.0f;
      const float off = std::max({std::abs(r - t.color.r), std::abs(g - t.color.g), std::abs(b - t.color.b)});
      if (off > 0.25f) behind.push_back(Luminance(r, g, b));
    }
  }
  if (behind.empty()) return 21;
  std::nth_element(behind.begin(), behind.begin() + static_cast<ptrdiff_t>(behind.size() / 2), behind.end());
  return Contrast(Luminance(t.color.r, t.color.g, t.color.b), behind[behind.size() / 2]);
}

struct Shape {
  const char* name;
  int w, h;
};

/// The main scene in a real window (SDL's offscreen driver), portrait and landscape: every
/// text and world label drawn stands out from what lies behind it by at least 4.5:1, on
/// the tutorial's first view (spotlight, first hint, coin counter) and, in a later run with
/// everything bought, from each viewing point.
class TextContrastPictureTest : public ::testing::TestWithParam<Shape> {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    std::string problem;
    view::WindowOptions wo;
    wo.width = GetParam().w;
    wo.height = GetParam().h;
    window = view::GameWindow::Open(wo, &problem);
    if (!window) GTEST_SKIP() << "this machine gives no GL context: " << problem;
    dir = fs::temp_directory_path() / ("fy_contrast_" + std::to_string(getpid()));
    fs::create_directories(dir);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }

  /// Runs `frames` frames and checks every text of the last one; `where` names the view.
  void CheckTexts(World& world, int frames, const std::string& where, bool& sawHint) {
    view::RunOptions run;
    run.frames = frames;
    run.fixedDelta = 1.0 / 60;
    run.uncapped = true;
    run.screenshotPath = (dir / "shot.png").string();
    std::string problem;
    ASSERT_TRUE(window->Run(world, run, &problem)) << problem;
    Picture p;
    int channels = 0;
    unsigned char* data = stbi_load(run.screenshotPath.c_str(), &p.w, &p.h, &channels, 3);
    ASSERT_TRUE(data);
    p.rgb.assign(data, data + static_cast<size_t>(p.w * p.h * 3));
    stbi_image_free(data);
    const view::PaintStats& stats = window->lastPaintStats();
    ASSERT_FALSE(stats.texts.empty()) << where;
    for (const view::PaintStats::Drawn& t : stats.texts) {
      if (t.color.a < 0.99f) continue;  // fading in or out: not meant to be read yet
      if (t.max.x <= 0 || t.max.y <= 0 || t.min.x >= p.w || t.min.y >= p.h) continue;
      if (t.text == "Tap the crusher!") sawHint = true;
      EXPECT_GE(DrawnContrast(p, t), 4.5f) << where << ": \"" << t.text << "\" " << (t.worldLabel ? "(label)" : "");
    }
  }

  std::unique_ptr<view::GameWindow> window;
  fs::path dir;
};

TEST_P(TextContrastPictureTest, TheFirstViewOfTheTutorialReads) {
  WorldOptions options;
  options.shownInWindow = true;
  options.screenSize = view::UiScreenFor(window->drawableSize());
  World world(std::move(options));
  std::optional<MainScene> scene;
  ASSERT_EQ(testing::LoadMainScene(world, scene), "");
  bool sawHint = false;
  CheckTexts(world, 180, "tutorial start", sawHint);
  EXPECT_TRUE(sawHint) << "the first hint was not drawn";
  scene.reset();
}

TEST_P(TextContrastPictureTest, EveryViewingPointReads) {
  WorldOptions options;
  options.shownInWindow = true;
  options.screenSize = view::UiScreenFor(window->drawableSize());
  World world(std::move(options));
  for (const char* key : {"TutorialShown", "ShipArea", "PowerHouseArea", "PlaneArea"}) world.store().SetInt(key, 1);
  world.store().SetInt("UnlockedCrushers", 2);  // a buy spot with its price stays up
  std::optional<MainScene> scene;
  ASSERT_EQ(testing::LoadMainScene(world, scene), "");
  bool sawHint = false;
  for (const char* view : {"CrusherView", "FactoryView", "PowerHouseView", "ShipView", "PlaneView"}) {
    GameObject* rig = world.FindByPath("CameraRig");
    GameObject* point = world.FindByPath(std::string("CameraViewPoints/") + view);
    ASSERT_TRUE(rig && point) << view;
    const Vec3 p = point->transform().position();
    rig->transform().SetPosition(Vec3(p.x, rig->transform().position().y, p.z));
    if (auto* swipe = rig->GetComponent<SwipeMovement>()) swipe->targetCameraPosition = rig->transform().position();
    CheckTexts(world, 40, view, sawHint);
  }
  scene.reset();
}

INSTANTIATE_TEST_SUITE_P(Shapes, TextContrastPictureTest,
                         ::testing::Values(Shape{"Portrait", 540, 960}, Shape{"Landscape", 960, 540}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace fy
