// The balancing report at full size: 64 runs (4 strategies x 16 seeds) of one game hour
// each, as separate processes on this machine's cores (FY_REPORT_JOBS=N to use fewer).
// Counters: runs per wall minute, and game hours simulated per wall hour per core used.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>

namespace {

void BM_Report64RunsOfAGameHour(benchmark::State& state) {
  namespace fs = std::filesystem;
  const char* env = std::getenv("FY_REPORT_JOBS");
  const int jobs =
      env ? std::max(1, std::atoi(env)) : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  const fs::path out = fs::temp_directory_path() / ("fy-report-bench-" + std::to_string(::getpid()));
  const std::string cmd = std::string(FY_APP_PATH) + " report --seeds 16 --seconds 3600 --jobs " +
                          std::to_string(jobs) + " --out " + out.string() + " 2>/dev/null";
  double wall = 0, gameSeconds = 0;
  size_t runs = 0;
  for (auto _ : state) {
    const auto begun = std::chrono::steady_clock::now();
    if (std::system(cmd.c_str()) != 0) {
      state.SkipWithError("the report failed");
      break;
    }
    wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count();
    std::ifstream in(out / "runs.json");
    std::ostringstream text;
    text << in.rdbuf();
    const nlohmann::json report = nlohmann::json::parse(text.str());
    for (const auto& r : report["runs"]) gameSeconds += r["gameSeconds"].get<double>();
    runs = report["runs"].size();
  }
  std::error_code ec;
  fs::remove_all(out, ec);
  if (wall <= 0) return;
  state.counters["runs"] = static_cast<double>(runs);
  state.counters["jobs"] = jobs;
  state.counters["runs_per_minute"] = static_cast<double>(runs) * 60 / wall;
  state.counters["game_h_per_wall_h_per_core"] = gameSeconds / wall / jobs;
  std::printf("report: %zu runs in %.1f s on %d cores: %.1f runs a minute, %.0f game hours per wall hour per core\n",
              runs, wall, jobs, static_cast<double>(runs) * 60 / wall, gameSeconds / wall / jobs);
}
BENCHMARK(BM_Report64RunsOfAGameHour)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace
