#include <cstdio>
#include <memory>
#include <string>

#include "app/Options.h"
#include "app/Runs.h"
#include "app/Scenes.h"
#include "platform/core/World.h"
#include "platform/store/KeyValueStore.h"
#include "view/GameWindow.h"
#include "view/WidgetPainter.h"

#if !FY_ENGINE_ONLY
#include <vector>

#include "content/SimScript.h"
#endif

namespace fy::app {

int RunPlay(const Options& options) {
  if (!options.tourDir.empty()) return RunTour(options);
  std::string problem;
#if !FY_ENGINE_ONLY
  // Read before the window opens: a bad script is an error of its own, window or not.
  std::vector<ScriptAction> script;
  if (!options.scriptPath.empty()) {
    if (std::string bad = LoadScript(options.scriptPath, script); !bad.empty()) {
      std::fprintf(stderr, "forgeyard: %s\n", bad.c_str());
      return 2;
    }
  }
#endif
  // The window outlives the world: the world may still be drawn to its last frame.
  std::unique_ptr<view::GameWindow> window = view::GameWindow::Open(view::WindowOptions{}, &problem);
  if (!window) {
    std::fprintf(stderr, "forgeyard: %s\n", problem.c_str());
    return 1;
  }
  WorldOptions wo;
  wo.seed = options.seed;
  wo.savePath = options.savePath.empty() ? KeyValueStore::DefaultPath() : options.savePath;
  wo.screenSize = view::UiScreenFor(window->drawableSize());
  World world(std::move(wo));
  RegisterGameScenes(world.scenes());
  world.LoadSceneNow(options.sceneIndex);

  view::RunOptions run;
  run.frames = options.frames;
  run.screenshotPath = options.screenshotPath;
#if !FY_ENGINE_ONLY
  // A script plays along with the player, on the window's real-time frames: handy to show
  // or picture a moment of the game (a panel open, an area bought).
  if (!script.empty()) {
    if (std::string bad = CheckScriptTargets(world, script, options.scriptPath); !bad.empty()) {
      std::fprintf(stderr, "forgeyard: %s\n", bad.c_str());
      return 2;
    }
  }
  ScriptPlayer player(script, world.time().gameTime);
  if (!script.empty()) run.beforeFrame = [&player](World& w) { player.BeforeFrame(w); };
#endif
  if (!window->Run(world, run, &problem)) {
    std::fprintf(stderr, "forgeyard: %s\n", problem.c_str());
    return 1;
  }
  return 0;
}

}  // namespace fy::app
