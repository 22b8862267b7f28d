// The game's side of the executable in an engine-only build: no scenes, and each command
// that needs them refuses with a one-line reason (exit status 2). Linked in place of
// Scenes.cpp, Play.cpp, Sim.cpp, Report.cpp and Tour.cpp.
#include <cstdio>
#include <string>

#include "app/Options.h"
#include "app/Runs.h"
#include "app/Scenes.h"

namespace fy::app {

namespace {

int NoScenes(const char* what) {
  std::fprintf(stderr, "forgeyard: this build has no game scenes; %s needs them\n", what);
  return 2;
}

}  // namespace

bool HasGameScenes() { return false; }

std::string CheckPlayerSettings(const std::string&) { return {}; }

bool LoadGameData(const std::string&, std::string* error) {
  if (error) *error = "this build has no game scenes to load data for";
  return false;
}

void RegisterGameScenes(SceneManager&, std::function<void(const MainScene&)>) {}

int RunSim(const Options&) { return NoScenes("sim"); }
int RunPlay(const Options&) { return NoScenes("play"); }
int RunReport(int, char**) { return NoScenes("report"); }
int RunTour(const Options&) { return NoScenes("--tour"); }

}  // namespace fy::app
