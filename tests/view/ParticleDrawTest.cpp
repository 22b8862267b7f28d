// Effects as drawn: a playing effect's particles show round its emitter and leave along its
// axis, so smoke from a chimney rises. Read back from the window's colour picture; skips
// where the machine gives no GL context.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/camera/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/fx/ParticleEffect.h"
#include "view/GameWindow.h"
#include "view/SceneRenderer.h"
#include "view/Screenshot.h"

namespace fy {
namespace {

// Rows (from the bottom) of the pixels that differ from the empty picture, and how many.
struct Spread {
  int count = 0;
  double meanRow = 0;
};

Spread DifferingPixels(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b, int width) {
  Spread s;
  for (size_t i = 0; i + 2 < a.size(); i += 3) {
    if (std::abs(a[i] - b[i]) + std::abs(a[i + 1] - b[i + 1]) + std::abs(a[i + 2] - b[i + 2]) < 12) continue;
    ++s.count;
    s.meanRow += static_cast<double>((i / 3) / static_cast<size_t>(width));
  }
  if (s.count > 0) s.meanRow /= s.count;
  return s;
}

TEST(ParticleDrawTest, SmokeShowsAndRisesFromItsEmitter) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  std::string problem;
  view::WindowOptions wo;
  wo.multisampling = 0;
  std::unique_ptr<view::GameWindow> window = view::GameWindow::Open(wo, &problem);
  if (!window) GTEST_SKIP() << problem;
  const Vec2 pixels = window->drawableSize();
  const int w = static_cast<int>(pixels.x), h = static_cast<int>(pixels.y);
  World world;
  GameObject& eye = world.CreateGameObject("Camera");
  eye.tag = "MainCamera";
  eye.AddComponent<Camera>().backgroundColor = Color{0.2f, 0.2f, 0.25f, 1};
  eye.transform().SetPosition(Vec3(0, 4, -14));
  eye.transform().LookAt(Vec3(0, 4, 0));
  GameObject& chimney = world.CreateGameObject("Chimney");
  chimney.transform().SetPosition(Vec3(0, 4, 0));
  ParticleEffect& smoke = chimney.AddComponent<ParticleEffect>();
  smoke.startColor = Color{0.9f, 0.9f, 0.9f, 0.8f};
  smoke.startSpeed = 1.5f;
  smoke.startLifetime = 3;
  smoke.emissionRate = 20;
  view::SceneRenderer renderer;
  const auto picture = [&] {
    renderer.Draw(world, pixels);
    return view::ReadBackPixels(w, h);
  };
  smoke.Stop(true);
  const std::vector<unsigned char> empty = picture();
  smoke.Play();
  world.StepFrames(180);  // 3 s: a full column of puffs
  const Spread column = DifferingPixels(picture(), empty, w);
  // The emitter sits at row h/2 (the camera looks at it level); puffs go up from there.
  EXPECT_GT(column.count, w * h / 200) << "no smoke drawn";
  EXPECT_GT(column.meanRow, h * 0.55) << "the smoke does not rise above its emitter";
  // Turned over, the same effect pours downward.
  chimney.transform().SetEulerAngles(Vec3(180, 0, 0));
  smoke.Stop(true);
  smoke.Play();
  world.StepFrames(180);
  const Spread poured = DifferingPixels(picture(), empty, w);
  EXPECT_GT(poured.count, w * h / 200);
  EXPECT_LT(poured.meanRow, h * 0.45) << "the effect ignores its axis";
}

}  // namespace
}  // namespace fy
