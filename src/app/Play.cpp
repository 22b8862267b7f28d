#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/Options.h"
#include "app/Runs.h"
#include "app/Scenes.h"
#include "platform/core/World.h"
#include "platform/store/KeyValueStore.h"
#include "view/AudioMixer.h"
#include "view/GameWindow.h"
#include "view/PlayFiles.h"
#include "view/SaveBanner.h"
#include "view/WidgetPainter.h"
#include "view/WindowSettings.h"

#if !FY_ENGINE_ONLY

#include "app/AreaJumps.h"
#include "app/AreaRow.h"
#include "app/SoundCues.h"
#include "sim/SimScript.h"
#endif

namespace fy::app {

namespace {

enum class WorldEnd { Closed, Reset, Failed, BadScript };

struct PlayFiles {
  std::string save, settings;
};

#if FY_ENGINE_ONLY
struct ScriptAction {};
#endif

// One world in the window, from its scene load to its last frame.
WorldEnd PlayOneWorld(view::GameWindow& window, view::AudioMixer& audio, const Options& options, const PlayFiles& files,
                      [[maybe_unused]] const std::vector<ScriptAction>& script, view::WindowSettings& settings,
                      std::string* problem) {
  // A world after a reset starts like a fresh run: run-wide state lives in the World.
  WorldOptions wo;
  wo.seed = options.seed;
  wo.savePath = files.save;
  wo.screenSize = view::UiScreenFor(window.drawableSize());
  wo.shownInWindow = true;
  World world(std::move(wo));
  RegisterGameScenes(world.scenes());
  world.LoadSceneNow(options.sceneIndex);

  view::RunOptions run;
  run.frames = options.frames;
  run.screenshotPath = options.screenshotPath;
  run.settings = &settings;
  run.settingsPath = files.settings;
#if !FY_ENGINE_ONLY
  // A script plays along with the player, on the window's real-time frames: handy to show
  // or picture a moment of the game (a panel open, an area bought).
  if (!script.empty()) {
    if (std::string bad = CheckScriptTargets(world, script, options.scriptPath); !bad.empty()) {
      *problem = bad;
      return WorldEnd::BadScript;
    }
  }
  ScriptPlayer player(script, world.time().gameTime);
  if (!script.empty()) run.beforeFrame = [&player](World& w) { player.BeforeFrame(w); };
  AreaJumps areas;
  HookAreaRow(run.hooks, areas);
  SoundCues cues;
  run.afterFrame = [&cues, &audio, &settings](World& w, bool paused) {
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
#else
  run.afterFrame = [&audio, &settings](World&, bool) {
    audio.SetVolumes(settings.soundVolume, settings.musicVolume);
    audio.SetLoopLevel(view::Loop::Music, 1);
  };
#endif
  run.hooks.clickSound = [&audio] { audio.Play(view::Sound::Tap); };
  if (!window.Run(world, run, problem)) return WorldEnd::Failed;
  return window.resetRequested() ? WorldEnd::Reset : WorldEnd::Closed;
}

}  // namespace

int RunPlay(const Options& options) {
  if (!options.tourDir.empty()) return RunTour(options);
  std::string problem;
  std::vector<ScriptAction> script;
#if !FY_ENGINE_ONLY
  // Read before the window opens: a bad script is an error of its own, window or not.
  if (!options.scriptPath.empty()) {
    if (std::string bad = LoadScript(options.scriptPath, script); !bad.empty()) {
      std::fprintf(stderr, "forgeyard: %s\n", bad.c_str());
      return 2;
    }
  }
#endif
  PlayFiles files;
  files.save = options.savePath.empty() ? KeyValueStore::DefaultPath() : options.savePath;
  if (std::string holder = KeyValueStore::InUseBy(files.save); !holder.empty()) {
    std::fprintf(stderr, "forgeyard: %s\n", holder.c_str());
    view::ShowErrorDialog("Forgeyard is already running", holder);
    return 2;
  }
  files.settings = view::WindowSettings::PathBeside(files.save);
  view::PlayLog log(view::LogPathBeside(files.save), options.verbose);
  view::WindowSettings settings = view::WindowSettings::Load(files.settings, &problem);
  if (!problem.empty()) std::fprintf(stderr, "forgeyard: %s\n", problem.c_str());
  problem.clear();

  // The window outlives the worlds: a world may still be drawn to its last frame.
  view::WindowOptions wo;
  wo.multisampling = settings.multisampling;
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
  view::AudioMixer audio;  // silent without an audio device
  if (!audio.audible()) Log::Info("No audio device: the game plays silent");
  for (;;) {
    const WorldEnd end = PlayOneWorld(*window, audio, options, files, script, settings, &problem);
    if (end == WorldEnd::Failed || end == WorldEnd::BadScript) {
      std::fprintf(stderr, "forgeyard: %s\n", problem.c_str());
      return end == WorldEnd::BadScript ? 2 : 1;
    }
    if (end == WorldEnd::Closed) return 0;
    // The world is gone and its save closed: put the save aside, then start afresh.
    const std::string backup = view::SetSaveAside(files.save, &problem);
    if (!problem.empty()) {
      std::fprintf(stderr, "forgeyard: %s; progress is kept\n", problem.c_str());
      problem.clear();
    } else if (!backup.empty()) {
      Log::Info("Progress reset; the old save is kept as " + backup);
    }
  }
}

}  // namespace fy::app
