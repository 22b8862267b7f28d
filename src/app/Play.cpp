#include <cstdio>
#include <memory>
#include <string>

#include "app/Options.h"
#include "app/Runs.h"
#include "app/Scenes.h"
#include "platform/core/World.h"
#include "platform/store/KeyValueStore.h"
#include "view/GameWindow.h"

namespace fy::app {

int RunPlay(const Options& options) {
  std::string problem;
  // The window outlives the world: the world may still be drawn to its last frame.
  std::unique_ptr<view::GameWindow> window = view::GameWindow::Open(view::WindowOptions{}, &problem);
  if (!window) {
    std::fprintf(stderr, "forgeyard: %s\n", problem.c_str());
    return 1;
  }
  WorldOptions wo;
  wo.seed = options.seed;
  wo.savePath = options.savePath.empty() ? KeyValueStore::DefaultPath() : options.savePath;
  wo.screenSize = window->drawableSize();
  World world(std::move(wo));
  RegisterGameScenes(world.scenes());
  world.LoadSceneNow(options.sceneIndex);

  view::RunOptions run;
  run.frames = options.frames;
  run.screenshotPath = options.screenshotPath;
  if (!window->Run(world, run, &problem)) {
    std::fprintf(stderr, "forgeyard: %s\n", problem.c_str());
    return 1;
  }
  return 0;
}

}  // namespace fy::app
