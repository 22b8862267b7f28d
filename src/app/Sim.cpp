#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string_view>
#include <vector>

#include "app/Options.h"
#include "app/OutputPaths.h"
#include "app/Runs.h"
#include "app/Scenes.h"
#include "autoplay/Autoplayer.h"
#include "content/GameBalance.h"
#include "content/MainScene.h"
#include "platform/analytics/Analytics.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/scene/SceneManager.h"
#include "platform/store/KeyValueStore.h"
#include "report/RunResult.h"
#include "sim/SideSceneRecorder.h"
#include "sim/SimRecorder.h"
#include "sim/SimScript.h"

namespace fy::app {

namespace {

namespace fs = std::filesystem;

int Bad(const std::string& why) {
  std::fprintf(stderr, "forgeyard: %s\n", Printable(why).c_str());
  return 2;
}

// Deletes the save with its side files and backups. File errors land in `ec` and are ignored, as a
// throw would end the program when ~TemporarySave calls this.
void RemoveSave(const std::string& path) {
  std::error_code ec;
  for (const char* suffix : {"", "-wal", "-shm", ".lock", ".analytics.jsonl"}) fs::remove(path + suffix, ec);
  fs::remove_all(KeyValueStore::BackupFolderFor(path), ec);
}

/// Removes the temporary save when the run ends, however it ends.
struct TemporarySave {
  std::string path;
  ~TemporarySave() {
    if (!path.empty()) RemoveSave(path);
  }
};

/// The run's header fields, then those of the recorder's `report` (a JSON object).
// `player` is the autoplayer's own JSON, or empty when none played.
void PrintJson(const Options& options, const World& world, int errors, int warnings, const std::string& report,
               const std::string& player = {}) {
  nlohmann::ordered_json j;
  j["scene"] = options.sceneName;
  j["seed"] = options.seed;
  j["gameSeconds"] = world.time().gameTime;
  j["frames"] = world.time().frameCount;
  j["errorsLogged"] = errors;
  j["warningsLogged"] = warnings;
  const nlohmann::ordered_json fields = nlohmann::ordered_json::parse(report);
  for (const auto& [k, v] : fields.items()) j[k] = v;
  if (!player.empty()) {
    nlohmann::ordered_json& p = j["player"] = nlohmann::ordered_json::parse(player);
    p["balance"] = options.balancePath;  // the report groups its runs by it
    // What a merge checks before it compares runs: the same numbers, build and length.
    p["balanceDigest"] = FileDigest(options.balancePath.empty() ? DefaultBalancePath() : options.balancePath);
    p["build"] = std::string(FY_VERSION) + "-" + FileDigest("/proc/self/exe");
    p["secondsAsked"] = options.seconds;
  }
  std::printf("%s\n", j.dump(2).c_str());
}

/// 0 when every change reached the save; else a line saying how much did not, and 1.
int SaveLanded(const KeyValueStore& store) {
  const std::string unsaved = store.UnsavedReport();
  if (unsaved.empty()) return 0;
  std::fprintf(stderr, "forgeyard: %s\n", unsaved.c_str());
  return 1;
}

/// 0 when every event reached the events file; else the line `problem` and 1.
int EventsLanded(const std::string& problem) {
  if (problem.empty()) return 0;
  std::fprintf(stderr, "forgeyard: %s\n", problem.c_str());
  return 1;
}

/// Counts the warnings and errors logged while it lives and echoes them to stderr; info
/// lines would drown the summary.
class CountingLogSink {
 public:
  CountingLogSink()
      : previous_(Log::SetSink([this](LogLevel level, std::string_view line) {
          if (level == LogLevel::Info) return;
          if (level == LogLevel::Error) ++errors;
          if (level == LogLevel::Warning) ++warnings;
          std::fprintf(stderr, "%s%.*s\n",
                       level == LogLevel::Error ? "error: " : "warning: ", static_cast<int>(line.size()), line.data());
        })) {}
  ~CountingLogSink() { Log::SetSink(std::move(previous_)); }
  CountingLogSink(const CountingLogSink&) = delete;
  CountingLogSink& operator=(const CountingLogSink&) = delete;

