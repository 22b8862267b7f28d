// Fixed-step cost of the physics module on a factory-like scene: 300 active boxes riding 15
// moving belts through 40 triggers, with every trigger enter and exit delivered to a listener.
// Goal: <= 1.5 ms a step. Counters give the breakdown per step: simulate_ms is Bullet's own
// step (the baseline), ours_ms our sync, write-back and trigger/contact bookkeeping on top.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace {

using namespace fy;

double SteadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

constexpr float kBeltLength = 24;
constexpr float kBeltTop = 0.6f;

/// The game's belt motion: set back by f, then MovePosition forward by f, every step.
class BenchConveyor : public Behaviour<BenchConveyor> {
 public:
  float speed = 1.5f;
  std::vector<Ref<Transform>> riders;
  void FixedUpdate() override {
    Rigidbody& rb = *gameObject().GetComponent<Rigidbody>();
    const Vec3 f = transform().forward() * Time::deltaTime() * speed;
    rb.SetPosition(rb.position() - f);
    rb.MovePosition(rb.position() + f);
    // Boxes that reach the end are put back at the start, as a spawner would.
    const Vec3 origin = transform().position();
    for (auto& r : riders) {
      if (!r) continue;
      const Vec3 p = r->position();
      if (p.z - origin.z > kBeltLength * 0.5f - 0.5f || p.y < 0)
        r->SetPositionAndRotation(Vec3(p.x, kBeltTop + 0.25f, origin.z - kBeltLength * 0.5f + 0.5f), Quat(1, 0, 0, 0));
    }
  }
};

/// Counts what passes through its trigger.
class GateCounter : public Behaviour<GateCounter> {
 public:
  int entered = 0, left = 0;
  void OnTriggerEnter(Collider&) override { ++entered; }
  void OnTriggerExit(Collider&) override { ++left; }
};

struct Scene {
  std::unique_ptr<World> world;
  PhysicsWorld* physics = nullptr;
  std::vector<GateCounter*> gates;
};

Scene MakeScene(int belts, int boxesPerBelt, int triggers) {
  Scene s;
  s.world = std::make_unique<World>();
  s.world->Build([&](World& w) {
    GameObject& ground = w.CreateGameObject("Ground");
    ground.transform().SetPosition(Vec3(0, -0.5f, 0));
    ground.AddComponent<BoxCollider>().size = Vec3(200, 1, 200);
    std::vector<BenchConveyor*> conveyors;
    for (int b = 0; b < belts; ++b) {
      GameObject& belt = w.CreateGameObject("Belt" + std::to_string(b));
      const float x = (b - belts / 2) * 3.0f;
      belt.transform().SetPosition(Vec3(x, kBeltTop - 0.1f, 0));
      belt.AddComponent<BoxCollider>().size = Vec3(2, 0.2f, kBeltLength);
      auto& rb = belt.AddComponent<Rigidbody>();
      rb.isKinematic = true;
      rb.useGravity = false;
      auto& conveyor = belt.AddComponent<BenchConveyor>();
      conveyors.push_back(&conveyor);
      for (int i = 0; i < boxesPerBelt; ++i) {
        GameObject& box = w.CreateGameObject("Scrap");
        box.transform().SetPosition(Vec3(x + (i % 2 ? 0.4f : -0.4f), kBeltTop + 0.25f,
                                         -kBeltLength * 0.5f + 1 + i * (kBeltLength - 2) / boxesPerBelt));
        auto& c = box.AddComponent<BoxCollider>();
        c.size = Vec3(0.5f);
        box.AddComponent<Rigidbody>().mass = 2;
        conveyor.riders.emplace_back(&box.transform());
      }
    }
    for (int t = 0; t < triggers; ++t) {
      GameObject& gate = w.CreateGameObject("Gate" + std::to_string(t));
      const int belt = t % belts;
      const float x = (belt - belts / 2) * 3.0f;
      const float z = -kBeltLength * 0.5f + kBeltLength * (0.25f + 0.5f * static_cast<float>(t / belts) / 3);
      gate.transform().SetPosition(Vec3(x, kBeltTop + 0.5f, z));
      auto& c = gate.AddComponent<BoxCollider>();
      c.size = Vec3(2.4f, 1, 0.6f);
      c.isTrigger = true;
      s.gates.push_back(&gate.AddComponent<GateCounter>());
    }
  });
  s.physics = &s.world->module<PhysicsWorld>();
  s.physics->SetProfileClock(&SteadySeconds);
  // Let the boxes settle onto the belts and pick up speed.
  for (int i = 0; i < 100; ++i) s.world->Frame(0.02);
  return s;
}

