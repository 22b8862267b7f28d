// Cost of timed sequences: a resume through the scheduler against a raw coroutine resume,
// and a frame in which 100k sequences wait and none is due.
#include <benchmark/benchmark.h>

#include <coroutine>

#include "platform/core/World.h"

namespace {

using namespace fy;

// Baseline: the bare language cost of resuming a suspended coroutine.
struct RawTask {
  struct promise_type {
    RawTask get_return_object() { return RawTask{std::coroutine_handle<promise_type>::from_promise(*this)}; }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() {}
  };
  std::coroutine_handle<promise_type> h;
};

RawTask RawLoop(int64_t* counter) {
  for (;;) {
    ++*counter;
    co_await std::suspend_always{};
  }
}

void BM_RawCoroutineResume(benchmark::State& state) {
  int64_t counter = 0;
  RawTask t = RawLoop(&counter);
  for (auto _ : state) {
    t.h.resume();
    benchmark::DoNotOptimize(counter);
  }
  t.h.destroy();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RawCoroutineResume);

class Looper : public Behaviour<Looper> {
 public:
  int64_t ticks = 0;
  Sequence EveryFrame() {
    for (;;) {
      ++ticks;
      co_await NextFrame();
    }
  }
  Sequence Sleep() { co_await Wait(1e9); }
};

// One resume of a sequence waiting for the next frame, driven by the scheduler: 1024
// sequences per scheduler pass, time reported per resume (target <= 20 ns).
void BM_SequenceResume(benchmark::State& state) {
  World world;
  GameObject* g = nullptr;
  world.Build([&](World& w) { g = &w.CreateGameObject("bench"); });
  Looper& l = g->AddComponent<Looper>();
  constexpr int kSequences = 1024;
  for (int i = 0; i < kSequences; ++i) l.StartSequence(l.EveryFrame());
  TimeState& t = world.time();
  for (auto _ : state) {
    ++t.frameCount;
    world.scheduler().ResumeDue(t.frameCount);
  }
  state.SetItemsProcessed(state.iterations() * kSequences);
  // Seconds per resume (printed with SI prefixes, e.g. 9.5n).
  state.counters["per_resume"] = benchmark::Counter(static_cast<double>(state.iterations() * kSequences),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SequenceResume);

// A whole headless frame with 100k sequences waiting and none due (target <= 50 us).
void BM_FrameWith100kPendingWaits(benchmark::State& state) {
  World world;
  GameObject* g = nullptr;
  world.Build([&](World& w) { g = &w.CreateGameObject("bench"); });
  Looper& l = g->AddComponent<Looper>();
  for (int i = 0; i < 100000; ++i) l.StartSequence(l.Sleep());
  for (auto _ : state) world.Frame(World::kHeadlessFrame);
  state.counters["pending"] = static_cast<double>(world.scheduler().liveCount());
}
BENCHMARK(BM_FrameWith100kPendingWaits)->Unit(benchmark::kMicrosecond);

// Baseline for the frame above: the same frame with nothing waiting.
void BM_EmptyFrame(benchmark::State& state) {
  World world;
  world.Build([&](World& w) { w.CreateGameObject("bench"); });
  for (auto _ : state) world.Frame(World::kHeadlessFrame);
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
