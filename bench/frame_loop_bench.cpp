// Cost of the engine's frame outside physics: the per-frame passes over a scene in which most
// objects sleep in pools (as the main scene's scrap, blocks and vehicles do), and a frame with
// many delayed calls pending of which only one is due.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"

namespace {

using namespace fy;

/// A per-frame component with almost nothing to do.
class Tick : public Behaviour<Tick> {
 public:
  int64_t ticks = 0;
  void Update() override { ++ticks; }
  void LateUpdate() override { ++ticks; }
};

/// A component without per-frame calls (a renderer, a collider's settings, a marker).
class Quiet : public Behaviour<Quiet> {};

/// Re-arms a delayed call every frame, so that one call is due in each.
class Rearm : public Behaviour<Rearm> {
 public:
  int64_t fired = 0;
  void Start() override { Arm(); }
  void Arm() {
    Invoke("tick", 0, [this] {
      ++fired;
      Arm();
    });
  }
};

// 4000 objects with a Tick and two Quiet each (12k component slots, as in the main scene with
// everything unlocked), of which `state.range(0)` per mille are awake, spread evenly.
void BM_FramePassesOverPooledObjects(benchmark::State& state) {
  World world;
  const int awakePerMille = static_cast<int>(state.range(0));
  std::vector<GameObject*> objects;
  world.Build([&](World& w) {
    for (int k = 0; k < 4000; ++k) {
      GameObject& g = w.CreateGameObject("o" + std::to_string(k));
      g.AddComponent<Quiet>();
      g.AddComponent<Tick>();
      g.AddComponent<Quiet>();
      objects.push_back(&g);
    }
  });
  world.StepFrames(1);
  for (int k = 0; k < 4000; ++k)
    if ((k * awakePerMille) % 1000 >= awakePerMille) objects[static_cast<size_t>(k)]->SetActive(false);
  for (auto _ : state) world.StepFrames(1);
  state.SetItemsProcessed(state.iterations());
  state.counters["slots"] = static_cast<double>(world.componentSlots());
}
BENCHMARK(BM_FramePassesOverPooledObjects)->Arg(50)->Arg(1000);

// 1000 delayed calls pending far ahead and one due in every frame.
void BM_FrameWithManyPendingDelayedCalls(benchmark::State& state) {
  World world;
  world.Build([&](World& w) {
    GameObject& g = w.CreateGameObject("caller");
    Quiet& q = g.AddComponent<Quiet>();
    for (int k = 0; k < 1000; ++k) q.Invoke("later" + std::to_string(k), 1e6 + k, [] {});
    g.AddComponent<Rearm>();
  });
  world.StepFrames(1);
  for (auto _ : state) world.StepFrames(1);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FrameWithManyPendingDelayedCalls);

}  // namespace