void RunSteps(benchmark::State& state, int belts, int boxesPerBelt, int triggers) {
  Scene s = MakeScene(belts, boxesPerBelt, triggers);
  PhysicsWorld::StepProfile sum;
  int entersBefore = 0;
  for (GateCounter* g : s.gates) entersBefore += g->entered;
  int64_t steps = 0;
  for (auto _ : state) {
    // One frame of 0.02 s is exactly one fixed step (plus the frame's few other calls).
    s.world->Frame(0.02);
    const auto& p = s.physics->lastStepProfile();
    sum.syncSeconds += p.syncSeconds;
    sum.simulateSeconds += p.simulateSeconds;
    sum.writeBackSeconds += p.writeBackSeconds;
    sum.eventSeconds += p.eventSeconds;
    sum.triggerPairs += p.triggerPairs;
    sum.touchingPairs += p.touchingPairs;
    ++steps;
  }
  int enters = -entersBefore;
  for (GateCounter* g : s.gates) enters += g->entered;
  const double n = static_cast<double>(steps);
  state.counters["simulate_ms"] = sum.simulateSeconds / n * 1e3;
  state.counters["sync_ms"] = sum.syncSeconds / n * 1e3;
  state.counters["writeback_ms"] = sum.writeBackSeconds / n * 1e3;
  state.counters["events_ms"] = sum.eventSeconds / n * 1e3;
  state.counters["ours_ms"] = (sum.syncSeconds + sum.writeBackSeconds + sum.eventSeconds) / n * 1e3;
  state.counters["physics_ms"] =
      (sum.syncSeconds + sum.simulateSeconds + sum.writeBackSeconds + sum.eventSeconds) / n * 1e3;
  state.counters["trigger_pairs"] = sum.triggerPairs / n;
  state.counters["touching_pairs"] = sum.touchingPairs / n;
  state.counters["enters_per_s"] = enters / (n * 0.02);
  state.counters["bodies"] = static_cast<double>(s.physics->bodyCount());
}

// The goal scene.
void BM_PhysicsStep_300Boxes15Belts40Triggers(benchmark::State& state) { RunSteps(state, 15, 20, 40); }
BENCHMARK(BM_PhysicsStep_300Boxes15Belts40Triggers)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Same belts and boxes without triggers: what the trigger bookkeeping adds.
void BM_PhysicsStep_300Boxes15BeltsNoTriggers(benchmark::State& state) { RunSteps(state, 15, 20, 0); }
BENCHMARK(BM_PhysicsStep_300Boxes15BeltsNoTriggers)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Empty step: the fixed cost of a frame with a physics world and nothing in it to move.
void BM_PhysicsStep_Empty(benchmark::State& state) { RunSteps(state, 0, 0, 0); }
BENCHMARK(BM_PhysicsStep_Empty)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

// One look-ahead ray in the goal scene, the way trucks cast one per frame: the ray first brings
// every collider up to its transform, so this is the price of "rays see what scripts moved".
void BM_Raycast_InGoalScene(benchmark::State& state) {
  Scene s = MakeScene(15, 20, 40);
  int hits = 0;
  for (auto _ : state) {
    auto hit = s.physics->Raycast(Vec3(-30, kBeltTop - 0.1f, 0), Vec3(1, 0, 0), 60, false);
    hits += hit.has_value();
    benchmark::DoNotOptimize(hit);
  }
  state.counters["hit_rate"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Raycast_InGoalScene)->Unit(benchmark::kMicrosecond);

// The sync alone, for the same scene: the part of each ray that is ours.
void BM_SyncTransforms_InGoalScene(benchmark::State& state) {
  Scene s = MakeScene(15, 20, 40);
  for (auto _ : state) s.physics->SyncTransforms();
}
BENCHMARK(BM_SyncTransforms_InGoalScene)->Unit(benchmark::kMicrosecond);

}  // namespace
