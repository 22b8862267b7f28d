/*
 * Checks the balance loader from both sides: the shipped file must load and survive a round trip
 * through BalanceToJson and ParseBalance, and damaged copies must give one exact error line. Two
 * tables hold the damaged copies. BrokenBalanceTest edits the parsed JSON and calls ParseBalance
 * in process, while BadBalanceFileTest edits the raw text, writes it to a temporary file and runs
 * the game on it. Both tables start from the shipped file, so a change to its numbers or layout
 * can change the messages expected here.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <ostream>
#include <sstream>
#include <string>

#include "content/GameBalance.h"
#include "support/RunCommand.h"
#include "support/TempDir.h"

namespace fy {
namespace {

// Reads the whole shipped file as text. If it cannot be opened the result is empty rather than a
// failure here, and the JSON parse in the tests that use it then throws.
std::string ShippedText() {
  std::ifstream in(DefaultBalancePath());
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(BalanceFileTest, ShippedFileLoadsAndEveryListCoversItsRange) {
  GameBalance b;
  // An empty string means success. ASSERT stops the test on an error, since the checks below would
  // otherwise look at a balance that was not fully loaded.
  ASSERT_EQ(LoadBalance(DefaultBalancePath(), b), "");
  // Levels run from 0 to maxSpeedLevel inclusive, hence the extra entry: a top level of 20 needs
  // 21 prices. Longer lists pass.
  EXPECT_GE(b.crusherYard.crusherUpgradePrices.size(), static_cast<size_t>(b.crusherYard.maxSpeedLevel) + 1);
  EXPECT_GE(b.crusherYard.crusherPrices.size(), static_cast<size_t>(b.crusherYard.crusherCount));
  EXPECT_EQ(b.factory.Problem(), "");
  EXPECT_EQ(b.production.Problem(), "");
  EXPECT_EQ(b.interaction.Problem(), "");
}

TEST(BalanceFileTest, EveryFieldOfTheStructsIsInTheFile) {
  // Written out and read back, the shipped numbers come back unchanged: nothing is left to
  // a default in code.
  GameBalance shipped;
  ASSERT_EQ(LoadBalance(DefaultBalancePath(), shipped), "");
  GameBalance again;
  ASSERT_EQ(ParseBalance(BalanceToJson(shipped), "copy", again), "");
  EXPECT_EQ(BalanceToJson(again), BalanceToJson(shipped));
  // Compared as parsed JSON, so spacing and key order do not matter. A key found on one side only
  // fails, whether the file has a field the writer leaves out or the other way round.
  EXPECT_EQ(nlohmann::json::parse(BalanceToJson(shipped)), nlohmann::json::parse(ShippedText()))
      << "data/balance.json and the fields the loader knows differ";
}

// One edit to the shipped JSON and the exact message it must produce, without the "balance.json: "
// prefix that the test adds.
struct BrokenCase {
  // Becomes the end of the test's name, so it must be unique in the table and use only characters
  // gtest allows there.
  const char* name;
  /// JSON pointer of the field changed, and its new value ("-" removes it).
  const char* pointer;
  // Parsed as JSON text, so a string value carries its own quotes: "\"fast\"" sets the string
  // fast, while 2.5 sets a number.
  const char* value;
  /// Expected one-line reason.
  const char* reason;
};

class BrokenBalanceTest : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenBalanceTest, IsOneLineNamingTheFieldAndWhatWasFound) {
  const BrokenCase c = GetParam();
  nlohmann::json j = nlohmann::json::parse(ShippedText());
  const nlohmann::json::json_pointer at(c.pointer);
  // A lone "-" is not valid JSON, so it cannot clash with a real value. Removal goes through the
  // parent: "/factory/addRobotPrices" erases the key addRobotPrices from the object at "/factory".
  // Erasing by key works on objects only, so "-" cannot remove a list element.
  if (std::string(c.value) == "-")
    j[at.parent_pointer()].erase(at.back());
  else
    j[at] = nlohmann::json::parse(c.value);
  GameBalance b;
  const std::string error = ParseBalance(j.dump(), "balance.json", b);
  EXPECT_EQ(error, std::string("balance.json: ") + c.reason);
  EXPECT_EQ(error.find('\n'), std::string::npos);
}

// Figures in the expected messages follow from shipped values the case leaves alone: 21 is
// maxSpeedLevel 20 plus one, and 6 is the number of crusher slots.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenBalanceTest,
    ::testing::Values(
        BrokenCase{"Missing", "/factory/addRobotPrices", "-",
                   "factory.addRobotPrices: expected a list, found nothing (the field is missing)"},
        BrokenCase{"MissingSection", "/production", "-",
                   "production: expected an object, found nothing (the field is missing)"},
        BrokenCase{"WrongType", "/crusherYard/crusherSpeed", "\"fast\"",
                   "crusherYard.crusherSpeed: expected a number, found string \"fast\""},
        BrokenCase{"FractionForCount", "/production/shipDock/queueLength", "2.5",
                   "production.shipDock.queueLength: expected a whole number, found number 2.5"},
        BrokenCase{"NegativePrice", "/crusherYard/crusherPrices/2", "-60000",
                   "crusherYard.crusherPrices[2]: expected a number from 0 to 2000000000, found number -60000"},
        BrokenCase{
            "NegativeUnlock", "/production/planeHangar/coinsToUnlock", "-1",
            "production.planeHangar.coinsToUnlock: expected a whole number from 0 to 2000000000, found number -1"},
        BrokenCase{"ShortUpgradeList", "/crusherYard/crusherUpgradePrices", "[0, 250, 400]",
                   "crusherYard.crusherUpgradePrices: expected maxSpeedLevel + 1 entries (21), found a list of 3"},
        BrokenCase{"NoCrusherLevels", "/crusherYard/maxCrusherLevel", "0",
                   "crusherYard.maxCrusherLevel: expected 1 or more, found 0"},
        BrokenCase{"ShortCrusherPrices", "/crusherYard/crusherPrices", "[0, 100]",
                   "crusherYard.crusherPrices: expected one price per crusher slot (6), found a list of 2"},
        BrokenCase{"ShortRewardList", "/factory/vehicleWeldBonus", "[200]",
                   "factory.vehicleWeldBonus needs 8 entries (add-robot levels 0..7), has 1"},
        BrokenCase{"ShortChimneyRewards", "/production/powerHouse/powerGenerationBonus", "[300]",
                   "production.powerHouse: powerGenerationBonus has 1 entries; it needs one per chimney level (4)"},
        BrokenCase{"FixedSizeList", "/crusherYard/truckSpeeds", "[8, 7]",
                   "crusherYard.truckSpeeds: expected a list of 4 entries, found array [8,7]"},
        BrokenCase{"BadVector", "/factoryPosition", "[1, 2]",
                   "factoryPosition: expected a list of 3 numbers, found array [1,2]"},
        BrokenCase{"BadElement", "/factory/vehicleModels/1/cabin", "1",
                   "factory.vehicleModels[1].cabin: expected true or false, found number 1"}),
    [](const auto& info) { return std::string(info.param.name); });

/// Replaces the first `from` in `text` by `to`.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  // A missing fragment fails the test but does not stop it; the text goes back unchanged. The
  // match is literal, so spacing and number format must be as in the shipped file.
  if (at == std::string::npos)
    ADD_FAILURE() << "the shipped file has no " << from;
  else
    text.replace(at, from.size(), to);
  return text;
}

// The edit is a function on raw text because some faults, such as a repeated key or 1e400, cannot
// be held in a parsed JSON object.
struct BadFileCase {
  const char* name;
  std::function<std::string(const std::string& shipped)> make;
  const char* reason;  // the line, after "forgeyard: <path>: "
};
// gtest finds this by the argument's namespace and prints the case name instead of the struct's
// raw bytes.
void PrintTo(const BadFileCase& c, std::ostream* os) { *os << c.name; }

class BadBalanceFileTest : public ::testing::TestWithParam<BadFileCase> {};

// The game refuses each with exit 2 and one line, before it builds anything.
TEST_P(BadBalanceFileTest, IsRefusedWithOneLine) {
  const BadFileCase& c = GetParam();
  const testing::TempDir dir;
  const std::string path = dir.File(std::string(c.name) + ".json");
  {
    // The inner block closes the stream, so the file is complete on disk before the game reads it.
    // Binary mode keeps the byte count exact for the size case.
    std::ofstream out(path, std::ios::binary);
    out << c.make(ShippedText());
  }
  const testing::RunResult r = testing::Forgeyard("sim --balance " + path + " --seconds 1");
  EXPECT_EQ(r.status, 2) << r.out;
  EXPECT_EQ(r.out, "forgeyard: " + path + ": " + c.reason + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadBalanceFileTest,
    ::testing::Values(
        BadFileCase{
            "NumberBeyondDouble",
            [](const std::string& t) { return Replaced(t, "\"crusherSpeed\": 1.5", "\"crusherSpeed\": 1e400"); },
            "not valid JSON (a number beyond the range of a double: '1e400')"},
        BadFileCase{"DeepNesting",
                    [](const std::string& t) {
                      return Replaced(t, "\"crusherSpeed\": 1.5",
                                      "\"crusherSpeed\": " + std::string(100000, '[') + std::string(100000, ']'));
                    },
                    "nested deeper than 16 lists and objects (at line 18)"},
        BadFileCase{
            "HugeCount",
            [](const std::string& t) { return Replaced(t, "\"worldCoinPool\": 8", "\"worldCoinPool\": 2000000000"); },
            "core.worldCoinPool: expected a whole number from 0 to 1000, found number 2000000000"},
        BadFileCase{"HugeMargin",
                    [](const std::string& t) { return Replaced(t, "\"routeMargin\": 12.0", "\"routeMargin\": 7e7"); },
                    "crusherYard.routeMargin: expected a number from 0 to 1000, found number 70000000.0"},
        BadFileCase{
            "HugeSpacing",
            [](const std::string& t) { return Replaced(t, "\"crusherSpacing\": 10.0", "\"crusherSpacing\": 7e7"); },
            "crusherYard.crusherSpacing: expected a number above 0 and at most 1000, found number 70000000.0"},
        BadFileCase{"ZeroSpeed",
                    [](const std::string& t) { return Replaced(t, "\"crusherSpeed\": 1.5", "\"crusherSpeed\": 0"); },
                    "crusherYard.crusherSpeed: expected a number above 0 and at most 10000, found number 0"},
        BadFileCase{
            "HugeSpeed",
            [](const std::string& t) { return Replaced(t, "\"crusherSpeed\": 1.5", "\"crusherSpeed\": 1e308"); },
            "crusherYard.crusherSpeed: expected a number above 0 and at most 10000, found number 1e+308"},
        BadFileCase{
            "ZeroInterval",
            [](const std::string& t) { return Replaced(t, "\"spawnInterval\": 6.0", "\"spawnInterval\": 0.0"); },
            "crusherYard.spawnInterval: expected a number above 0 and at most 3600, found number 0.0"},
        BadFileCase{"DuplicateKey",
                    [](const std::string& t) {
                      return Replaced(t, "\"crusherSpeed\": 1.5", "\"crusherSpeed\": 1.5, \"crusherSpeed\": 9");
                    },
                    "crusherYard.crusherSpeed: given twice in one object (a later value would silently win)"},
        BadFileCase{"TooBig", [](const std::string& t) { return t + std::string(2 << 20, ' '); },
                    "is 2103383 bytes; a balance file is at most 1048576"},
        BadFileCase{"BinaryInAString",
                    [](const std::string& t) {
                      return Replaced(t, "\"crusherSpeed\": 1.5", "\"crusherSpeed\": \"fa\\u001b[2Jst\"");
                    },
                    "crusherYard.crusherSpeed: expected a number, found string \"fa\\x1B[2Jst\""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BalanceFileTest, TextThatIsNoJsonSaysWhere) {
  GameBalance b;
  const std::string error = ParseBalance("{\"core\": ", "b.json", b);
  // rfind from position 0 tests only the start of the message; the rest is the parser's own
  // wording and is left open.
  EXPECT_EQ(error.rfind("b.json: not valid JSON (parse error", 0), 0u) << error;
  EXPECT_EQ(LoadBalance("/nonexistent/balance.json", b),
            "/nonexistent/balance.json: cannot be read: No such file or directory");
}

}  // namespace
}  // namespace fy
