// Cost of the tween engine: one update of 64k float tweens against the same 64k driven by
// tweeny, one update of 50k position tweens against writing the same positions by hand, and
// heap allocations per tween started once the engine is warm, counted by the replaced global
// operator new below (tweeny's count from the same run as the baseline).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

#if __has_include(<tweeny/tweeny.h>)
#include <tweeny/tweeny.h>
#define FY_HAVE_TWEENY 1
#endif

#include "platform/camera/Camera.h"
#include "platform/core/World.h"
#include "platform/tween/Tweens.h"

// Allocation counter ------------------------------------------------------------------------
// Replaces every global operator new of the bench binary; the count is cheap enough not to
// disturb the other benchmarks.

namespace {
std::atomic<uint64_t> gAllocations{0};

void* Allocate(std::size_t size) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* AllocateAligned(std::size_t size, std::align_val_t align) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  const auto a = static_cast<std::size_t>(align);
  if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
  throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size ? size : 1);
}
void* operator new(std::size_t size, std::align_val_t a) { return AllocateAligned(size, a); }
void* operator new[](std::size_t size, std::align_val_t a) { return AllocateAligned(size, a); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace {

using namespace fy;

constexpr int kFloatTweens = 64 * 1024;
constexpr int kPositionTweens = 50 * 1000;

void PerItem(benchmark::State& state, int64_t items, const char* name) {
  state.SetItemsProcessed(state.iterations() * items);
  // Seconds per tween (printed with SI prefixes, e.g. 3.1n).
  state.counters[name] = benchmark::Counter(static_cast<double>(state.iterations() * items),
                                            benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// 64k float tweens through setters, out-quad, never finishing during the run (target
// <= 10 ns a tween and >= 3x faster than tweeny below).
void BM_TweenFloat64k(benchmark::State& state) {
  World world;
  Tweens& tweens = world.module<Tweens>();
  std::vector<float> out(kFloatTweens);
  for (int i = 0; i < kFloatTweens; ++i)
    tweens.TweenFloat(0.0f, 1.0f + static_cast<float>(i % 7), 1e6f, [p = &out[i]](float v) { *p = v; });
  tweens.Step(0, 0);  // takes them into the running set
  for (auto _ : state) {
    tweens.Step(0.001f, 0.001f);
    benchmark::ClobberMemory();
  }
  benchmark::DoNotOptimize(out.data());
  PerItem(state, kFloatTweens, "per_tween");
}
BENCHMARK(BM_TweenFloat64k);

#ifdef FY_HAVE_TWEENY
// Baseline: the same 64k out-quad floats stepped by tweeny, values written to the same array.
void BM_TweenyFloat64k(benchmark::State& state) {
  std::vector<tweeny::tween<float>> tw;
  tw.reserve(kFloatTweens);
  std::vector<float> out(kFloatTweens);
  for (int i = 0; i < kFloatTweens; ++i)
    tw.push_back(
        tweeny::from(0.0f).to(1.0f + static_cast<float>(i % 7)).during(65000).via(tweeny::easing::quadraticOut));
  for (auto _ : state) {
    for (int i = 0; i < kFloatTweens; ++i) out[static_cast<size_t>(i)] = tw[static_cast<size_t>(i)].step(int32_t{1});
    benchmark::ClobberMemory();
  }
  benchmark::DoNotOptimize(out.data());
  PerItem(state, kFloatTweens, "per_tween");
}
BENCHMARK(BM_TweenyFloat64k);
#endif

struct Crowd {
  World world;
  std::vector<Transform*> transforms;
  Crowd() {
    world.Build([&](World& w) {
      for (int i = 0; i < kPositionTweens; ++i) transforms.push_back(&w.CreateGameObject("mover").transform());
    });
  }
  static Vec3 TargetOf(int i) { return Vec3(static_cast<float>(i % 97), 0.5f, static_cast<float>(i % 89)); }
};

// 50k world-position tweens of root objects (target <= 15 ns a tween).
void BM_TweenPosition50k(benchmark::State& state) {
  Crowd crowd;
  Tweens& tweens = crowd.world.module<Tweens>();
  for (int i = 0; i < kPositionTweens; ++i)
    tweens.Move(*crowd.transforms[static_cast<size_t>(i)], Crowd::TargetOf(i), 1e6f);
  tweens.Step(0, 0);
  for (auto _ : state) {
    tweens.Step(0.001f, 0.001f);
    benchmark::ClobberMemory();
  }
  PerItem(state, kPositionTweens, "per_tween");
}
BENCHMARK(BM_TweenPosition50k);

// Baseline: the same eased positions written straight into the same 50k transforms, the
// floor that any tween engine pays for touching them.
void BM_DirectPositionWrites50k(benchmark::State& state) {
  Crowd crowd;
  std::vector<Vec3> from(kPositionTweens, Vec3(0));
  float elapsed = 0;
  for (auto _ : state) {
    elapsed += 0.001f;
    const float e = Evaluate(Ease::OutQuad, elapsed / 1e6f);
    for (int i = 0; i < kPositionTweens; ++i) {
      const auto k = static_cast<size_t>(i);
      crowd.transforms[k]->SetPosition(from[k] * (1 - e) + Crowd::TargetOf(i) * e);
    }
    benchmark::ClobberMemory();
  }
  PerItem(state, kPositionTweens, "per_tween");
}
BENCHMARK(BM_DirectPositionWrites50k);

// Heap allocations per tween started once the engine is warm (target 0): each round starts
// 4096 tweens of every kind, most with a completion callback capturing two pointers, and
// runs them to their end.
void BM_TweenStartAllocations(benchmark::State& state) {
  World world;
  Tweens& tweens = world.module<Tweens>();
  GameObject* objs[8];
  world.Build([&](World& w) {
    for (auto& o : objs) o = &w.CreateGameObject("target");
  });
  Camera& cam = world.CreateGameObject("camera").AddComponent<Camera>();
  float sink = 0;
  int done = 0;
  Color color;
  Vec2 anchored(0);
  constexpr int kRound = 4096;
  auto round = [&] {
    for (int i = 0; i < kRound; ++i) {
      Transform& t = objs[i % 8]->transform();
      if (i % 9 == 8) {
        tweens.ShakeCamera(cam, 0.05f, 0.3f).OnComplete([d = &done] { ++*d; });
        continue;
      }
      int* d = &done;
      float* s = &sink;
      switch (i % 8) {
        case 0: tweens.Move(t, Vec3(1, 2, 3), 0.05f).OnComplete([d, s] { ++*d, *s += 1; }); break;
        case 1: tweens.TweenFloat(0.0f, 1.0f, 0.05f, [s](float v) { *s = v; }).OnComplete([d] { ++*d; }); break;
        case 2: tweens.Jump(t, Vec3(0), 1, 2, 0.05f).SetEase(Ease::OutBack).OnComplete([d] { ++*d; }); break;
        case 3: tweens.ShakePosition(t, 0.05f, 0.5f).OnComplete([d] { ++*d; }); break;
        case 4: tweens.PunchScale(t, Vec3(0.2f), 0.05f).OnComplete([d] { ++*d; }); break;
        case 5:
          tweens.TweenColor(
              Ref<Object>(&t), [c = &color] { return *c; }, [c = &color](Color v) { *c = v; }, Color::Black(), 0.05f);
          break;
        case 6:
          tweens.TweenVec2(
              {}, [a = &anchored] { return *a; }, [a = &anchored](Vec2 v) { *a = v; }, Vec2(5), 0.05f);
          break;
        case 7: tweens.DelayedCall(0.05f, [d, s] { ++*d, *s -= 1; }); break;
      }
    }
    for (int f = 0; f < 4; ++f) tweens.Step(1.0f / 60, 1.0f / 60);
  };
  for (int w = 0; w < 4; ++w) round();  // warm-up: pools, slots and free lists reach their size
  uint64_t allocations = 0;
  int64_t started = 0;
  for (auto _ : state) {
    const uint64_t before = gAllocations.load(std::memory_order_relaxed);
    round();
    allocations += gAllocations.load(std::memory_order_relaxed) - before;
    started += kRound;
  }
  benchmark::DoNotOptimize(sink);
  state.counters["allocs_per_tween"] = static_cast<double>(allocations) / static_cast<double>(started);
  state.counters["live_after"] = static_cast<double>(tweens.activeCount());
  PerItem(state, kRound, "per_tween_started");
}
BENCHMARK(BM_TweenStartAllocations);

#ifdef FY_HAVE_TWEENY
// Baseline: heap allocations of starting one tweeny float tween into a reserved vector.
void BM_TweenyStartAllocations(benchmark::State& state) {
  std::vector<tweeny::tween<float>> tw;
  tw.reserve(4096);
  uint64_t allocations = 0;
  int64_t started = 0;
  for (auto _ : state) {
    tw.clear();
    const uint64_t before = gAllocations.load(std::memory_order_relaxed);
    for (int i = 0; i < 4096; ++i)
      tw.push_back(tweeny::from(0.0f).to(1.0f).during(50).via(tweeny::easing::quadraticOut));
    allocations += gAllocations.load(std::memory_order_relaxed) - before;
    started += 4096;
  }
  state.counters["allocs_per_tween"] = static_cast<double>(allocations) / static_cast<double>(started);
}
BENCHMARK(BM_TweenyStartAllocations);
#endif

}  // namespace