  int errors = 0;
  int warnings = 0;

 private:
  Log::Sink previous_;
};

/// The save the run plays on: the one given, or a fresh temporary one. Returns the exit
/// status of a refusal, or nothing when the run may go on.
std::optional<int> ChooseSave(const Options& options, TemporarySave& temporary, std::string& savePath) {
  savePath = options.savePath;
  // A report's run leaves nothing on disk, and a player that values its purchases forks the
  // game, which a save file cannot follow: both play on a save in memory.
  PlayerSettings player;
  const bool forks = !options.player.empty() && ParsePlayerSettings(options.player, player).empty() && player.fork > 0;
  if (forks && !savePath.empty()) return Bad("--player with fork= plays on a save in memory; leave out --save");
  if (savePath.empty() && (options.lean || forks)) return std::nullopt;
  if (savePath.empty()) {
    // A fresh save of its own: a sim never touches the player's save.
    savePath = (fs::temp_directory_path() / ("forgeyard-sim-" + std::to_string(::getpid()) + ".db")).string();
    RemoveSave(savePath);
    temporary.path = savePath;
  } else if (!options.continueSave && fs::exists(savePath)) {
    return Bad("--save " + savePath + " exists; pass --continue to play on it, or give a new path");
  }
  if (std::string holder = KeyValueStore::InUseBy(savePath); !holder.empty()) return Bad(holder);
  return std::nullopt;
}

/// The summary's first lines, the same for every scene.
void PrintSummaryHeader(const Options& options, World& world) {
  std::printf("scene: %s (%s, build index %d)\n", options.sceneName.c_str(),
              world.scenes().NameOf(options.sceneIndex).c_str(), options.sceneIndex);
  std::printf("seed: %llu\n", static_cast<unsigned long long>(options.seed));
  std::printf("game seconds: %.3f\n", world.time().gameTime);
  std::printf("frames: %llu\n", static_cast<unsigned long long>(world.time().frameCount));
}

/// The summary's last lines.
void PrintSummaryFooter(World& world, const CountingLogSink& log) {
  std::printf("objects alive: %zu\n", world.objectCount());
  std::printf("warnings logged: %d\n", log.warnings);
  std::printf("errors logged: %d\n", log.errors);
}

/// The main scene: the script and the autoplayer play, the recorder watches, then the summary.
int RunMainScene(const Options& options, World& world, const MainScene& scene, MemoryAnalyticsSink* analytics,
                 const std::vector<ScriptAction>& script, const CountingLogSink& log) {
  if (options.listTargets) {
    for (const SimTarget& t : ListTargets(world, scene))
      std::printf("%-6s %-60s %s\n", t.action.c_str(), t.path.c_str(), t.what.c_str());
    return log.errors == 0 ? 0 : 1;
  }
  if (std::string problem = CheckScriptTargets(world, script, options.scriptPath); !problem.empty())
    return Bad(problem);

  SimRecorder recorder(world, scene, analytics);
  // Only a full JSON prints the timeline: any other run keeps what its summary needs, so
  // that its memory stays flat however long it plays (the events file still gets it all).
  if (!options.json || options.lean) recorder.KeepOnlyPurchases();
  if (std::string problem; !options.eventsPath.empty() && !recorder.StreamEventsTo(options.eventsPath, &problem))
    return Bad(problem);
  ScriptPlayer player(script, world.time().gameTime);
  std::unique_ptr<Autoplayer> autoplayer;
  if (!options.player.empty()) {
    PlayerSettings settings;
    if (std::string problem = ParsePlayerSettings(options.player, settings); !problem.empty()) return Bad(problem);
    autoplayer = std::make_unique<Autoplayer>(world, scene, settings, options.seed);
  }
  const double start = world.time().gameTime;
  double nextProgress = 60;
  while (world.time().gameTime - start + 1e-9 < options.seconds) {
    player.BeforeFrame(world);
    if (autoplayer) autoplayer->BeforeFrame();
    world.StepFrames(1);
    recorder.AfterFrame();
    if (autoplayer) autoplayer->AfterFrame();
    if (autoplayer && autoplayer->finished()) break;
    const double t = world.time().gameTime - start;
    if (t >= nextProgress) {
      std::fprintf(stderr, "sim: %.0f / %.0f s, coins %lld, vehicles %d, ships %d, planes %d, power cycles %d\n", t,
                   options.seconds, recorder.coins, recorder.vehicles, recorder.ships, recorder.planes,
                   recorder.powerCycles);
      nextProgress += 60;
    }
  }
  world.store().Flush();
  const int events = EventsLanded(recorder.FinishEvents());

  if (options.json) {
    PrintJson(options, world, log.errors, log.warnings, recorder.Json(options.lean),
              autoplayer ? autoplayer->Json(options.lean) : std::string());
  } else {
    PrintSummaryHeader(options, world);
    std::fputs(recorder.Summary().c_str(), stdout);
    if (autoplayer) std::fputs(autoplayer->Summary().c_str(), stdout);
    PrintSummaryFooter(world, log);
  }
  return std::max(SaveLanded(world.store()), events);
}

/// A side scene, in game time like the main one (the fries line runs its clock at 1.5).
int RunSideScene(const Options& options, World& world, const CountingLogSink& log) {
  SideSceneRecorder recorder(world);
  if (!options.json) recorder.KeepNone();
  if (std::string problem; !options.eventsPath.empty() && !recorder.StreamEventsTo(options.eventsPath, &problem))
    return Bad(problem);
  const double start = world.time().gameTime;
  while (world.time().gameTime - start + 1e-9 < options.seconds) {
    if (world.time().timeScale <= 0) return Bad("the scene stopped the game clock (time scale 0)");
    world.StepFrames(1);
    recorder.AfterFrame();
  }
  world.store().Flush();
  const int events = EventsLanded(recorder.FinishEvents());
  if (options.json) {
    PrintJson(options, world, log.errors, log.warnings, recorder.Json());
    return std::max(SaveLanded(world.store()), events);
  }
  PrintSummaryHeader(options, world);
  PrintSummaryFooter(world, log);
  return std::max(SaveLanded(world.store()), events);
}

}  // namespace

int RunSim(const Options& options) {
  TemporarySave temporary;
  std::string savePath;
  if (std::optional<int> refused = ChooseSave(options, temporary, savePath)) return *refused;
  if (!options.eventsPath.empty()) {
    // Checked before the save opens: opening the events file empties it.
    std::vector<std::string> inUse = SaveFiles(savePath);
    inUse.insert(inUse.end(),
                 {options.scriptPath, options.balancePath.empty() ? DefaultBalancePath() : options.balancePath});
    if (std::string clash = OutputClash(options.eventsPath, inUse); !clash.empty()) return Bad("--events " + clash);
  }

  std::vector<ScriptAction> script;
  if (!options.scriptPath.empty()) {
    if (std::string problem = LoadScript(options.scriptPath, script); !problem.empty()) return Bad(problem);
  }

  CountingLogSink log;
  auto sink = std::make_unique<MemoryAnalyticsSink>();
  MemoryAnalyticsSink* analytics = sink.get();
  WorldOptions wo;
  wo.seed = options.seed;
  wo.savePath = savePath;
  wo.analyticsSink = std::move(sink);
  World world(std::move(wo));

  std::optional<MainScene> scene;
  RegisterGameScenes(world.scenes(), [&](const MainScene& built) { scene = built; });
  world.LoadSceneNow(options.sceneIndex);
  if (options.sceneIndex == 0) {
    if (!scene) return Bad("the main scene did not build");
    return RunMainScene(options, world, *scene, analytics, script, log);
  }
  return RunSideScene(options, world, log);
}

}  // namespace fy::app
