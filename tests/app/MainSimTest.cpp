/*
 * Plays the main scene headless through the built program and checks the summary, JSON, events
 * file and save it leaves. Each test writes its scripts and data into a temporary folder, runs the
 * program one or more times and reads standard output and standard error apart. Most of them are
 * skipped when the program says that it has no game scenes. Object paths, store keys and message
 * texts are spelled out here, so renaming one in the game or its data means changing it here as
 * well.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/RunCommand.h"
#include "support/TempDir.h"

namespace {

using SimRun = fy::testing::SplitRun;

// Keeps the two output streams apart: progress and errors go to `err`, so `out` can be parsed as
// JSON whole.
SimRun Forgeyard(const std::string& args) { return fy::testing::ForgeyardSplit(args); }

// Needs both the status and the message, since bad arguments, data and scripts exit with 2 as
// well.
bool EngineOnly(const SimRun& r) {
  return r.status == 2 && r.err.find("this build has no game scenes") != std::string::npos;
}

/// A file of `text` in the test's temporary folder, removed with the fixture.
class MainSimTest : public ::testing::Test {
 protected:
  // The stream is a temporary that closes at the end of its statement, so the file is complete
  // before a run reads it. A second call with the same name overwrites the first file.
  std::string File(const std::string& name, const std::string& text) {
    const std::string path = dir_.File(name);
    std::ofstream(path) << text;
    return path;
  }
  // gtest builds a new fixture for each test, so tests cannot see each other's files.
  fy::testing::TempDir dir_;
};

// The number after "label: " at the start of a line, or -1 when there is none, so a check for more
// than 0 also fails on a missing label. The leading newline means that the very first line of the
// output is not searched. The label goes into the pattern as it is, so it must hold no regex
// signs.
int Number(const std::string& out, const std::string& label) {
  std::smatch m;
  if (!std::regex_search(out, m, std::regex("\n" + label + ": (-?[0-9]+)"))) return -1;
  return std::stoi(m[1]);
}

TEST_F(MainSimTest, TheDefaultScriptShowsTheWholeEconomyWork) {
  const SimRun r = Forgeyard(std::string("sim --script ") + FY_DATA_DIR + "/tutorial.sim");
  if (EngineOnly(r)) GTEST_SKIP() << r.err;
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("game seconds: 600.0"), std::string::npos) << r.out;
  EXPECT_GT(Number(r.out, "blocks stacked"), 6) << r.out;
  std::smatch m;
  // Captures the number after "vehicle", not the total before the bracket: trucks unloaded
  // elsewhere do not count as a delivery to the factory.
  ASSERT_TRUE(std::regex_search(r.out, m, std::regex("trucks unloaded: [0-9]+ \\(vehicle ([0-9]+)"))) << r.out;
  EXPECT_GT(std::stoi(m[1]), 0) << "no delivery to the factory:\n" << r.out;
  EXPECT_GT(Number(r.out, "vehicles"), 0) << r.out;
  EXPECT_NE(r.out.find("tutorial ended: yes"), std::string::npos) << r.out;
  // Some purchase line is enough: a key of letters, perhaps with digits at its end, then the
  // arrow.
  EXPECT_TRUE(std::regex_search(r.out, std::regex("purchase +[A-Za-z]+[0-9]* -> "))) << r.out;
  EXPECT_NE(r.out.find("unlock   UnlockedCrushers -> 2"), std::string::npos) << "the second crusher:\n" << r.out;
  EXPECT_EQ(Number(r.out, "errors logged"), 0) << r.err;
  EXPECT_NE(r.err.find("sim: 300 / 600 s"), std::string::npos) << "progress goes to stderr";
}

// The same seed plays the same game: every number, store value, text and timeline record of
// a 600 s run, byte for byte. A wall-clock read, an unordered container iterated into the
// game, or an uninitialised field shows up here first.
TEST_F(MainSimTest, TheSameSeedPlaysTheSameGameByteForByte) {
  const std::string args = std::string("sim --script ") + FY_DATA_DIR + "/tutorial.sim --seed 7 --json";
  const SimRun first = Forgeyard(args);
  if (EngineOnly(first)) GTEST_SKIP() << first.err;
  ASSERT_EQ(first.status, 0) << first.err;
  const SimRun second = Forgeyard(args);
  ASSERT_EQ(second.status, 0) << second.err;
  // A plain `if` instead of EXPECT_EQ, which would print both documents in full.
  if (first.out != second.out) {
    // Name the first line that differs rather than printing two 60 KB documents.
    std::istringstream x(nlohmann::json::parse(first.out).dump(1)), y(nlohmann::json::parse(second.out).dump(1));
    // dump(1) puts each value on a line of its own, so the first unequal pair of lines points at
    // the value that changed. `line` counts in that indented form, not in the program's own
    // output.
    std::string lx, ly;
    int line = 1;
    while (std::getline(x, lx) && std::getline(y, ly) && lx == ly) ++line;
    ADD_FAILURE() << "the two runs differ first at line " << line << " of the indented JSON:\n  " << lx << "\n  " << ly;
  }
  // Two outputs with next to nothing in them would be equal as well, so the store must hold more
  // than 10 keys.
  EXPECT_GT(nlohmann::json::parse(first.out).at("store").size(), 10u) << "the store part is compared too";
}

// Two robots of the first kind merged into one of the second make more cars in the same
// ten minutes than the two did: merged before the first vehicle comes in, and merged while
// that vehicle is half-welded (the merge takes both robots off it mid-part).
TEST_F(MainSimTest, AMergeRaisesTheFactorysCarsAnHour) {
  // The script shared by all three runs. They have the same length and options, so the merge line
  // is the only thing that differs between them.
  const std::string opening =
      "at 2.5 tap CrusherYard/CrusherSlot1/Tap\nat 4 press Canvas/CrusherPanel/LevelButton\n"
      "at 5 press Canvas/CrusherPanel/CloseButton\nat 76 tap CarFactory/Tap\n"
      "at 79 press Canvas/FactoryPanel/CloseButton\n";
  const auto cars = [&](const std::string& name, const std::string& script) {
    const SimRun r = Forgeyard("sim --seconds 600 --json --script " + File(name, script));
    EXPECT_EQ(r.status, 0) << r.err;
    return r.status == 0 ? nlohmann::json::parse(r.out)["vehicles"].get<int>() : -1;
  };
  const int kept = cars("kept.sim", opening);
  if (kept < 0) GTEST_SKIP() << "no game scenes in this build";
  // Merge at 50 s: inserted in time order, between the crusher's close and the factory tap.
  std::string early = opening;
  // The search text ends in a space, so it finds the line for 76 s and the new line goes right
  // before it. The later merge at 90 s comes after the last line, at 79 s, so it can simply be
  // appended.
  early.insert(early.find("at 76 "), "at 50 press Canvas/MergeButton\n");
  const int mergedEarly = cars("early.sim", early);
  const int mergedInWork = cars("inwork.sim", opening + "at 90 press Canvas/MergeButton\n");
  // Makes the two comparisons below mean something: beating a factory that hardly runs would prove
  // little.
  EXPECT_GT(kept, 5) << "the factory works";
  EXPECT_GT(mergedEarly, kept);
  EXPECT_GT(mergedInWork, kept) << "a merge in mid-work must not stall the line";
}

TEST_F(MainSimTest, JsonHoldsTheSummaryStoreTextsAndTimeline) {
  // Opens the crusher's panel and buys one level at 4 s; the checks on store, purchases and texts
  // below all follow from that press.
  const std::string script =
      File("t.sim", "at 2.5 tap CrusherYard/CrusherSlot1/Tap\nat 4 press Canvas/CrusherPanel/LevelButton\n");
  const SimRun r = Forgeyard("sim --seconds 20 --json --script " + script);
  if (EngineOnly(r)) GTEST_SKIP() << r.err;
  ASSERT_EQ(r.status, 0) << r.err;
  const nlohmann::json j = nlohmann::json::parse(r.out);
  for (const char* key : {"coins", "purchases", "vehicles", "ships", "planes", "powerCycles", "blocksStacked",
                          "trucksUnloaded", "store", "texts", "timeline"})
    EXPECT_TRUE(j.contains(key)) << key;
  EXPECT_EQ(j["store"]["CrusherLevel0"], "1");
  // The store holds its values as text, so the coin number is turned into text before the two are
  // compared.
  EXPECT_EQ(j["store"]["Coin"], std::to_string(j["coins"].get<long long>()));
  EXPECT_EQ(j["purchases"][0]["key"], "CrusherLevel0");
  // The press takes effect on a frame, so its time may be a little off 4 s.
  EXPECT_NEAR(j["purchases"][0]["t"].get<double>(), 4.0, 0.1);
  // The store counts levels from 0 and the panel from 1: one purchase is stored as "1" and shown
  // as level 2.
  EXPECT_EQ(j["texts"]["Canvas/CrusherPanel/LevelText0"], "Lvl : 2 / 4") << j["texts"].dump();
  EXPECT_EQ(j["texts"]["ShipLine/ShipPriceSign/Price"], "15K") << j["texts"].dump();
  bool tutorial = false;
  for (const auto& e : j["timeline"]) tutorial |= e["kind"] == "tutorial" && e["what"] == "crusherClicked";
  EXPECT_TRUE(tutorial);
}

TEST_F(MainSimTest, EventsFileStreamsTheTimelineAndTheStoreListsEverySavedKey) {
  // The events file already exists, though empty: unlike a save, it is written over without a
  // refusal.
  const std::string events = File("events.jsonl", "");
  const SimRun r = Forgeyard(std::string("sim --seconds 60 --json --events ") + events + " --script " + FY_DATA_DIR +
                             "/tutorial.sim");
  if (EngineOnly(r)) GTEST_SKIP() << r.err;
  ASSERT_EQ(r.status, 0) << r.err;
  const nlohmann::json j = nlohmann::json::parse(r.out);
  // A level still at 0 is listed too, not just those that were bought.
  EXPECT_EQ(j["store"]["CrusherIncomeLevel0"], "0") << "every key the save holds";
  std::ifstream in(events);
  std::vector<nlohmann::json> lines;
  // Each line must be a JSON document by itself; parse throws on one that is not, which fails the
  // test.
  for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
  // Stops the test on a mismatch, because the loop below uses one index for both lists.
  ASSERT_EQ(lines.size(), j["timeline"].size()) << "one line for each timeline entry";
  std::map<std::string, int> kinds;
  for (size_t k = 0; k < lines.size(); ++k) {
    EXPECT_EQ(lines[k], j["timeline"][k]) << k;
    ++kinds[lines[k]["kind"].get<std::string>()];
  }
  // 1 at the first frame and 60 for the full seconds make 61.
  EXPECT_EQ(kinds["sample"], 61) << "one sample a game second, at the first frame and at 1 .. 60 s";
  // No "fix": the ship and plane lines are locked through the script and build nothing.
  for (const char* kind : {"weld", "load", "delivery", "halt", "drive", "enter", "press"})
    EXPECT_GT(kinds[kind], 0) << kind;
  const nlohmann::json& sample = j["timeline"][0];
  ASSERT_EQ(sample["kind"], "sample");
  for (const char* key : {"lineSpeed", "timeScale", "stock", "trucks", "camera", "pressable"})
    EXPECT_TRUE(sample.contains(key)) << key << " in " << sample.dump();
  EXPECT_EQ(sample["camera"]["position"].size(), 3u);
}

TEST_F(MainSimTest, BadDataAndBadScriptsExitWithAOneLineReason) {
  std::string balance;
  {
    std::ifstream in(std::string(FY_DATA_DIR) + "/balance.json");
    balance.assign(std::istreambuf_iterator<char>(in), {});
  }
  // Tied to the exact spelling and spacing in balance.json. If that changes, the test stops at the
  // next line instead of cutting the text at a wrong place.
  const auto at = balance.find("\"crusherPrices\": [0.0, ");
  ASSERT_NE(at, std::string::npos);
  // The 23 is the length of the text searched for, so the old second price follows the new one.
  // The -5 becomes the second element, which the message calls [1].
  const std::string bad = balance.substr(0, at) + "\"crusherPrices\": [0.0, -5, " + balance.substr(at + 23);
  const std::string badBalance = File("b.json", bad);
  SimRun r = Forgeyard("sim --seconds 1 --balance " + badBalance);
  if (EngineOnly(r)) GTEST_SKIP() << r.err;
  EXPECT_EQ(r.status, 2);
  // Compares the whole of standard error, so any extra line fails the test, as does a change in
  // the path, key, range or value named.
  EXPECT_EQ(r.err, "forgeyard: " + badBalance +
                       ": crusherYard.crusherPrices[1]: expected a number from 0 to 2000000000, found number -5\n");

  r = Forgeyard("sim --seconds 1 --script " + File("s1.sim", "# fine\nat 1 tap CarFactory/Tap\nat 2 wave\n"));
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("s1.sim:3: unknown action 'wave'"), std::string::npos) << r.err;

  // The run lasts 1 s, so it would never get to the tap at 2 s: paths have to be checked before
  // play starts.
  r = Forgeyard("sim --seconds 1 --script " + File("s2.sim", "at 1 tap CarFactory/Tap\nat 2 tap Moon/Base\n"));
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("s2.sim:2: no object at 'Moon/Base'"), std::string::npos) << r.err;

  // Even an empty file at the save path is enough for the refusal.
  const std::string save = File("save.db", "");
  r = Forgeyard("sim --seconds 1 --save " + save);
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("exists; pass --continue"), std::string::npos) << r.err;
}

TEST_F(MainSimTest, ContinueKeepsTheSaveAndListTargetsNamesEveryPath) {
  // Only a path, made with dir_.File and not with File: a file already there would make the first
  // run refuse it.
  const std::string save = dir_.File("c.db");
  const std::string script =
      File("c.sim", "at 2.5 tap CrusherYard/CrusherSlot1/Tap\nat 4 press Canvas/CrusherPanel/LevelButton\n");
  SimRun r = Forgeyard("sim --seconds 6 --json --save " + save + " --script " + script);
  if (EngineOnly(r)) GTEST_SKIP() << r.err;
  ASSERT_EQ(r.status, 0) << r.err;
  // This run has no script and ends after 1 s, so a level of 1 can only come from the save.
  r = Forgeyard("sim --seconds 1 --json --continue --save " + save);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(nlohmann::json::parse(r.out)["store"]["CrusherLevel0"], "1") << "the upgrade survives into the next run";

  r = Forgeyard("sim --list-targets");
  ASSERT_EQ(r.status, 0) << r.err;
  // The space after ShipLine makes the path end there, so a longer path below it does not match.
  for (const char* line : {"tap    CarFactory/Tap", "tap    CrusherYard/BuySpot2", "tap    ShipLine ",
                           "press  Canvas/FactoryPanel/CloseButton"})
    EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
}

}  // namespace
