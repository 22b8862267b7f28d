// The forgeyard executable: `play` opens the window, `sim` runs the game headless.
#include <cstdio>
#include <string>

#include "app/Options.h"
#include "app/OutputPaths.h"
#include "app/Runs.h"
#include "app/Scenes.h"

namespace {

int BadArguments(const std::string& why) {
  std::fprintf(stderr, "forgeyard: %s (try --help)\n", fy::app::Printable(why).c_str());
  return 2;
}

int Run(int argc, char** argv);

}  // namespace

int main(int argc, char** argv) {
  // Whatever ran, its standard output is checked at the end: a full one is a failure.
  return fy::app::CheckedStdout(Run(argc, argv));
}

namespace {

int Run(int argc, char** argv) {
#ifdef __EMSCRIPTEN__
  // The browser's page starts the program without arguments: it plays.
  char program[] = "forgeyard", play[] = "play";
  char* browserArgs[] = {program, play, nullptr};
  if (argc < 2) {
    argc = 2;
    argv = browserArgs;
  }
#endif
  if (argc >= 2 && std::string(argv[1]) == "report") return fy::app::RunReport(argc, argv);
  fy::app::Options options;
  std::string error;
  switch (fy::app::ParseOptions(argc, argv, options, &error)) {
    case fy::app::ParseResult::Help: std::fputs(fy::app::UsageText().c_str(), stdout); return 0;
    case fy::app::ParseResult::Version: std::printf("forgeyard %s\n", FY_VERSION); return 0;
    case fy::app::ParseResult::Bad: return BadArguments(error);
    case fy::app::ParseResult::Run: break;
  }
  if (!fy::app::HasGameScenes()) {
    std::fprintf(
        stderr,
        "forgeyard: this build has no game scenes (configured with FY_ENGINE_ONLY); '--scene %s' has nothing to run\n",
        options.sceneName.c_str());
    return 2;
  }
  // The main scene's numbers are read and checked before anything runs, also for a side
  // scene: its Back button leads to the main scene, which cannot be built without them.
  if (!fy::app::LoadGameData(options.balancePath, &error)) {
    std::fprintf(stderr, "forgeyard: %s\n", fy::app::Printable(error).c_str());
    return 2;
  }
  return options.command == "play" ? fy::app::RunPlay(options) : fy::app::RunSim(options);
}

}  // namespace
