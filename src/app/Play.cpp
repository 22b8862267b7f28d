#include <algorithm>
#include <cstdio>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/AreaJumps.h"
#include "app/AreaRow.h"
#include "app/Options.h"
#include "app/Runs.h"
#include "app/Scenes.h"
#include "app/SoundCues.h"
#include "core/CoinsManager.h"
#include "platform/core/World.h"
#include "platform/store/KeyValueStore.h"
#include "sim/SimScript.h"
#include "view/AudioMixer.h"
#include "view/GameWindow.h"
#include "view/PlayFiles.h"
#include "view/SaveBanner.h"
#include "view/WebHost.h"
#include "view/WidgetPainter.h"
#include "view/WindowSettings.h"

namespace fy::app {

namespace {

/// The files a window run keeps: the save and the window's settings beside it.
struct WindowFiles {
  std::string save, settings;
};

// One world in the window, from its scene load to its last frame, with what its frames'
// hooks use (they hold references to these, so the whole lives at one address).
struct WorldRun {
  explicit WorldRun(WorldOptions wo) : world(std::move(wo)) {}
  World world;
  std::unique_ptr<ScriptPlayer> player;
  AreaJumps areas;
  SoundCues cues;
};

// A world after a reset starts like a fresh run: run-wide state lives in the World. Null
// with the reason in `*problem` when the script names what the scene does not have.
std::unique_ptr<WorldRun> StartWorld(view::GameWindow& window, view::AudioMixer& audio, const Options& options,
                                     const WindowFiles& files, const std::vector<ScriptAction>& script,
                                     view::WindowSettings& settings, std::string* problem) {
  WorldOptions wo;
  wo.seed = options.seed;
  wo.savePath = files.save;
  wo.screenSize = view::UiScreenFor(window.drawableSize());
  wo.shownInWindow = true;
  auto r = std::make_unique<WorldRun>(std::move(wo));
  World& world = r->world;
  RegisterGameScenes(world.scenes());
  world.LoadSceneNow(options.sceneIndex);

  view::RunOptions run;
  run.frames = options.frames;
  run.screenshotPath = options.screenshotPath;
  run.settings = &settings;
  run.settingsPath = files.settings;
  // A script plays along with the player, on the window's real-time frames: handy to show
  // or picture a moment of the game (a panel open, an area bought).
  if (!script.empty()) {
    if (std::string bad = CheckScriptTargets(world, script, options.scriptPath); !bad.empty()) {
      *problem = bad;
      return nullptr;
    }
  }
  r->player = std::make_unique<ScriptPlayer>(script, world.time().gameTime);
  if (!script.empty()) run.beforeFrame = [p = r->player.get()](World& w) { p->BeforeFrame(w); };
  HookAreaRow(run.hooks, r->areas);
  run.afterFrame = [&cues = r->cues, &audio, &settings](World& w, bool paused) {
    using view::Sound;
    audio.SetVolumes(settings.soundVolume, settings.musicVolume);
    audio.SetLoopLevel(view::Loop::Music, 1);
    if (paused) {
      audio.SetLoopLevel(view::Loop::Belts, 0);
      return;
    }
    const SoundCues::Cues c = cues.Read(w);
    if (c.tap) audio.Play(Sound::Tap);
    if (c.coins) audio.Play(Sound::Coins);
    if (c.purchase) audio.Play(Sound::Purchase);
    if (c.unlock) audio.Play(Sound::Unlock);
    if (c.refused) audio.Play(Sound::Refused);
    if (c.crusher) audio.Play(Sound::Crusher);
    audio.SetLoopLevel(view::Loop::Belts, c.belts);
  };
  run.hooks.clickSound = [&audio] { audio.Play(view::Sound::Tap); };
  window.Begin(world, run);
  return r;
}

// The coins on hand and the stored levels and unlocks of the running world, for the
// browser page's tests.
void ProbeState(WorldRun* const* current) {
  const auto coins = [current]() -> double {
    const CoinsManager* wallet = *current ? CoinsManager::instance.get() : nullptr;
    return wallet ? static_cast<double>(wallet->GetCoins()) : 0.0;
  };
  const auto state = [current, coins]() {
    if (!*current) return std::string("{}");
    World& w = (*current)->world;
    nlohmann::json j;
    j["coins"] = coins();
    j["scene"] = w.scenes().activeIndex();
    nlohmann::json& levels = j["levels"] = nlohmann::json::object();
    constexpr int kText = std::numeric_limits<int>::min();  // GetInt's answer for a key holding text
    for (const std::string& key : w.store().Keys()) {
      // Levels and unlocks only: coins and earnings move by themselves as the game plays.
      const bool upgrade = key.find("Level") != std::string::npos || key.find("level") != std::string::npos ||
                           key.rfind("Unlocked", 0) == 0;
      if (const int v = w.store().GetInt(key, kText); upgrade && v != kText) levels[key] = v;
    }
    return j.dump();
  };
  view::SetStateProbes(coins, state);
}

// The window, its sound and settings, and the world running in it (a fresh one after a
// reset of progress). Its frames come from view::RunFrameLoop: in the browser after
// RunPlay has returned, so it lives on the heap.
class PlaySession {
 public:
  PlaySession(const Options& options, WindowFiles files, std::vector<ScriptAction> script,
              std::unique_ptr<view::PlayLog> log, const view::WindowSettings& settings,
              std::unique_ptr<view::GameWindow> window)
      : log_(std::move(log)),
        options_(options),
        files_(std::move(files)),
        script_(std::move(script)),
        settings_(settings),
        window_(std::move(window)) {
    if (!audio_.audible()) Log::Info("No audio device: the game plays silent");
    ProbeState(&probed_);
  }
  ~PlaySession() { view::SetStateProbes(nullptr, nullptr); }
  PlaySession(const PlaySession&) = delete;
  PlaySession& operator=(const PlaySession&) = delete;

