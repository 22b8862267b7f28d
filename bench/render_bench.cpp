// Frames per second of the game window, offscreen at 1080 x 1920 (a phone's portrait
// screen) with every area bought, shadows and models on: the whole frame (step, scene,
// widgets, swap), waited for until drawn. Under Mesa's llvmpipe the driver's threads are
// pinned to LP_NUM_THREADS=2 unless the caller says otherwise. Goal: >= 60 fps with shadows
// (high quality: 2048 texel maps, full scale) and within 1.5 x of BM_RenderFloor's shadowed
// plain ground; >= 100 fps without. Skips without GL. Counters: fps, the CPU the whole
// process spent per frame (every thread, the driver's too: steadier than fps on a shared
// machine), the multisampling granted, the draws and triangles a frame (every pass, the
// mean of the timed frames) and of those draws the ones into the sun's maps, and how often
// the still casters' map was drawn again over the timed frames.
// An offscreen surface's swap draws nothing by itself, so without the wait a software
// driver drops frames it never rasterized and the figure means nothing.
// Where a frame goes on llvmpipe (Mesa 22.3, two threads, a loaded machine): the shadow
// pass draws only the casters that move (about 90 of some 330 draws a frame; the still map
// is drawn again a few times a minute), so with shadows the frame is the main pass plus the
// shadow tap on every lit pixel. The tap is the cost: BM_RenderFloor's plain ground, whose
// map holds nothing and is never drawn again, takes 16 to 22 ms with the tap against 6 to
// 10 ms without, and about 9 ms with the tap's code taken out of the shader while the rest
// of the shadowed program stays (llvmpipe runs the tap under a mask even where the branch
// around it is never taken). The map's size counts through the cache: the same ground with
// a 256 or 1024 texel map 13 to 14 ms, 2048 17 ms, 4096 30 ms. A depth format of 16 bits,
// a 32-bit float one, nearest filtering and four texelFetch taps with the compare in the
// shader were each tried: none was clearly cheaper than the one filtered hardware tap.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <chrono>
#include <memory>
#include <string>

#include "content/MainScene.h"
#include "platform/camera/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/SceneManager.h"
#include "platform/store/KeyValueStore.h"
#include "view/GameWindow.h"
#include "view/WidgetPainter.h"

namespace {

// CPU seconds the whole process has used, every thread counted (the driver's too): on a
// shared machine a steadier figure than wall time.
double ProcessCpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  const auto s = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; };
  return s(u.ru_utime) + s(u.ru_stime);
}

// The offscreen 1080 x 1920 window, or null with the benchmark skipped.
std::unique_ptr<fy::view::GameWindow> OpenPortraitWindow(benchmark::State& state, bool shadows) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("LP_NUM_THREADS", "2", 0);
  fy::view::WindowOptions wo;
  wo.width = 1080;
  wo.height = 1920;
  if (!shadows) wo.look.shadowMapSize = 0;
  std::string problem;
  std::unique_ptr<fy::view::GameWindow> window = fy::view::GameWindow::Open(wo, &problem);
  if (!window) state.SkipWithError(problem.c_str());
  return window;
}

// Sixty frames drawn and waited for, as fast as they come.
fy::view::RunOptions SixtyFrames() {
  fy::view::RunOptions run;
  run.frames = 60;
  run.fixedDelta = 1.0 / 60;
  run.uncapped = true;
  run.finishEachFrame = true;
  return run;
}

