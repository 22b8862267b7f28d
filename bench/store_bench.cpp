// The save store's frame costs on a real file. Goals: a frame that changes nothing costs
// no SQLite call (commits counter 0); a frame of six changes committed as one transaction
// costs <= 100 us; six separate commits cost >= 5x one transaction (ratio counter).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/store/KeyValueStore.h"

namespace {

/// A save in a private temp folder, removed with the folder when done.
class BenchSave {
 public:
  BenchSave() {
    std::string pattern = (std::filesystem::temp_directory_path() / "fy-store-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data())) dir_ = pattern;
    store_ = fy::KeyValueStore::Open(dir_ + "/save.db");
  }
  ~BenchSave() {
    store_.reset();
    std::error_code ec;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
  }
  fy::KeyValueStore* store() { return store_.get(); }

 private:
  std::string dir_;
  std::unique_ptr<fy::KeyValueStore> store_;
};

const std::string kKeys[6] = {"coins", "level", "crusher/1/rank", "truck/2/rank", "robot/3/rank", "tutorial"};

void SetFrame(fy::KeyValueStore& s, int value) {
  for (const std::string& k : kKeys) s.SetInt(k, value);
}

void BM_StoreFrameRepeatingValues(benchmark::State& state) {
  BenchSave save;
  fy::KeyValueStore& s = *save.store();
  SetFrame(s, 7);
  s.Flush();
  const uint64_t before = s.commitCount();
  double realTime = 0;
  for (auto _ : state) {
    SetFrame(s, 7);
    realTime += 1.0 / 60;
    s.EndFrame(realTime);
  }
  state.counters["commits"] = static_cast<double>(s.commitCount() - before);
}
BENCHMARK(BM_StoreFrameRepeatingValues);

void BM_StoreFrameOneTransaction(benchmark::State& state) {
  BenchSave save;
  fy::KeyValueStore& s = *save.store();
  int value = 0;
  for (auto _ : state) {
    SetFrame(s, ++value);
    s.Flush();
  }
  state.counters["commits/frame"] =
      benchmark::Counter(static_cast<double>(s.commitCount()) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_StoreFrameOneTransaction)->Unit(benchmark::kMicrosecond);

// The baseline the store avoids: one commit per set.
void BM_StoreFrameSixCommits(benchmark::State& state) {
  BenchSave save;
  fy::KeyValueStore& s = *save.store();
  int value = 0;
  for (auto _ : state) {
    ++value;
    for (const std::string& k : kKeys) {
      s.SetInt(k, value);
      s.Flush();
    }
  }
}
BENCHMARK(BM_StoreFrameSixCommits)->Unit(benchmark::kMicrosecond);

// Both ways in the same loop on the same file, so the ratio is measured under equal
// conditions (WAL size, checkpoints, page cache).
void BM_StoreSixCommitsOverOneTransaction(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  BenchSave save;
  fy::KeyValueStore& s = *save.store();
  int value = 0;
  Clock::duration oneTransaction{}, sixCommits{};
  for (auto _ : state) {
    const auto t0 = Clock::now();
    SetFrame(s, ++value);
    s.Flush();
    const auto t1 = Clock::now();
    ++value;
    for (const std::string& k : kKeys) {
      s.SetInt(k, value);
      s.Flush();
    }
    const auto t2 = Clock::now();
    oneTransaction += t1 - t0;
    sixCommits += t2 - t1;
  }
  const double n = static_cast<double>(state.iterations());
  const auto us = [n](Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count() / n; };
  state.counters["one_txn_us"] = us(oneTransaction);
  state.counters["six_commits_us"] = us(sixCommits);
  state.counters["ratio"] = us(oneTransaction) > 0 ? us(sixCommits) / us(oneTransaction) : 0;
}
BENCHMARK(BM_StoreSixCommitsOverOneTransaction)->Unit(benchmark::kMicrosecond);

}  // namespace
