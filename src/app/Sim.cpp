#include <cstdio>
#include <string_view>

#include "app/Options.h"
#include "app/Runs.h"
#include "app/Scenes.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/scene/SceneManager.h"
#include "platform/store/KeyValueStore.h"

namespace fy::app {

int RunSim(const Options& options) {
  // Info lines would drown the summary; warnings and errors still go to stderr, counted.
  int errors = 0, warnings = 0;
  Log::Sink previous = Log::SetSink([&](LogLevel level, std::string_view line) {
    if (level == LogLevel::Info) return;
    if (level == LogLevel::Error) ++errors;
    if (level == LogLevel::Warning) ++warnings;
    std::fprintf(stderr, "%s%.*s\n", level == LogLevel::Error ? "error: " : "warning: ", static_cast<int>(line.size()),
                 line.data());
  });

  {
    WorldOptions wo;
    wo.seed = options.seed;
    wo.savePath = options.savePath;  // empty keeps the save in memory: a sim never touches the player's save
    World world(std::move(wo));
    RegisterGameScenes(world.scenes());
    world.LoadSceneNow(options.sceneIndex);
    world.RunSeconds(options.seconds);
    world.store().Flush();

    std::printf("scene: %s (%s, build index %d)\n", options.sceneName.c_str(),
                world.scenes().NameOf(options.sceneIndex).c_str(), options.sceneIndex);
    std::printf("seed: %llu\n", static_cast<unsigned long long>(options.seed));
    std::printf("game seconds: %.3f\n", world.time().gameTime);
    std::printf("frames: %llu\n", static_cast<unsigned long long>(world.time().frameCount));
    std::printf("objects alive: %zu\n", world.objectCount());
    std::printf("warnings logged: %d\n", warnings);
    std::printf("errors logged: %d\n", errors);
  }
  Log::SetSink(std::move(previous));
  return 0;
}

}  // namespace fy::app
