/*
 * Runs the built program with one command line at a time and checks its exit status and what it
 * prints. The first table covers help, version and refused arguments: 0 for the former two, 2 for
 * a refusal. The second runs each side scene headless twice, once for the text summary and once
 * for JSON, and looks for the same run in both. Both suites are driven by tables, so a new case is
 * a new row.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "support/RunCommand.h"

namespace {

using fy::testing::Forgeyard;
using fy::testing::RunResult;

// One command line, the status it must exit with, and a text its output must hold.
struct CliCase {
  const char* args;
  int status;
  // Matched anywhere in the output, so a row can hold just part of a message: for "sim --seed abc"
  // any message naming --seed will do.
  const char* mentions;
};

class CommandLineTest : public ::testing::TestWithParam<CliCase> {};

TEST_P(CommandLineTest, ExitStatusAndMessage) {
  const CliCase c = GetParam();
  // An engine-only build refuses every main-scene run before it reads the files it names.
  if (FY_ENGINE_ONLY &&
      (std::string(c.mentions) == "cannot be read" || std::string(c.args).find("--tour") != std::string::npos))
    GTEST_SKIP() << "needs the game scenes";
  const RunResult r = Forgeyard(c.args);
  // Neither check stops the test, so a wrong status and a missing text are both shown in one go,
  // each with the whole output.
  EXPECT_EQ(r.status, c.status) << r.out;
  EXPECT_NE(r.out.find(c.mentions), std::string::npos) << r.out;
}

// No name generator is given, so gtest names the cases by their place in the list: a row put in
// the middle renumbers those after it. The row with empty args is the program run without a
// command.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineTest,
    ::testing::Values(
        CliCase{"--help", 0, "usage: forgeyard"}, CliCase{"play --help", 0, "Esc / II button      pause menu"},
        CliCase{"play --help", 0, "wheel / pinch        zoom toward the pointer"},
        CliCase{"play --help", 0, "Space                debug: adds 100 to the saved lifetime earnings"},
        CliCase{"play --help", 0, "forgeyard.log"}, CliCase{"sim --verbose", 2, "--verbose is for play"},
        CliCase{"--version", 0, "forgeyard "}, CliCase{"", 2, "no command given"},
        CliCase{"dance", 2, "unknown command 'dance'"}, CliCase{"sim --seed", 2, "--seed needs a value"},
        CliCase{"sim --seed abc", 2, "--seed"}, CliCase{"sim --bogus", 2, "unknown option '--bogus'"},
        CliCase{"sim --continue", 2, "--continue needs --save"}, CliCase{"play --json", 2, "--json is for sim"},
        CliCase{"sim --scene fries --list-targets", 2, "for the main scene"},
        CliCase{"sim --balance /nonexistent/b.json", 2, "cannot be read"},
        CliCase{"sim --script /nonexistent/a.sim", 2, "cannot be read"},
        CliCase{"play --script /nonexistent/a.sim", 2, "cannot be read"},
        CliCase{"sim --scene moon", 2, "unknown scene 'moon'"},
        CliCase{"play --scene Fries", 2, "unknown scene 'Fries'"}, CliCase{"sim --scene", 2, "--scene needs a value"},
        CliCase{"sim --scene fries --seconds 0", 2, "--seconds"},
        CliCase{"sim --scene fries --seconds -3", 2, "--seconds"},
        CliCase{"sim --scene fries --seconds 1e9", 2, "--seconds"},
        CliCase{"sim --scene fries --seconds soon", 2, "got 'soon'"},
        CliCase{"play --scene fries --seconds 5", 2, "--seconds is for sim"},
        CliCase{"sim --scene fries --frames 5", 2, "--frames is for play"},
        CliCase{"sim --scene fries --screenshot a.png", 2, "--screenshot is for play"},
        CliCase{"play --scene fries --frames 0", 2, "--frames"}, CliCase{"play --scene fries --frames x", 2, "got 'x'"},
        CliCase{"play --scene fries --screenshot", 2, "--screenshot needs a value"},
        CliCase{"sim --scene fries --window 800x400", 2, "--window is for play"},
        CliCase{"play --scene fries --window 800", 2, "WIDTHxHEIGHT"},
        CliCase{"play --scene fries --window 50x400", 2, "got '50x400'"},
        CliCase{"sim --scene trash --seed 99999999999999999999", 2, "--seed"},
        CliCase{"sim --before /tmp", 2, "--before is for play"},
        CliCase{"play --before /tmp", 2, "give --tour DIR too"},
        CliCase{"play --tour /tmp --before", 2, "--before needs a value"},
        // Refused before the tour spends its minutes, and before it writes over anything.
        CliCase{"play --tour /tmp --before /nonexistent/old", 2, "no folder of an earlier tour at --before"},
        CliCase{"play --tour /tmp --before /tmp/", 2, "is the --tour folder itself"}));

// A headless run of each side scene steps 1/60 s frames for --seconds of game time (the
// fries line runs its clock at 1.5) and reports what it ran; with --json its own state and
// timeline.
struct SimCase {
  // The name given to --scene, which the summary prints first, followed by `sceneName` in
  // brackets.
  const char* scene;
  const char* sceneName;
  // At 60 frames a second 5 s take 5 x 60 = 300 frames. At a clock of 1.5 they take 300 / 1.5 =
  // 200, and the fries row expects one more, 201.
  const char* frames;      // frames that make 5 game seconds
  const char* stateKey;    // of the scene's own state in the JSON
  const char* recordKind;  // a record its components report within 5 s
};

class SimSummaryTest : public ::testing::TestWithParam<SimCase> {};

TEST_P(SimSummaryTest, RunsTheSceneAndPrintsASummary) {
  const SimCase c = GetParam();
  const RunResult r = Forgeyard(std::string("sim --scene ") + c.scene + " --seconds 5 --seed 7");
  // Status 2 also stands for a refused argument, so the message has to match before the test is
  // skipped.
  if (r.status == 2 && r.out.find("this build has no game scenes") != std::string::npos)
    GTEST_SKIP() << "an engine-only build: " << r.out;
  ASSERT_EQ(r.status, 0) << r.out;
  // The frame count is matched with its newline, so "300" does not pass for "3000". The scene name
  // is matched without a closing bracket, so more text may follow it.
  for (const std::string& line : {std::string("scene: ") + c.scene + " (" + c.sceneName, std::string("seed: 7"),
                                  std::string("frames: ") + c.frames + "\n", std::string("game seconds: 5.0"),
                                  std::string("objects alive: "), std::string("errors logged: ")})
    EXPECT_NE(r.out.find(line), std::string::npos) << "missing '" << line << "' in:\n" << r.out;

  const RunResult js = Forgeyard(std::string("sim --scene ") + c.scene + " --seconds 5 --seed 7 --json");
  ASSERT_EQ(js.status, 0) << js.out;
  const nlohmann::json j = nlohmann::json::parse(js.out);
  // A fries frame is 1.5 / 60 = 0.025 s of game time: the margin lets a run go one frame over, but
  // not two.
  EXPECT_NEAR(j["gameSeconds"].get<double>(), 5.0, 0.03);
  EXPECT_TRUE(j["state"].contains(c.stateKey)) << j["state"].dump();
  int samples = 0, own = 0;
  for (const auto& e : j["timeline"]) {
    samples += e["kind"] == "sample";
    // In the fight row `recordKind` is "sample" itself, so there both counters count the same
    // records.
    own += e["kind"] == c.recordKind;
  }
  EXPECT_EQ(samples, 6) << "at the first frame and at 1 .. 5 s";
  EXPECT_GT(own, 0) << "no '" << c.recordKind << "' record";
}

INSTANTIATE_TEST_SUITE_P(Scenes, SimSummaryTest,
                         ::testing::Values(SimCase{"fries", "FriesLine", "201", "pool", "drop"},
                                           SimCase{"fight", "RagdollFight", "300", "hits", "sample"},
                                           SimCase{"trash", "TrashRobot", "300", "pieces", "pickup"}));

}  // namespace