// state.range(0): 1 with sun shadows, 0 without.
void BM_RenderEverythingUnlocked(benchmark::State& state) {
  std::unique_ptr<fy::view::GameWindow> window = OpenPortraitWindow(state, state.range(0) != 0);
  if (!window) return;
  std::string problem;
  fy::WorldOptions options;
  options.screenSize = fy::view::UiScreenFor(window->drawableSize());
  options.shownInWindow = true;  // what a player's window draws: the look-only objects and the HUD too
  fy::World w(std::move(options));
  for (const char* key : {"TutorialShown", "ShipArea", "PowerHouseArea", "PlaneArea"}) w.store().SetInt(key, 1);
  w.store().SetInt("UnlockedCrushers", 6);
  auto balance = std::make_shared<fy::GameBalance>();
  if (std::string bad = fy::LoadBalance(fy::DefaultBalancePath(), *balance); !bad.empty()) {
    state.SkipWithError(bad.c_str());
    return;
  }
  fy::RegisterMainScene(w.scenes(), balance, {});
  w.LoadSceneNow(fy::kMainSceneIndex);
  w.StepFrames(600);  // lines working, trucks on their way

  fy::view::RunOptions run = SixtyFrames();
  window->Run(w, run, &problem);  // warm: models uploaded, shaders compiled
  // Each frame's hook runs before its drawing: it reads the frame before's counts.
  double draws = 0, triangles = 0, shadowDraws = 0;
  int counted = 0;
  run.afterFrame = [&](fy::World&, bool) {
    const fy::view::RenderStats& drawn = window->lastRenderStats();
    draws += drawn.draws, triangles += static_cast<double>(drawn.triangles), shadowDraws += drawn.shadowDraws;
    ++counted;
  };
  double seconds = 0, cpu = 0;
  int frames = 0;
  const int redrawsBefore = window->lastRenderStats().stillRedraws;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const double cpu0 = ProcessCpuSeconds();
    window->Run(w, run, &problem);
    cpu += ProcessCpuSeconds() - cpu0;
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    frames += run.frames;
  }
  state.counters["fps"] = seconds > 0 ? frames / seconds : 0;
  state.counters["cpu_ms_per_frame"] = frames > 0 ? cpu * 1e3 / frames : 0;
  state.counters["samples"] = window->samples();
  const double perFrame = counted > 0 ? 1.0 / counted : 0;
  state.counters["draws"] = draws * perFrame;
  state.counters["triangles"] = triangles * perFrame;
  state.counters["shadow_draws"] = shadowDraws * perFrame;
  state.counters["still_map_redraws"] = window->lastRenderStats().stillRedraws - redrawsBefore;
}
BENCHMARK(BM_RenderEverythingUnlocked)
    ->ArgName("shadows")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// The floor under the figure above: the same window and frame loop with (almost) nothing
// in the world. state.range(0): 0, a camera looking down on nothing: the clear, the swap
// and the wait; 1, looking up: also the sky over every pixel, one screen-filling pass of
// the cheapest shader; 2, looking down on a plain ground that fills the screen: the lit,
// shadowed shader once over every pixel and an empty shadow pass, the least a scene on
// the ground costs; 3, the same ground without shadows. Under llvmpipe with two threads,
// these bound what any scene reaches.
void BM_RenderFloor(benchmark::State& state) {
  std::unique_ptr<fy::view::GameWindow> window = OpenPortraitWindow(state, state.range(0) != 3);
  if (!window) return;
  std::string problem;
  fy::World w;
  fy::GameObject& eye = w.CreateGameObject("Camera");
  eye.tag = "MainCamera";
  eye.AddComponent<fy::Camera>();
  eye.transform().SetPosition(fy::Vec3(0, 30, 0));
  eye.transform().SetEulerAngles(fy::Vec3(state.range(0) == 1 ? -60.0f : 60.0f, 0, 0));
  if (state.range(0) >= 2) {
    fy::GameObject& ground = w.CreateGameObject("Ground");
    ground.AddComponent<fy::MeshRenderer>(fy::PrimitiveShape::Plane);
    ground.transform().SetLocalScale(fy::Vec3(100, 1, 100));
  }
  const fy::view::RunOptions run = SixtyFrames();
  window->Run(w, run, &problem);
  double seconds = 0;
  int frames = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    window->Run(w, run, &problem);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    frames += run.frames;
  }
  state.counters["fps"] = seconds > 0 ? frames / seconds : 0;
  state.counters["ms_per_frame"] = frames > 0 ? seconds * 1e3 / frames : 0;
}
BENCHMARK(BM_RenderFloor)
    ->ArgName("fill")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
