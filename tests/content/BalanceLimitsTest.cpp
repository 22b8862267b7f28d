/*
 * Feeds altered copies of the shipped balance file to ParseBalance and compares the returned text,
 * which is empty on success and otherwise the file name followed by the reason. The table-driven
 * cases swap one value through Edited and run twice, once with the accepted value and once with
 * the refused one. The shape tests work on the raw text instead, to control nesting depth and byte
 * count exactly. Since everything else in a copy stays as shipped, many expected results depend on
 * the shipped numbers, and a change to that file can move an edge listed here.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "content/GameBalance.h"

// Every limit of the balance file at its edge (accepted) and one step past it (refused with
// the line that names it): a file past a limit must never reach the builders.

namespace fy {
namespace {

using Json = nlohmann::json;

// Reads the file anew on each call, so no test sees another's edits. If the file cannot be opened
// the result is an empty string, which Edited cannot parse: Json::parse throws and the test fails
// there.
std::string ShippedText() {
  std::ifstream in(DefaultBalancePath());
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

/// The shipped file with the value at JSON pointer `pointer` replaced by `value` (JSON text).
std::string Edited(const std::string& pointer, const std::string& value) {
  Json j = Json::parse(ShippedText());
  // The value is parsed as JSON, so a string must bring its own quotes: "\"x\"" becomes the text
  // x, while a bare x would throw. The pointer has to name a field that exists, because assigning
  // through a pointer to a missing key adds that key instead of reporting it. List entries are
  // addressed by index from zero, as in /crusherYard/crusherPrices/5 for the sixth price.
  j[Json::json_pointer(pointer)] = Json::parse(value);
  return j.dump(2);
}

/// A JSON list of `n` copies of `entry`.
std::string ListOf(size_t n, const std::string& entry) {
  std::string out = "[";
  // The comma goes before every entry but the first, so three copies of 500 give [500,500,500] and
  // a count of zero gives [].
  for (size_t k = 0; k < n; ++k) out += (k ? "," : "") + entry;
  return out + "]";
}

// One row of the tables below. Only one value changes, so a limit that ties two fields together is
// tested against the shipped partner. With maxSpeedLevel at 20 the 21 shipped crusherUpgradePrices
// are just enough, as the rule wants one more price than levels; at 21 it wants 22 and the file is
// refused. The field of view works alike: 24 and 104 are accepted because they are the shipped
// minimum and maximum. Changing such a partner in the file means changing the row too.
struct LimitCase {
  const char* name;
  const char* pointer;
  // Both values are JSON text and are owned strings, since some rows build them at run time with
  // ListOf or a repeated character.
  std::string edge;    // accepted
  std::string past;    // refused
  std::string reason;  // the refusal, after "balance.json: "
};
// GoogleTest finds this by argument type and uses it to print the parameter. Without it a failing
// case would be shown as the raw bytes of the struct. It must stay in the namespace of LimitCase
// to be found.
void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.name; }

class BalanceLimitTest : public ::testing::TestWithParam<LimitCase> {};

// Checking both sides pins the limit from two directions: the edge alone would still pass if the
// limit were loosened or dropped, and the refusal alone would still pass if it were tightened.
TEST_P(BalanceLimitTest, EdgeIsAcceptedAndOnePastIsRefused) {
  const LimitCase& c = GetParam();
  GameBalance edge;
  // Each parse gets its own GameBalance, so nothing read for the edge can carry over into the
  // refused case.
  EXPECT_EQ(ParseBalance(Edited(c.pointer, c.edge), "balance.json", edge), "") << c.pointer << " = " << c.edge;
  GameBalance past;
  // The whole message is compared, not just the fact of a refusal. This proves that the intended
  // rule stopped the file, and it means that rewording a message in the parser needs the same
  // change in the tables.
  EXPECT_EQ(ParseBalance(Edited(c.pointer, c.past), "balance.json", past), "balance.json: " + c.reason)
      << c.pointer << " = " << c.past;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Ranges, BalanceLimitTest,
    ::testing::Values(
        LimitCase{"PriceTop", "/core/startingCoins", "2000000000", "2000000001",
                  "core.startingCoins: expected a whole number from 0 to 2000000000, found number 2000000001"},
        LimitCase{"PriceBottom", "/core/startingCoins", "0", "-1",
                  "core.startingCoins: expected a whole number from 0 to 2000000000, found number -1"},
        LimitCase{"PriceInAList", "/crusherYard/crusherPrices/5", "2000000000", "2000000000.5",
                  "crusherYard.crusherPrices[5]: expected a number from 0 to 2000000000, found number 2000000000.5"},
        LimitCase{"CountTop", "/core/numberOfCoins", "1000", "1001",
                  "core.numberOfCoins: expected a whole number from 0 to 1000, found number 1001"},
        LimitCase{"CountBottom", "/production/powerHouse/powerLineCount", "0", "-1",
                  "production.powerHouse.powerLineCount: expected a whole number from 0 to 1000, found number -1"},
        LimitCase{"KindBottom", "/factory/forceIndexToUnlock", "-1", "-2",
                  "factory.forceIndexToUnlock: expected a whole number from -1 to 1000, found number -2"},
        LimitCase{"SpeedTop", "/crusherYard/crusherSpeed", "10000", "10000.5",
                  "crusherYard.crusherSpeed: expected a number above 0 and at most 10000, found number 10000.5"},
        LimitCase{"SpeedBottom", "/crusherYard/initialBeltSpeed", "0.001", "0",
                  "crusherYard.initialBeltSpeed: expected a number above 0 and at most 10000, found number 0"},
        LimitCase{"TimeTop", "/crusherYard/spawnInterval", "3600", "3600.5",
                  "crusherYard.spawnInterval: expected a number above 0 and at most 3600, found number 3600.5"},
        LimitCase{"TimeBottom", "/factory/resetTime", "0.001", "0",
                  "factory.resetTime: expected a number above 0 and at most 3600, found number 0"},
        LimitCase{"SizeTop", "/crusherYard/junkSizes/0", "1000", "1000.5",
                  "crusherYard.junkSizes[0]: expected a number above 0 and at most 1000, found number 1000.5"},
        LimitCase{"LengthBottom", "/crusherYard/routeMargin", "0", "-0.5",
                  "crusherYard.routeMargin: expected a number from 0 to 1000, found number -0.5"},
        LimitCase{"LengthTop", "/crusherYard/routeDepths/3", "1000", "1000.5",
                  "crusherYard.routeDepths[3]: expected a number from 0 to 1000, found number 1000.5"},
        LimitCase{"FractionTop", "/crusherYard/truckStartFractions/0", "1", "1.5",
                  "crusherYard.truckStartFractions[0]: expected a number from 0 to 1, found number 1.5"},
        LimitCase{"FractionBottom", "/crusherYard/truckStartFractions/1", "0", "-0.25",
                  "crusherYard.truckStartFractions[1]: expected a number from 0 to 1, found number -0.25"},
        LimitCase{"ColourChannel", "/core/disabledUicolor/3", "1", "1.5",
                  "core.disabledUicolor[3]: expected a number from 0 to 1, found number 1.5"},
        LimitCase{"FactorTop", "/factory/maxSpeed", "100", "100.5",
                  "factory.maxSpeed: expected a number from 0 to 100, found number 100.5"},
        LimitCase{"AnyTop", "/factoryPosition/0", "100000", "100000.5",
                  "factoryPosition[0]: expected a number from -100000 to 100000, found number 100000.5"},
        LimitCase{"AnyBottom", "/crusherYard/roadZ", "-100000", "-100000.5",
                  "crusherYard.roadZ: expected a number from -100000 to 100000, found number -100000.5"},
        LimitCase{"LayerTop", "/interaction/taps/layer", "31", "32",
                  "interaction.taps.layer: expected a whole number from 0 to 31, found number 32"},
        LimitCase{"LayerBottom", "/interaction/taps/layer", "0", "-1",
                  "interaction.taps.layer: expected a whole number from 0 to 31, found number -1"}),
    [](const auto& info) { return std::string(info.param.name); });

// Limits on length rather than on numbers. The 1000-entry price list passes although the shipped
// levels need only 99 prices, so a list may be longer than its rule asks, up to the general cap. A
// fixed list such as truckSpeeds has no such slack: four entries pass and five are refused. The
// refusal of an overlong text quotes just its first 40 characters followed by dots, so 1001
// letters do not flood the message.
INSTANTIATE_TEST_SUITE_P(
    Shapes, BalanceLimitTest,
    ::testing::Values(
        LimitCase{"EntriesPerList", "/factory/robotSpeedPrices", ListOf(1000, "500"), ListOf(1001, "500"),
                  "factory.robotSpeedPrices: expected a list of at most 1000 entries, found a list of 1001 entries"},
        LimitCase{"TextBytes", "/interaction/tutorial/hintTexts/0", "\"" + std::string(1000, 'a') + "\"",
                  "\"" + std::string(1001, 'a') + "\"",
                  "interaction.tutorial.hintTexts[0]: expected a string of at most 1000 bytes, found string \"" +
                      std::string(40, 'a') + "...\""},
        LimitCase{"FixedList", "/crusherYard/truckSpeeds", "[1, 1, 1, 1]", "[1, 1, 1, 1, 1]",
                  "crusherYard.truckSpeeds: expected a list of 4 entries, found array [1,1,1,1,1]"}),
    [](const auto& info) { return std::string(info.param.name); });

// What the builders need besides each number's range.
INSTANTIATE_TEST_SUITE_P(
    CrossChecks, BalanceLimitTest,
    ::testing::Values(
        LimitCase{"FewestCrushers", "/crusherYard/crusherCount", "1", "0",
                  "crusherYard.crusherCount: expected 1 to 6, found 0"},
        LimitCase{"MostCrushers", "/crusherYard/crusherCount", "6", "7",
                  "crusherYard.crusherCount: expected 1 to 6, found 7"},
        LimitCase{"CrusherPrices", "/crusherYard/crusherPrices", "[0, 1, 2, 3, 4, 5]", "[0, 1, 2, 3, 4]",
                  "crusherYard.crusherPrices: expected one price per crusher slot (6), found a list of 5"},
        LimitCase{"CrusherUpgradePrices", "/crusherYard/maxSpeedLevel", "20", "21",
                  "crusherYard.crusherUpgradePrices: expected maxSpeedLevel + 1 entries (22), found a list of 21"},
        LimitCase{"CrusherLevels", "/crusherYard/maxCrusherLevel", "1", "0",
                  "crusherYard.maxCrusherLevel: expected 1 or more, found 0"},
        LimitCase{"RequiredCount", "/crusherYard/requiredCount", "1", "0",
                  "crusherYard.requiredCount: expected 1 or more, found 0"},
        LimitCase{"PressedTemplates", "/crusherYard/pressedTemplateCount", "1", "0",
                  "crusherYard.pressedTemplateCount: expected 1 or more, found 0"},
        LimitCase{"FewestTruckSlots", "/crusherYard/truckSlots", "1", "0",
                  "crusherYard.truckSlots: expected 1 to 32, found 0"},
        LimitCase{"MostTruckSlots", "/crusherYard/truckSlots", "32", "33",
                  "crusherYard.truckSlots: expected 1 to 32, found 33"},
        LimitCase{"CoinsRequired", "/core/coinsRequired", "1", "0", "core.coinsRequired: expected 1 or more, found 0"},
        LimitCase{"AddRobotLevels", "/factory/addRobotMaxLevel", "7", "8",
                  "factory.vehicleWeldBonus needs 9 entries (add-robot levels 0..8), has 8"},
        LimitCase{"AddRobotPrices", "/factory/addRobotPrices", ListOf(8, "1000"), ListOf(7, "1000"),
                  "factory.addRobotPrices needs 8 entries, has 7"},
        LimitCase{"RobotSpeedLevels", "/factory/robotSpeedMaxLevel", "2", "1",
                  "factory.robotSpeedMaxLevel must be at least 2"},
        LimitCase{"RobotSpeedPrices", "/factory/robotSpeedPrices", ListOf(99, "500"), ListOf(98, "500"),
                  "factory.robotSpeedPrices needs 99 entries, has 98"},
        LimitCase{"FactoryScrap", "/factory/minScrapToCount", "1", "0", "factory.minScrapToCount must be at least 1"},
        LimitCase{"Spots", "/factory/spotStartKinds", "[0, 0, -1, -1, -1]", "[0, 0, -1, -1]",
                  "factory.spotStartKinds needs at least 5 spots, has 4"},
        LimitCase{"TopSpotKind", "/factory/spotStartKinds/1", "3", "4",
                  "factory.spotStartKinds holds 4; kinds run from -1 (empty) to 3"},
        LimitCase{"FirstSpotHoldsARobot", "/factory/spotStartKinds/0", "3", "-1",
                  "factory.spotStartKinds[0] must hold a robot: vehicles arrive at the first spot"},
        LimitCase{"WaitPerKind", "/factory/armsRotationWaitByKind", "[1, 1, 1, 1]", "[1, 1, 1]",
                  "factory.armsRotationWaitByKind and weldTimeByKind need one entry per robot kind (4)"},
        LimitCase{"WeldPerKind", "/factory/weldTimeByKind", "[1, 1, 1, 1]", "[1, 1, 1, 1, 1]",
                  "factory.armsRotationWaitByKind and weldTimeByKind need one entry per robot kind (4)"},
        LimitCase{"ArmJoints", "/factory/armJoints", "4", "3",
                  "factory.armJoints must be at least 4 (joints 2 and 3 keep a rest pose)"},
        LimitCase{"VehicleParts", "/factory/vehicleModels/0/leftParts", "1", "0",
                  "factory.vehicle model \"Sedan\" needs at least one part on each side"},
        LimitCase{"VehicleRightParts", "/factory/vehicleModels/2/rightParts", "1", "0",
                  "factory.vehicle model \"Van\" needs at least one part on each side"},
        LimitCase{"QueueModel", "/factory/queueModels/2", "2", "3",
                  "factory.queueModels holds model 3; models run from 0 to 2"},
        LimitCase{"QueueModels", "/factory/queueModels", "[0]", "[]",
                  "factory.queueModels is empty: the line needs a waiting vehicle"},
        LimitCase{"ForcedModel", "/factory/forceIndexToUnlock", "2", "3",
                  "factory.forceIndexToUnlock is 3; it must be -1 or a model index"},
        LimitCase{"VehicleColours", "/factory/vehicleColors", "[[1, 1, 1, 1]]", "[]",
                  "factory.vehicleColors is empty"},
        LimitCase{"Chimneys", "/production/powerHouse/maxChimneyLevel", "1", "0",
                  "production.powerHouse: maxChimneyLevel must be 1 or more"},
        LimitCase{"ChimneyPrices", "/production/powerHouse/coinsToUnlockChimney", "[1, 2, 3, 4]", "[1, 2, 3]",
                  "production.powerHouse: coinsToUnlockChimney has 3 entries; it needs one per chimney level (4)"},
        LimitCase{"PowerSpeedPrices", "/production/powerHouse/maxSpeedLevel", "10", "11",
                  "production.powerHouse: coinsToUpgradeSpeed has 11 entries; it needs maxSpeedLevel + 1 (12)"},
        LimitCase{"PowerSpeedLevels", "/production/powerHouse/maxSpeedLevel", "1", "0",
                  "production.powerHouse: maxSpeedLevel must be 1 or more"},
        LimitCase{"PowerScrap", "/production/powerHouse/minScrapToCount", "1", "0",
                  "production.powerHouse: minScrapToCount must be 1 or more"},
        LimitCase{"Orbs", "/production/powerHouse/orbsPerLine", "1", "0",
                  "production.powerHouse: powerLineCount and angrySignCount must not be negative, orbsPerLine must "
                  "be 1 or more"},
        LimitCase{"ShipQueue", "/production/shipDock/queueLength", "1", "0",
                  "production.shipDock: queueLength must be 1 or more"},
        LimitCase{"ShipModels", "/production/shipDock/modelCount", "1", "0",
                  "production.shipDock: modelCount must be 1 or more"},
        LimitCase{"ShipScrap", "/production/shipDock/minScrapToCount", "1", "0",
                  "production.shipDock: minScrapToCount must be 1 or more"},
        LimitCase{"PlaneCraneLevels", "/production/planeHangar/craneLevelPrices", "[1]", "[]",
                  "production.planeHangar: craneLevelPrices needs one price per crane level (at least one)"},
        LimitCase{"PlaneSpeedLevels", "/production/planeHangar/speedLevelPrices", "[1]", "[]",
                  "production.planeHangar: speedLevelPrices needs one price per speed level (at least one)"},
        LimitCase{"PlaneBonus", "/production/planeHangar/developmentBonus", "[1, 2, 3, 4, 5]", "[1, 2, 3, 4]",
                  "production.planeHangar: developmentBonus has 4 entries; it needs one per crane level (5)"},
        LimitCase{"PitchLow", "/interaction/camera/cameraPitch", "0.5", "0",
                  "interaction.camera.cameraPitch must lie in 0..90 degrees (exclusive), found 0.000000"},
        LimitCase{"PitchHigh", "/interaction/camera/cameraPitch", "89.5", "90",
                  "interaction.camera.cameraPitch must lie in 0..90 degrees (exclusive), found 90.000000"},
        LimitCase{"FieldOfViewLow", "/interaction/camera/fieldOfView", "24", "23.5",
                  "interaction.camera.fieldOfView must lie in minFieldOfView..maxFieldOfView, found 23.500000"},
        LimitCase{"FieldOfViewHigh", "/interaction/camera/fieldOfView", "104", "104.5",
                  "interaction.camera.fieldOfView must lie in minFieldOfView..maxFieldOfView, found 104.500000"},
        LimitCase{"ZoomRangeLow", "/interaction/camera/minFieldOfView", "10", "9.5",
                  "interaction.camera.minFieldOfView and maxFieldOfView must rise within 10..120 degrees, found "
                  "9.500000..104.000000"},
        LimitCase{"ZoomRangeHigh", "/interaction/camera/maxFieldOfView", "120", "120.5",
                  "interaction.camera.minFieldOfView and maxFieldOfView must rise within 10..120 degrees, found "
                  "24.000000..120.500000"},
        LimitCase{"RigHeight", "/interaction/camera/rigHeight", "0.5", "0",
                  "interaction.camera.rigHeight must be above 0, found 0.000000"},
        LimitCase{"HintText", "/interaction/tutorial/hintTexts/2", "\"x\"", "\"\"",
                  "interaction.tutorial.hintTexts[2] must not be empty"}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

// The structs' own checks also guard balances made in code (tests, tools), before the file's
// ranges: the tap layer's two ends.
TEST(BalanceStructTest, TheTapLayerRunsFromZeroToThirtyOne) {
  // The rest of the struct keeps its defaults, so an empty answer also shows that a default
  // InteractionBalance has no problem of its own.
  for (const int layer : {0, 31}) {
    InteractionBalance b;
    b.taps.layer = layer;
    EXPECT_EQ(b.Problem(), "") << layer;
  }
  for (const int layer : {-1, 32}) {
    InteractionBalance b;
    b.taps.layer = layer;
    // The wording differs from the LayerTop and LayerBottom rows above. Here Problem is asked
    // directly, so the path has no leading "interaction."; in a file the range check answers
    // first, with its own text.
    EXPECT_EQ(b.Problem(), "taps.layer must lie in 0..31, found " + std::to_string(layer));
  }
}

/// The shipped file with `extra` added as one more top-level field.
std::string WithExtraField(const std::string& extra) {
  std::string text = ShippedText();
  // The first brace opens the top-level object, and the new field goes right behind it. The
  // trailing comma is valid because the shipped object has further fields after it. No line break
  // is added, so the field sits on the same line as that brace, which the nesting test relies on.
  const size_t open = text.find('{');
  return text.insert(open + 1, "\"unusedByTheGame\": " + extra + ",");
}

// The last check here puts 40 square brackets, an escaped quote and 40 braces inside one string. A
// depth count that ignored strings would refuse it at the brackets, and one that took the escaped
// quote for the end of the string would refuse it at the braces.
TEST(BalanceShapeTest, NestingSixteenDeepIsReadAndSeventeenIsRefused) {
  // The top object is the first level; the extra field adds the rest.
  GameBalance b;
  // Fifteen lists inside the top object make sixteen levels, the deepest that is read. The field's
  // unknown name is no obstacle to reading the file.
  EXPECT_EQ(ParseBalance(WithExtraField(std::string(15, '[') + std::string(15, ']')), "b.json", b), "");
  EXPECT_EQ(ParseBalance(WithExtraField(std::string(16, '[') + std::string(16, ']')), "b.json", b),
            "b.json: nested deeper than 16 lists and objects (at line 1)");
  // Brackets inside a string are text, not nesting.
  EXPECT_EQ(
      ParseBalance(WithExtraField("\"" + std::string(40, '[') + "\\\"" + std::string(40, '{') + "\""), "b.json", b),
      "");
}

TEST(BalanceShapeTest, FileOfTheLimitIsReadAndOneByteMoreIsRefused) {
  const std::string shipped = ShippedText();
  // 1 << 20 is 1048576 bytes, the figure in the message below.
  const size_t limit = 1 << 20;
  // The paddings below subtract the shipped size from the limit as unsigned numbers. With a larger
  // file the difference would wrap round to a huge count, so the test has to stop here.
  ASSERT_LT(shipped.size(), limit);
  GameBalance b;
  // Spaces after the closing brace are plain JSON whitespace: they bring the file to exactly
  // 1048576 bytes without changing what it says.
  EXPECT_EQ(ParseBalance(shipped + std::string(limit - shipped.size(), ' '), "b.json", b), "");
  // A single further space is the only difference from the accepted text, so the refusal can come
  // from nothing but the size.
  EXPECT_EQ(ParseBalance(shipped + std::string(limit + 1 - shipped.size(), ' '), "b.json", b),
            "b.json: is 1048577 bytes; a balance file is at most 1048576");
}

TEST(BalanceShapeTest, ValuesAtTheEdgeAreReadAsWritten) {
  // Accepted is not enough: the edge value itself must arrive in the struct.
  GameBalance b;
  // The parse is asserted, not just expected, since comparing a field after a refused file would
  // say nothing about how the edge is read.
  ASSERT_EQ(ParseBalance(Edited("/core/startingCoins", "2000000000"), "b.json", b), "");
  // Two billion is still below 2147483647, the top of a signed 32-bit integer, so the price limit
  // fits in one.
  EXPECT_EQ(b.core.startingCoins, 2000000000);
  ASSERT_EQ(ParseBalance(Edited("/crusherYard/truckSlots", "1"), "b.json", b), "");
  EXPECT_EQ(b.crusherYard.truckSlots, 1);
  // Meets every rule on this list at once: five spots, kinds from -1 to 3, and a robot at the
  // first spot. The five values all differ, so a swapped, dropped or clamped entry would show in
  // the comparison.
  ASSERT_EQ(ParseBalance(Edited("/factory/spotStartKinds", "[3, 2, 1, 0, -1]"), "b.json", b), "");
  EXPECT_EQ(b.factory.spotStartKinds, (std::vector<int>{3, 2, 1, 0, -1}));
  ASSERT_EQ(ParseBalance(Edited("/crusherYard/crusherSpeed", "10000"), "b.json", b), "");
  // A float holds 10000 exactly, so reading the edge costs no precision.
  EXPECT_FLOAT_EQ(b.crusherYard.crusherSpeed, 10000.0f);
  ASSERT_EQ(
      ParseBalance(Edited("/interaction/tutorial/hintTexts/0", "\"" + std::string(1000, 'h') + "\""), "b.json", b), "");
  // Compares all 1000 bytes. The shortening to 40 characters belongs to the refusal message and
  // must not touch a text that is accepted.
  EXPECT_EQ(b.interaction.tutorial.hintTexts[0], std::string(1000, 'h'));
}

}  // namespace
}  // namespace fy
