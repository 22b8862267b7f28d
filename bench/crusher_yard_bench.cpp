// Frame cost of the crusher yard with all six crushers open and every truck driving: junk
// falling onto the feed belts, piles releasing chunks, presses stacking blocks, loaders and
// the trucks' look-ahead rays. Goal: the yard's physics within the physics benchmark's budget
// (about 0.8 ms a step for 300 boxes); counters give bodies, physics and whole-frame times.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "content/CoreFixture.h"
#include "content/CrusherYard.h"
#include "core/GameManager.h"
#include "interaction/MainManager.h"
#include "interaction/ObjectFollower.h"
#include "interaction/SwipeMovement.h"
#include "interaction/TutorialManager.h"
#include "logistics/PyramidStack.h"
#include "logistics/ScrapMachine.h"
#include "logistics/TransportTruck.h"
#include "logistics/TruckUnloading.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/store/KeyValueStore.h"

namespace {

using namespace fy;

/// Stand-in for a receiving area: unloads its trucks by the common protocol and takes the
/// blocks away 1 s after the last has landed, as the production areas consume them.
class BenchIntake : public Behaviour<BenchIntake> {
 public:
  TransportTruck::TruckType truckType = TransportTruck::TruckType::vehicleDeliever;
  Ref<Transform> loadingPosition;
  void OnTriggerEnter(Collider& other) override {
    TransportTruck* truck = TruckUnloading::AcceptedTruck(other, truckType);
    std::vector<Ref<GameObject>> load = truck ? truck->PyramidStackTrash : std::vector<Ref<GameObject>>{};
    if (!TruckUnloading::Begin(*this, *gameObject().GetComponent<BoxCollider>(), other, truckType, loadingPosition,
                               nullptr, nullptr))
      return;
    for (const Ref<GameObject>& block : load)
      if (block) world().Destroy(*block, 0.25 * static_cast<double>(load.size()) + 1.0);
  }
};

double SteadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void BM_CrusherYardFrame_SixCrushers(benchmark::State& state) {
  Log::SetQuiet(true);
  auto world = std::make_unique<World>();
  world->store().SetInt("UnlockedCrushers", 6);
  CoreFixture core;
  world->Build([&](World& w) {
    core = BuildCoreFixture(w);
    GameObject& rig = w.CreateGameObject("CameraRig");
    rig.AddComponent<SwipeMovement>().SetEnabled(false);
    rig.AddComponent<ObjectFollower>();
    w.CreateGameObject("MainManager").AddComponent<MainManager>();
    auto& tutorial = w.CreateGameObject("Tutorial").AddComponent<TutorialManager>();
    tutorial.tutorialState = TutorialManager::TutorialState::tutorialEnd;
    tutorial.alltargets = {&w.CreateGameObject("TruckMarker")};
  });
  CrusherYardLinks links;
  links.gameManager = core.gameManager.get();
  CrusherYard yard = BuildCrusherYard(*world, {}, links);
  world->Build([&](World& w) {
    for (size_t i = 0; i < yard.trucks.size(); ++i) {
      GameObject& g = w.CreateGameObject("Intake");
      g.transform().SetPosition(yard.trucks[i].intakePoint + Vec3(0, 1.5f, 0));
      auto& box = g.AddComponent<BoxCollider>();
      box.isTrigger = true;
      box.size = Vec3(3, 3, 4);
      auto& intake = g.AddComponent<BenchIntake>();
      intake.truckType = static_cast<TransportTruck::TruckType>(i);
      GameObject& drop = w.CreateGameObject("LoadingPosition", &g.transform());
      drop.transform().SetLocalPosition(Vec3(0, -1.5f, -6));
      intake.loadingPosition = &drop.transform();
    }
  });
  PhysicsWorld& physics = world->module<PhysicsWorld>();
  physics.SetProfileClock(&SteadySeconds);
  // A minute of play: belts full, pyramids stacking, trucks on their rounds.
  world->RunSeconds(60);
  double physicsSeconds = 0;
  double frameSeconds = 0;
  int64_t steps = 0;
  for (auto _ : state) {
    const double t0 = SteadySeconds();
    world->Frame(0.02);  // exactly one fixed step
    frameSeconds += SteadySeconds() - t0;
    const auto& p = physics.lastStepProfile();
    physicsSeconds += p.syncSeconds + p.simulateSeconds + p.writeBackSeconds + p.eventSeconds;
    ++steps;
  }
  const double n = static_cast<double>(steps);
  state.counters["physics_ms"] = physicsSeconds / n * 1e3;
  state.counters["frame_ms"] = frameSeconds / n * 1e3;
  state.counters["bodies"] = static_cast<double>(physics.bodyCount());
  state.counters["objects"] = static_cast<double>(world->objectCount());
  int stopped = 0;
  for (const CrusherYardSlot& slot : yard.slots) stopped += slot.machine->stopProduction;
  state.counters["stopped_machines"] = stopped;
  world.reset();
}
BENCHMARK(BM_CrusherYardFrame_SixCrushers)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace
