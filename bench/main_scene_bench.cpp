// Cost of the whole main scene, headless on one core: game seconds per wall second in the
// early game (one crusher and the factory, just after the tutorial) and with everything
// unlocked (six crushers, every area bought and producing). Goals: >= 500x and >= 250x real
// time, peak memory <= 128 MB, and at most a quarter of the frame outside Bullet's own step.
// Counters: the speed-up, the share of the frame spent in physics, FixedUpdate, Update (with
// LateUpdate), sequences, tweens and the rest, the share outside Bullet's step, objects alive
// and the process's peak resident memory.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "content/MainScene.h"
#include "platform/analytics/Analytics.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/SceneManager.h"
#include "platform/store/KeyValueStore.h"
#include "sim/SimScript.h"

namespace {

double SteadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

/// Peak resident memory of the process in MB (VmHWM), 0 where /proc is missing.
double PeakMegabytes() {
  FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return 0;
  char line[256];
  double kb = 0;
  while (std::fgets(line, sizeof line, f))
    if (std::strncmp(line, "VmHWM:", 6) == 0) kb = std::atof(line + 6);
  std::fclose(f);
  return kb / 1024;
}

struct Game {
  std::unique_ptr<fy::World> world;
  std::optional<fy::MainScene> scene;
};

/// The main scene on the shipped balance with an in-memory save; `everything` opens every
/// crusher and area and skips the tutorial through the save, otherwise the tutorial is played.
Game Start(bool everything, double warmUpSeconds) {
  Game g;
  fy::WorldOptions wo;
  wo.analyticsSink = std::make_unique<fy::MemoryAnalyticsSink>();
  g.world = std::make_unique<fy::World>(std::move(wo));
  fy::World& w = *g.world;
  if (everything) {
    for (const char* key : {"TutorialShown", "ShipArea", "PowerHouseArea", "PlaneArea"}) w.store().SetInt(key, 1);
    w.store().SetInt("UnlockedCrushers", 6);
  }
  auto balance = std::make_shared<fy::GameBalance>();
  if (std::string problem = fy::LoadBalance(fy::DefaultBalancePath(), *balance); !problem.empty()) {
    std::fprintf(stderr, "%s\n", problem.c_str());
    return g;
  }
  fy::RegisterMainScene(w.scenes(), balance, [&](const fy::MainScene& s) { g.scene = s; });
  w.LoadSceneNow(fy::kMainSceneIndex);
  std::vector<fy::ScriptAction> tutorial;
  if (!everything)
    fy::ParseScript(
        "at 2.5 tap CrusherYard/CrusherSlot1/Tap\nat 4 press Canvas/CrusherPanel/LevelButton\n"
        "at 5 press Canvas/CrusherPanel/CloseButton\nat 76 tap CarFactory/Tap\n"
        "at 79 press Canvas/FactoryPanel/CloseButton\n",
        "tutorial", tutorial);
  fy::ScriptPlayer player(tutorial, w.time().gameTime);
  const double until = w.time().gameTime + warmUpSeconds;
  while (w.time().gameTime < until) {
    player.BeforeFrame(w);
    w.StepFrames(1);
  }
  return g;
}

void RunMainScene(benchmark::State& state, bool everything) {
  fy::LogCapture quiet;
  Game g = Start(everything, everything ? 120 : 100);
  if (!g.scene) {
    state.SkipWithError("the main scene did not build");
    return;
  }
  fy::World& w = *g.world;
  fy::PhysicsWorld& physics = w.module<fy::PhysicsWorld>();
  w.SetProfileClock(&SteadySeconds);
  physics.SetProfileClock(&SteadySeconds);
  w.ResetProfile();
  double wall = 0, game = 0;
  for (auto _ : state) {
    const double t0 = SteadySeconds(), g0 = w.time().gameTime;
    w.StepFrames(60);
    wall += SteadySeconds() - t0;
    game += w.time().gameTime - g0;
  }
  // Shares of the measured wall time. Physics is the fixed step with its callbacks and the
  // pointer picking; ray casts made from Update count as Update. Tweens are the only module
  // that runs after the sequences.
  const fy::FrameProfile& p = w.profile();
  auto share = [&](double seconds) { return wall > 0 ? seconds / wall : 0; };
  state.counters["game_s_per_wall_s"] = wall > 0 ? game / wall : 0;
  state.counters["physics_share"] = share(p.fixedModules + p.pointer);
  state.counters["fixed_update_share"] = share(p.fixedUpdate);
  state.counters["update_share"] = share(p.update + p.lateUpdate);
  state.counters["sequences_share"] = share(p.sequences);
  state.counters["tweens_share"] = share(p.afterSequences);
  state.counters["other_share"] = share(p.starts + p.invokes + p.afterLateUpdate + p.endOfFrame);
  state.counters["outside_bullet_share"] = 1 - share(physics.lastStepProfile().simulateTotalSeconds);
  state.counters["objects"] = static_cast<double>(w.objectCount());
  state.counters["slots"] = static_cast<double>(w.componentSlots());
  state.counters["bodies"] = static_cast<double>(physics.bodyCount());
  state.counters["errors"] = quiet.errorCount();
  state.counters["peak_MB"] = PeakMegabytes();
}

void BM_MainSceneEarlyGame(benchmark::State& state) { RunMainScene(state, false); }
void BM_MainSceneEverythingUnlocked(benchmark::State& state) { RunMainScene(state, true); }

BENCHMARK(BM_MainSceneEarlyGame)->Unit(benchmark::kMillisecond)->MinTime(5);
BENCHMARK(BM_MainSceneEverythingUnlocked)->Unit(benchmark::kMillisecond)->MinTime(5);

}  // namespace
