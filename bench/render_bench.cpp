// Frames per second of the game window, offscreen at 1080 x 1920 (a phone's portrait
// screen) with every area bought, shadows and models on: the whole frame (step, scene,
// widgets, swap). Under Mesa's llvmpipe the driver's threads are pinned to
// LP_NUM_THREADS=2 unless the caller says otherwise. Goal: >= 60 fps. Skips without GL.
// Measured on llvmpipe (Mesa 22.3): shadows on, the frame is dominated by a cost that
// comes with any pass into the depth texture, whatever its size (256 to 4096 texels).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <memory>
#include <string>

#include "content/MainScene.h"
#include "platform/core/World.h"
#include "platform/scene/SceneManager.h"
#include "platform/store/KeyValueStore.h"
#include "view/GameWindow.h"
#include "view/WidgetPainter.h"

namespace {

// state.range(0): 1 with sun shadows, 0 without.
void BM_RenderEverythingUnlocked(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("LP_NUM_THREADS", "2", 0);
  fy::view::WindowOptions wo;
  wo.width = 1080;
  wo.height = 1920;
  if (state.range(0) == 0) wo.look.shadowMapSize = 0;
  std::string problem;
  std::unique_ptr<fy::view::GameWindow> window = fy::view::GameWindow::Open(wo, &problem);
  if (!window) {
    state.SkipWithError(problem.c_str());
    return;
  }
  fy::WorldOptions options;
  options.screenSize = fy::view::UiScreenFor(window->drawableSize());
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

  fy::view::RunOptions run;
  run.frames = 60;
  run.fixedDelta = 1.0 / 60;
  run.uncapped = true;
  run.finishEachFrame = true;
  window->Run(w, run, &problem);  // warm: models uploaded, shaders compiled
  double seconds = 0;
  int frames = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    window->Run(w, run, &problem);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    frames += run.frames;
  }
  state.counters["fps"] = seconds > 0 ? frames / seconds : 0;
  state.counters["samples"] = window->samples();
}
BENCHMARK(BM_RenderEverythingUnlocked)->ArgName("shadows")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
