// Cost per game second over hours of play: data/progress.sim buys the second crusher and every
// area within 40 minutes, then the game is left running to hour 12 (FY_LONG_PLAY_HOURS sets
// another end). Goal: the last hour costs within 10 % of the first full hour with every area
// bought (hour 2), and what piles up (live vehicles, contact pairs, objects) stays bounded.
// Each game hour is timed in thread CPU time, so that other processes on the core count less;
// one line a hour goes to stderr, the counters hold hours 1, 2 and the last.
#include <benchmark/benchmark.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "content/MainScene.h"
#include "platform/analytics/Analytics.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scheduler.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/SceneManager.h"
#include "platform/tween/Tweens.h"
#include "sim/SimScript.h"

namespace {

double ThreadSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

/// Active vehicles of the car factory (its templates wait inactive beside them).
int LiveVehicles(fy::World& w) {
  const fy::GameObject* folder = w.FindByPath("CarFactory/Vehicles");
  int n = 0;
  if (folder)
    for (const fy::Transform* c : folder->transform().children()) n += c->gameObject().activeSelf();
  return n;
}

struct Hour {
  double cpuSeconds = 0;
  int vehicles = 0;
  int pairs = 0;
  size_t objects = 0;
  size_t slots = 0;
  size_t bodies = 0;
  size_t sequences = 0;
  size_t tweens = 0;
};

void BM_LongPlayCostStaysFlat(benchmark::State& state) {
  fy::LogCapture quiet;
  const char* env = std::getenv("FY_LONG_PLAY_HOURS");
  const int hours = env ? std::max(2, std::atoi(env)) : 12;
  std::ifstream in(std::string(FY_DATA_DIR) + "/progress.sim");
  std::ostringstream text;
  text << in.rdbuf();
  std::vector<fy::ScriptAction> actions;
  if (const std::string problem = fy::ParseScript(text.str(), "progress.sim", actions); !problem.empty()) {
    state.SkipWithError(problem.c_str());
    return;
  }
  std::vector<Hour> log;
  for (auto _ : state) {
    fy::WorldOptions wo;
    wo.analyticsSink = std::make_unique<fy::MemoryAnalyticsSink>();
    fy::World w(std::move(wo));
    auto balance = std::make_shared<fy::GameBalance>();
    if (const std::string problem = fy::LoadBalance(fy::DefaultBalancePath(), *balance); !problem.empty()) {
      state.SkipWithError(problem.c_str());
      return;
    }
    std::optional<fy::MainScene> scene;
    fy::RegisterMainScene(w.scenes(), balance, [&](const fy::MainScene& s) { scene = s; });
    w.LoadSceneNow(fy::kMainSceneIndex);
    fy::ScriptPlayer player(actions, w.time().gameTime);
    const fy::PhysicsWorld& physics = w.module<fy::PhysicsWorld>();
    log.clear();
    for (int h = 1; h <= hours; ++h) {
      const double t0 = ThreadSeconds();
      while (w.time().gameTime < 3600.0 * h) {
        player.BeforeFrame(w);
        w.StepFrames(1);
      }
      const fy::PhysicsWorld::StepProfile& p = physics.lastStepProfile();
      log.push_back({ThreadSeconds() - t0, LiveVehicles(w), p.triggerPairs + p.touchingPairs, w.objectCount(),
                     w.componentSlots(), physics.bodyCount(), w.scheduler().liveCount(),
                     fy::World::current().module<fy::Tweens>().activeCount()});
      const Hour& e = log.back();
      std::fprintf(stderr,
                   "hour %2d: %6.1f ms per game minute, %3d live vehicles, %4d contact pairs, %5zu objects, "
                   "%5zu component slots, %4zu bodies, %4zu sequences, %4zu tweens\n",
                   h, e.cpuSeconds * 1000 / 60, e.vehicles, e.pairs, e.objects, e.slots, e.bodies, e.sequences,
                   e.tweens);
    }
  }
  const Hour& first = log.front();
  const Hour& full = log[1];
  const Hour& last = log.back();
  state.counters["hour1_game_s_per_cpu_s"] = 3600 / first.cpuSeconds;
  state.counters["hour2_game_s_per_cpu_s"] = 3600 / full.cpuSeconds;
  state.counters["last_hour_game_s_per_cpu_s"] = 3600 / last.cpuSeconds;
  state.counters["last_over_hour2"] = last.cpuSeconds / full.cpuSeconds;
  state.counters["last_over_hour1"] = last.cpuSeconds / first.cpuSeconds;
  state.counters["last_hour_live_vehicles"] = last.vehicles;
  state.counters["last_hour_contact_pairs"] = last.pairs;
  state.counters["hour2_contact_pairs"] = full.pairs;
  state.counters["last_hour_objects"] = static_cast<double>(last.objects);
  state.counters["errors"] = quiet.errorCount();
}

}  // namespace

BENCHMARK(BM_LongPlayCostStaysFlat)->Unit(benchmark::kSecond)->Iterations(1);
