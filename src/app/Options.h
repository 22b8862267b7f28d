#pragma once
#include <cstdint>
#include <string>

namespace fy::app {

/// What the command line asked for.
struct Options {
  std::string command;   // "play" or "sim"
  std::string savePath;  // empty: the command's default
  uint64_t seed = 1;
  /// Build index of the chosen scene (0: the main scene).
  int sceneIndex = 0;
  std::string sceneName = "main";
  /// sim: seconds of game time to run, in 1/60 s frames.
  double seconds = 600;
  /// sim: the save given by --save already exists and is played on (--continue).
  bool continueSave = false;
  /// Balance file; empty: the shipped data/balance.json.
  std::string balancePath;
  /// sim: input script (`at <seconds> <action>` lines); empty: no input.
  std::string scriptPath;
  /// sim: autoplayer "NAME[:apm=N,...]" (see autoplay/PlayerSettings.h); empty: none.
  std::string player;
  /// sim: print the tappable targets of the main scene and exit.
  bool listTargets = false;
  /// sim: print the summary as one JSON object.
  bool json = false;
  /// sim: the JSON without the timeline, the texts and the action list (a report's run).
  bool lean = false;
  /// sim: JSON-lines file of every record as it happens; empty: none.
  std::string eventsPath;
  /// play: frames to run before exiting; 0 runs until the window is closed.
  int frames = 0;
  /// play: PNG written after the last frame.
  std::string screenshotPath;
  /// play: the game's log lines go to stderr as well as the log file.
  bool verbose = false;
  /// play: window size in screen points (0 x 0: the default portrait window).
  int windowWidth = 0;
  int windowHeight = 0;
  /// play: folder for the tour's pictures (one per area and side scene, and a contact sheet).
  std::string tourDir;
  /// play, with tourDir: folder of an earlier tour, each of whose pictures is set beside the
  /// new one of the same name in the tour's before/after sheet.
  std::string beforeDir;
};

/// How parsing ended.
enum class ParseResult { Run, Help, Version, Bad };

/// Reads argv. On Bad, `*error` holds a one-line reason naming the offending argument.
ParseResult ParseOptions(int argc, char** argv, Options& out, std::string* error);

/// The usage text of --help: options, the window's controls and where its files live.
std::string UsageText();

}  // namespace fy::app
