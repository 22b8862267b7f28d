// Cost of one frame of the car factory area with every spot working: six robots welding and
// painting, vehicles coming and going, spots saving every frame, the merge check.
#include <benchmark/benchmark.h>

#include "content/AreaWiring.h"
#include "content/CoreFixture.h"
#include "content/FactoryArea.h"
#include "core/GameManager.h"
#include "feedback/FXManager.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"

namespace {

using namespace fy;

void BM_FactoryFrame(benchmark::State& state) {
  Log::SetQuiet(true);
  World world;
  world.Build([&](World& w) {
    CoreFixture core = BuildCoreFixture(w);
    FactoryBalance b;
    b.spotStartKinds = {0, 1, 2, 3, 0, 1};  // nothing to merge: the line stays as it is
    b.startResources = 1000;
    BuildFactoryArea(w, b, FactoryWiringFrom(core));
  });
  world.RunSeconds(30);  // vehicles on every pair
  for (auto _ : state) world.StepFrames(1);
  state.SetItemsProcessed(state.iterations());
  Log::SetQuiet(false);
}
BENCHMARK(BM_FactoryFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
