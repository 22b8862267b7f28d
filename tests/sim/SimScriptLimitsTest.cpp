/*
 * Feeds short scripts to the parser and compares the returned message exactly, with an empty one
 * meaning the script was read. A table of times and a table of actions go through the same
 * parameterised test, which also compares the last action's time when the script is read. A
 * separate test then looks at the fields stored for each kind of action. No world is involved, so
 * the paths in the scripts need not exist.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/SimScript.h"

// The headless run's script: every limit at its edge (read) and past it (refused with the
// line and what was wrong).

namespace fy {
namespace {

// The texts are std::string because some messages are joined from a shared prefix at run time, and
// a plain pointer into such a temporary would dangle. Refused cases leave `at` out, as it is not
// looked at for them.
struct ScriptCase {
  const char* name;
  std::string text;
  std::string error;  // "" when the script is read
  double at = 0;      // the last action's time, when read
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ScriptCase. Without it, failures would show the struct's raw bytes.
void PrintTo(const ScriptCase& c, std::ostream* os) { *os << c.name; }

class ScriptLimitTest : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(ScriptLimitTest, IsReadAtTheEdgeAndRefusedPastIt) {
  const ScriptCase& c = GetParam();
  std::vector<ScriptAction> actions;
  EXPECT_EQ(ParseScript(c.text, "s.sim", actions), c.error);
  if (c.error.empty()) {
    // Fatal, because back() on an empty vector is undefined.
    ASSERT_FALSE(actions.empty());
    EXPECT_DOUBLE_EQ(actions.back().at, c.at);
  }
}

// Ends with an open quote: each case adds the refused word and the closing quote, as in
// kTimeWanted + "-1'".
const std::string kTimeWanted = "expected a time in seconds of 0 or more (plain decimal, at most 604800), found '";

INSTANTIATE_TEST_SUITE_P(
    Times, ScriptLimitTest,
    ::testing::Values(ScriptCase{"Zero", "at 0 tap A\n", "", 0}, ScriptCase{"Latest", "at 604800 tap A\n", "", 604800},
                      ScriptCase{"PastTheLatest", "at 604800.5 tap A\n", "s.sim:1: " + kTimeWanted + "604800.5'"},
                      ScriptCase{"TwentyCharacters", "at 000000000000000002.5 tap A\n", "", 2.5},
                      ScriptCase{"TwentyOneCharacters", "at 0000000000000000002.5 tap A\n",
                                 "s.sim:1: " + kTimeWanted + "0000000000000000002.5'"},
                      ScriptCase{"Negative", "at -1 tap A\n", "s.sim:1: " + kTimeWanted + "-1'"},
                      ScriptCase{"Exponent", "at 1e3 tap A\n", "s.sim:1: " + kTimeWanted + "1e3'"},
                      ScriptCase{"TwoDots", "at 1.2.3 tap A\n", "s.sim:1: " + kTimeWanted + "1.2.3'"},
                      ScriptCase{"OnlyADot", "at . tap A\n", "s.sim:1: " + kTimeWanted + ".'"},
                      ScriptCase{"Infinity", "at inf tap A\n", "s.sim:1: " + kTimeWanted + "inf'"},
                      ScriptCase{"SameTimeTwice", "at 5 tap A\nat 5 tap B\n", "", 5},
                      ScriptCase{"GoingBack", "at 5 tap A\n# a comment\nat 4.5 tap B\n",
                                 "s.sim:3: time 4.5 is before the line above it"}),
    [](const auto& info) { return std::string(info.param.name); });

// Open-ended in the same way as kTimeWanted.
const std::string kHoldWanted = "hold wants seconds above 0 and at most 60, found '";

// The trailing number is the action's time, not the length of the hold, so LongestHold expects 1
// and not 60. Zero seconds is refused while 0.1 is read, and a swipe may reach 4000 in either
// direction.
INSTANTIATE_TEST_SUITE_P(
    Actions, ScriptLimitTest,
    ::testing::Values(ScriptCase{"LongestHold", "at 1 hold A 60\n", "", 1},
                      ScriptCase{"PastTheLongestHold", "at 1 hold A 60.5\n", "s.sim:1: " + kHoldWanted + "60.5'"},
                      ScriptCase{"ShortHold", "at 1 hold A 0.1\n", "", 1},
                      ScriptCase{"NoHold", "at 1 hold A 0\n", "s.sim:1: " + kHoldWanted + "0'"},
                      ScriptCase{"HoldWithoutSeconds", "at 1 hold A\n",
                                 "s.sim:1: hold wants an object path and seconds"},
                      ScriptCase{"WidestSwipe", "at 1 swipe -4000 4000\n", "", 1},
                      ScriptCase{"PastTheWidestSwipe", "at 1 swipe 4000.5 0\n",
                                 "s.sim:1: swipe wants a drag in pixels, e.g. 'swipe -300 0'"},
                      ScriptCase{"SwipeNotANumber", "at 1 swipe 1 nan\n",
                                 "s.sim:1: swipe wants a drag in pixels, e.g. 'swipe -300 0'"},
                      ScriptCase{"KeySpace", "at 1 key space\n", "", 1}, ScriptCase{"KeyR", "at 2 key r\n", "", 2},
                      ScriptCase{"OtherKey", "at 1 key x\n", "s.sim:1: key wants 'space' or 'r'"},
                      ScriptCase{"TapTwoPaths", "at 1 tap A B\n",
                                 "s.sim:1: tap wants one object path, e.g. 'tap CarFactory/Building'"},
                      ScriptCase{"PressNoPath", "at 1 press\n",
                                 "s.sim:1: press wants one object path, e.g. 'press CarFactory/Building'"},
                      ScriptCase{"NoAction", "at 1\n", "s.sim:1: expected 'at <seconds> <action>'"},
                      ScriptCase{"NotAt", "when 1 tap A\n", "s.sim:1: expected 'at <seconds> <action>', found 'when'"},
                      ScriptCase{"UnknownAction", "at 1 jump A\n",
                                 "s.sim:1: unknown action 'jump' (tap, press, key, hold or swipe)"}),
    [](const auto& info) { return std::string(info.param.name); });

// Covers one action of each kind, and checks that a trailing note does not end up in the target.
TEST(ScriptReadTest, EachActionKeepsWhatItSaid) {
  std::vector<ScriptAction> a;
  ASSERT_EQ(ParseScript("at 1 tap A/B # the first\n\nat 2 press C\nat 3 key r\nat 4 hold D 2.5\nat 5 swipe -170 20\n",
                        "s.sim", a),
            "");
  // Fatal, because the checks below index up to a[4].
  ASSERT_EQ(a.size(), 5u);
  EXPECT_EQ(a[0].kind, ScriptAction::Kind::Tap);
  EXPECT_EQ(a[0].target, "A/B");
  EXPECT_EQ(a[0].line, 1);
  EXPECT_EQ(a[1].kind, ScriptAction::Kind::Press);
  EXPECT_EQ(a[1].target, "C");
  EXPECT_EQ(a[1].line, 3);
  EXPECT_EQ(a[2].kind, ScriptAction::Kind::Key);
  EXPECT_EQ(a[2].key, "r");
  EXPECT_EQ(a[3].kind, ScriptAction::Kind::Hold);
  EXPECT_DOUBLE_EQ(a[3].holdSeconds, 2.5);
  EXPECT_EQ(a[4].kind, ScriptAction::Kind::Swipe);
  // The drag keeps its sign and the order written, x before y.
  EXPECT_FLOAT_EQ(a[4].drag.x, -170);
  EXPECT_FLOAT_EQ(a[4].drag.y, 20);
}

}  // namespace
}  // namespace fy
