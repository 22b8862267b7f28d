#pragma once
#include <cstdint>
#include <string>

namespace fy::app {

/// What the command line asked for.
struct Options {
  std::string command;   // "play" or "sim"
  std::string savePath;  // empty: the command's default
  uint64_t seed = 1;
  /// Build index of the chosen scene; -1 for the main scene.
  int sceneIndex = -1;
  std::string sceneName;
  /// sim: seconds of 1/60 s frames to run.
  double seconds = 60;
  /// play: frames to run before exiting; 0 runs until the window is closed.
  int frames = 0;
  /// play: PNG written after the last frame.
  std::string screenshotPath;
};

/// How parsing ended.
enum class ParseResult { Run, Help, Version, Bad };

/// Reads argv. On Bad, `*error` holds a one-line reason naming the offending argument.
ParseResult ParseOptions(int argc, char** argv, Options& out, std::string* error);

/// The usage text of --help.
const char* UsageText();

}  // namespace fy::app