  /// One frame; false once the session is over (exitCode() says how).
  bool Frame() {
    if (!current_) {
      current_ = StartWorld(*window_, audio_, options_, files_, script_, settings_, &problem_);
      probed_ = current_.get();
      if (!current_) return Fail(2);
    }
    if (window_->Frame(&problem_)) return true;
    const bool reset = window_->resetRequested();
    if (window_->failed()) return Fail(1);
    probed_ = nullptr;
    if (!reset) {
      // The last try at the disk: what still cannot be written is lost with the window, so
      // the player hears of it (a save held by another program, a full disk, an unusable save).
      current_->world.store().Flush();
      problem_ = current_->world.store().UnsavedReport();
      current_.reset();
      if (problem_.empty()) return false;
      view::ShowErrorDialog("Forgeyard could not save", problem_);
      return Fail(1);
    }
    current_.reset();  // the world is gone and its save closed
    // Put the save aside, then start afresh at the next frame.
    const std::string backup = view::SetSaveAside(files_.save, &problem_);
    if (!problem_.empty()) {
      std::fprintf(stderr, "forgeyard: %s; progress is kept\n", problem_.c_str());
      problem_.clear();
    } else if (!backup.empty()) {
      Log::Info("Progress reset; the old save is kept as " + backup);
    }
    return true;
  }
  int exitCode() const { return exitCode_; }

 private:
  bool Fail(int code) {
    std::fprintf(stderr, "forgeyard: %s\n", problem_.c_str());
    probed_ = nullptr;
    current_.reset();
    exitCode_ = code;
    return false;
  }

  std::unique_ptr<view::PlayLog> log_;  // first in, last out: it sees the session's last lines
  Options options_;
  WindowFiles files_;
  std::vector<ScriptAction> script_;
  view::WindowSettings settings_;
  // The window outlives the worlds: a world may still be drawn to its last frame.
  std::unique_ptr<view::GameWindow> window_;
  view::AudioMixer audio_;  // silent without an audio device
  std::unique_ptr<WorldRun> current_;
  WorldRun* probed_ = nullptr;
  std::string problem_;
  int exitCode_ = 0;
};

}  // namespace

int RunPlay(const Options& options) {
  if (!options.tourDir.empty()) return RunTour(options);
  std::string problem;
  std::vector<ScriptAction> script;
  // Read before the window opens: a bad script is an error of its own, window or not.
  if (!options.scriptPath.empty()) {
    if (std::string bad = LoadScript(options.scriptPath, script); !bad.empty()) {
      std::fprintf(stderr, "forgeyard: %s\n", bad.c_str());
      return 2;
    }
  }
  WindowFiles files;
  files.save = options.savePath.empty() ? view::PlatformSavePath() : options.savePath;
  if (std::string holder = KeyValueStore::InUseBy(files.save); !holder.empty()) {
    std::fprintf(stderr, "forgeyard: %s\n", holder.c_str());
    view::ShowErrorDialog("Forgeyard is already running", holder);
    return 2;
  }
  files.settings = view::WindowSettings::PathBeside(files.save);
  auto log = std::make_unique<view::PlayLog>(view::LogPathBeside(files.save), options.verbose);
  view::WindowSettings settings = view::WindowSettings::Load(files.settings, &problem);
  if (!problem.empty()) std::fprintf(stderr, "forgeyard: %s\n", problem.c_str());
  problem.clear();

  view::WindowOptions wo;
  // Auto quality chooses after the window is open, too late for multisampling: it has none.
  wo.multisampling = settings.quality == view::Quality::Auto
                         ? 0
                         : std::min(settings.multisampling, view::LookOf(settings.quality).multisampling);
  if (!settings.shadows) wo.look.shadowMapSize = 0;
  if (options.windowWidth > 0) {
    wo.width = options.windowWidth;
    wo.height = options.windowHeight;
  }
  std::unique_ptr<view::GameWindow> window = view::GameWindow::Open(wo, &problem);
  if (!window) {
    std::fprintf(stderr, "forgeyard: %s\n", problem.c_str());
    return 1;
  }
  // Shared, not unique: the frame loop's function must be copyable. On the desktop the
  // loop has ended when RunFrameLoop returns; in the browser it has just begun.
  auto session = std::make_shared<PlaySession>(options, std::move(files), std::move(script), std::move(log), settings,
                                               std::move(window));
  view::RunFrameLoop([session] { return session->Frame(); });
  return session->exitCode();
}

}  // namespace fy::app
