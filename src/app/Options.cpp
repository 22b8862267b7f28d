/*
 * Turns the command line of `play` and `sim` into an Options struct and builds the help text.
 * ParseOptions settles the command first, then walks the arguments once: it handles the flags that
 * stand alone itself and hands an option with a value to TakeValue, which stores the value or
 * answers with the reason it was refused. Rules that tie several options together are checked
 * after the walk, so the options may come in any order. A refusal goes back to the caller as one
 * sentence; nothing is printed here.
 */
#include "app/Options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "app/Scenes.h"
#include "content/MainScene.h"
#include "content/SideScenes.h"
#include "platform/store/KeyValueStore.h"
#include "view/PlayFiles.h"
#include "view/WindowSettings.h"

namespace fy::app {

namespace {

constexpr const char* kUsage =
    "usage: forgeyard <command> [options]\n"
    "\n"
    "commands:\n"
    "  play        open the game window\n"
    "  sim         run the game headless and print what happened\n"
    "  report      run many autoplayer sims and write a balancing report (report --help)\n"
    "\n"
    "options:\n"
    "  --save PATH        save file (default: the user's data folder for play, a fresh\n"
    "                     temporary save for sim)\n"
    "  --continue         sim: play on an existing --save file (without it the file must not exist)\n"
    "  --seed N           seed of the game's randomness\n"
    "  --balance FILE     the game's numbers (default: the shipped data/balance.json)\n"
    "  --scene NAME       run a side scene instead of the main one: fries, fight or trash\n"
    "  --seconds N        sim: seconds of game time to run (default 600)\n"
    "  --script FILE      input script (play too), lines 'at <seconds> <action>' with the actions\n"
    "                     tap <path>, press <path>, key <space|r>, hold <path> <seconds>,\n"
    "                     swipe <dx> <dy> (pixels from the screen centre); '#' comments\n"
    "  --player NAME[:apm=N,reaction=S,jitter=J]\n"
    "                     sim: an autoplayer plays (tutorial, cheapest, payback or saver) through\n"
    "                     taps, presses and swipes; the run ends when everything is bought\n"
    "  --list-targets     sim: print the path of every tappable object and button, then exit\n"
    "  --json             sim: print the summary as one JSON object\n"
    "  --lean             sim: with --json, only the summary, the store and the player's figures\n"
    "                     (no timeline, texts or action list): what a balancing report reads\n"
    "  --events FILE      sim: also write every record as it happens, one JSON object a line\n"
    "  --frames N         play: run N frames, then exit\n"
    "  --screenshot PATH  play: write the last frame as a PNG (after --frames, default 60)\n"
    "  --verbose          play: the game's log lines on stderr too\n"
    "  --window WxH       play: window size in points (default 540x960)\n"
    "  --tour DIR         play: with everything unlocked, picture each area from its viewing point\n"
    "                     and each side scene into DIR, with a contact sheet of them\n"
    "  --before OLDDIR    play: with --tour, also a before/after sheet pairing each picture with\n"
    "                     the one of the same name in OLDDIR, an earlier tour's folder\n"
    "  --help             this text\n"
    "  --version          the version\n";

// Stands in when --screenshot comes without --frames: a frame count of 0 runs until the window is
// closed, so the picture after the last frame needs a count of its own.
constexpr int kScreenshotFrames = 60;
constexpr double kMaxSimSeconds = 7 * 24 * 3600.0;  // a week of game time is plenty

// Pairs a name accepted by --scene with the build index that ends up in Options::sceneIndex.
struct SceneName {
  const char* name;
  int buildIndex;
};
// TakeValue looks names up here, but the usage text and its refusal message spell the names out
// themselves, so a new scene has to be added in those two places as well.
constexpr SceneName kScenes[] = {
    {"main", kMainSceneIndex},
    {"fries", kFriesSceneIndex},
    {"fight", kFightSceneIndex},
    {"trash", kTrashSceneIndex},
};

// Digits only, so a sign, a space or a decimal point is refused. The limit of 19 digits keeps the
// value within 64 bits: 9999999999999999999 is still below 2^64, so the strtoull for --seed cannot
// overflow.
bool IsWholeNumber(const std::string& v) {
  return !v.empty() && v.size() <= 19 && v.find_first_not_of("0123456789") == std::string::npos;
}

}  // namespace

constexpr const char* kControls =
    "\n"
    "controls (play):\n"
    "  click / tap          a building: its panel; a button: press it\n"
    "  drag (one finger)    move over the grounds (the ground stays under the pointer)\n"
    "  wheel / pinch        zoom toward the pointer\n"
    "  + and -              zoom in and out\n"
    "  arrows, W A S D      move\n"
    "  Home                 back to the first view\n"
    "  area buttons         fly to the crusher, factory, power house, ships or planes\n"
    "  Esc / II button      pause menu: resume, volumes, graphics, fullscreen, reset, quit\n"
    "  F11                  fullscreen\n"
    "  Space                debug: adds 100 to the saved lifetime earnings (not the coins;\n"
    "                       nothing on screen shows that total)\n"
    "  R                    debug: restacks a stacker's objects (no scene has one today)\n";

// The paths are worked out when the text is built, from the default save path, so the help shows
// where the files are for the user who asks.
std::string UsageText() {
  const std::string save = KeyValueStore::DefaultPath();
  return std::string(kUsage) + kControls + "\nfiles (play):\n  save      " + save + "\n  settings  " +
         view::WindowSettings::PathBeside(save) + "\n  log       " + view::LogPathBeside(save) +
         "\n  (with --save PATH, the settings and log sit beside PATH)\n";
}

namespace {

// One option with its value: stored in `out`, or the reason it was refused.
std::string TakeValue(const std::string& a, const std::string& v, bool play, Options& out, bool& framesGiven) {
  if (a == "--save") {
    // An empty savePath already means "the command's default" in Options, so an empty value is
    // refused instead of passing for an option that was not given. The other path options follow
    // the same rule.
    if (v.empty()) return "--save wants a file path, got ''";
    out.savePath = v;
  } else if (a == "--seed") {
    if (!IsWholeNumber(v)) return "--seed wants a whole number, got '" + v + "'";
    out.seed = std::strtoull(v.c_str(), nullptr, 10);
  } else if (a == "--scene") {
    // -1 marks "not found" during the search, which works as long as the build indexes in kScenes
    // are not negative. After a refusal the -1 stays in `out`.
    out.sceneIndex = -1;
    for (const SceneName& s : kScenes)
      if (v == s.name) out.sceneIndex = s.buildIndex;
    if (out.sceneIndex < 0) return "unknown scene '" + v + "' (main, fries, fight or trash)";
    out.sceneName = v;
  } else if (a == "--seconds") {
    if (play) return "--seconds is for sim; play runs until closed or for --frames N";
    // strtod reports an overflow through errno and does not clear it on success, so an earlier
    // error would otherwise count against this value.
    errno = 0;
    char* end = nullptr;
    const double s = std::strtod(v.c_str(), &end);
    // strtod stops at the first character it cannot use, so `*end` catches trailing text as in
    // "10s". It also accepts "nan" and "inf", hence the isfinite test; the empty string needs a
    // test of its own because there `end` already points at the terminator.
    if (v.empty() || *end != '\0' || errno != 0 || !std::isfinite(s) || s <= 0 || s > kMaxSimSeconds)
      return "--seconds wants a number of seconds above 0 and up to a week, got '" + v + "'";
    out.seconds = s;
  } else if (a == "--balance") {
    if (v.empty()) return "--balance wants a file path, got ''";
    out.balancePath = v;
  } else if (a == "--script") {
    if (v.empty()) return "--script wants a file path, got ''";
    out.scriptPath = v;
  } else if (a == "--events") {
    if (play) return "--events is for sim";
    if (v.empty()) return "--events wants a file path, got ''";
    out.eventsPath = v;
  } else if (a == "--player") {
    if (play) return "--player is for sim";
    // The settings are checked now, so that a typing error is refused along with the other
    // options; what is stored is the text as given.
    if (std::string problem = CheckPlayerSettings(v); !problem.empty()) return "--player: " + problem;
    out.player = v;
  } else if (a == "--frames") {
    if (!play) return "--frames is for play; sim runs --seconds N";
    // At most 9 digits keeps atoi within an int: 999999999 is below 2147483647. The length test
    // must stay ahead of the atoi call.
    if (!IsWholeNumber(v) || v.size() > 9 || std::atoi(v.c_str()) <= 0)
      return "--frames wants a whole number above 0, got '" + v + "'";
    out.frames = std::atoi(v.c_str());
    // Tells the check after the walk that the count was asked for, so --screenshot does not
    // replace it with the default.
    framesGiven = true;
  } else if (a == "--screenshot") {
    if (!play) return "--screenshot is for play";
    if (v.empty()) return "--screenshot wants a file path, got ''";
    out.screenshotPath = v;
  } else if (a == "--window") {
    if (!play) return "--window is for play";
    // Splits at the first 'x': "540x960" gives "540" and "960". Without an 'x' both halves stay
    // empty and fail IsWholeNumber, and "540x960x2" fails because its second half is "960x2".
    const size_t x = v.find('x');
    const std::string w = x == std::string::npos ? "" : v.substr(0, x),
                      h = x == std::string::npos ? "" : v.substr(x + 1);
    // The digit and length tests come first, so atoi sees at most five digits and the range test
    // cannot be fooled by an overflow.
    if (!IsWholeNumber(w) || !IsWholeNumber(h) || w.size() > 5 || h.size() > 5 || std::atoi(w.c_str()) < 100 ||
        std::atoi(h.c_str()) < 100 || std::atoi(w.c_str()) > 16384 || std::atoi(h.c_str()) > 16384)
      return "--window wants WIDTHxHEIGHT, each 100 to 16384, got '" + v + "'";
    out.windowWidth = std::atoi(w.c_str());
    out.windowHeight = std::atoi(h.c_str());
  } else if (a == "--tour") {
    if (!play) return "--tour is for play";
    if (v.empty()) return "--tour wants a folder, got ''";
    out.tourDir = v;
  } else if (a == "--before") {
    if (!play) return "--before is for play";
    if (v.empty()) return "--before wants a folder, got ''";
    out.beforeDir = v;
  }
  return "";
}

}  // namespace

ParseResult ParseOptions(int argc, char** argv, Options& out, std::string* error) {
  // `error` may be null for a caller that needs no reason.
  const auto bad = [&](const std::string& why) {
    if (error) *error = why;
    return ParseResult::Bad;
  };
  if (argc < 2) return bad("no command given");
  const std::string cmd = argv[1];
  if (cmd == "--help" || cmd == "-h" || cmd == "help") return ParseResult::Help;
  if (cmd == "--version") return ParseResult::Version;
  if (cmd != "play" && cmd != "sim") return bad("unknown command '" + cmd + "'");
  out.command = cmd;
  const bool play = cmd == "play";
  bool framesGiven = false;

  // Arguments are taken from left to right. The first bad one ends the parsing with `out` partly
  // filled, and an option given twice keeps its later value.
  for (int i = 2; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--help") return ParseResult::Help;
    if (a == "--verbose") {
      if (!play) return bad("--verbose is for play");
      out.verbose = true;
      continue;
    }
    if (a == "--continue" || a == "--list-targets" || a == "--json" || a == "--lean") {
      if (play) return bad(a + " is for sim");
      if (a == "--continue") out.continueSave = true;
      if (a == "--list-targets") out.listTargets = true;
      if (a == "--json") out.json = true;
      if (a == "--lean") out.lean = true;
      continue;
    }
    // An option with a value must be named here and have a branch in TakeValue. Named only here,
    // its value would be swallowed without a word, as TakeValue answers "" for a name it does not
    // know.
    const bool takesValue = a == "--save" || a == "--seed" || a == "--scene" || a == "--seconds" || a == "--frames" ||
                            a == "--screenshot" || a == "--balance" || a == "--script" || a == "--events" ||
                            a == "--player" || a == "--window" || a == "--tour" || a == "--before";
    if (!takesValue) return bad("unknown option '" + a + "'");
    if (i + 1 >= argc) return bad("option " + a + " needs a value");
    const std::string v = argv[++i];

    if (std::string why = TakeValue(a, v, play, out, framesGiven); !why.empty()) return bad(why);
  }
  // From here on the rules need the whole command line. `--screenshot a.png` alone gives 60
  // frames; with `--frames 5` it stays at 5.
  if (!out.screenshotPath.empty() && !framesGiven) out.frames = kScreenshotFrames;
  if (out.continueSave && out.savePath.empty()) return bad("--continue needs --save PATH: the save to play on");
  // One test covers two options; when both were given, the message names --list-targets.
  if (out.sceneIndex != kMainSceneIndex && (out.listTargets || !out.scriptPath.empty()))
    return bad(std::string(out.listTargets ? "--list-targets" : "--script") + " is for the main scene");
  if (out.sceneIndex != kMainSceneIndex && !out.player.empty()) return bad("--player is for the main scene");
  if (out.lean && !out.json) return bad("--lean shortens the --json output: give --json too");
  if (out.lean && out.sceneIndex != kMainSceneIndex) return bad("--lean is for the main scene");
  if (!out.beforeDir.empty() && out.tourDir.empty())
    return bad("--before pairs a tour's pictures: give --tour DIR too");
  return ParseResult::Run;
}

}  // namespace fy::app
