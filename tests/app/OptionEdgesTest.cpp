/*
 * Runs the command line once per table row and checks how it refuses. Each row pairs an argument
 * string with text the refusal must contain, and one parameterized test body serves both tables,
 * the first for sim and play, the second for report. The body fills in a temporary folder, runs
 * the command, then wants exit status 2, the expected text and a single line of output. A closing
 * test of its own covers how odd bytes in a refused argument are printed.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/RunCommand.h"
#include "support/TempDir.h"

namespace {

using fy::testing::Forgeyard;
using fy::testing::RunResult;
using fy::testing::TempDir;

// Options are read in order and the first refusal is the one reported: a value at its limit
// followed by an unknown option shows it was taken, because the refusal names the option
// after it; one past its limit names the option itself.
struct EdgeCase {
  // The arguments as a shell reads them, so '' passes an empty value. Each {dir} is replaced by
  // the test's temporary folder before the run.
  const char* args;
  // A part of the refusal that tells the cases apart, not the whole line.
  const char* mentions;
};

class OptionEdgeTest : public ::testing::TestWithParam<EdgeCase> {};

// Rows whose limit value is accepted still expect status 2, since the unknown option behind it is
// refused. The status alone therefore can't tell the two outcomes apart; the text looked for does.
TEST_P(OptionEdgeTest, RefusesOnePastEachLimitAndTakesTheLimit) {
  const EdgeCase c = GetParam();
  // Every path a run could write points into a folder of the test's own: a fault that took
  // a refused option for a good one must not write into a shared place.
  const TempDir dir;
  std::string args = c.args;
  // The search restarts at the front after each replacement, so a row may hold {dir} more than
  // once. It ends because the folder's path doesn't itself contain {dir}; the 5 is the length of
  // that marker.
  for (size_t at = args.find("{dir}"); at != std::string::npos; at = args.find("{dir}"))
    args.replace(at, 5, dir.path());
  const RunResult r = Forgeyard(args);
  EXPECT_EQ(r.status, 2) << args << "\n" << r.out;
  EXPECT_NE(r.out.find(c.mentions), std::string::npos) << args << "\n" << r.out;
  // One newline means one message: usage text or a second refusal after the first would raise the
  // count.
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << args << "\n" << r.out;
}

// Expected where the option before --next was accepted, so that reading got as far as --next.
constexpr const char* kTaken = "unknown option '--next'";

// Most limits come as a pair: 999999999 frames pass and 1000000000 are refused; window sides run
// from 100 to 16384, each side tested on its own. A seed of nineteen nines passes, while the
// twenty-digit 12345678901234567890 is refused although it would fit an unsigned 64-bit integer.
// Rows without --next test options that don't go together, or a last option whose value is absent.
INSTANTIATE_TEST_SUITE_P(
    Game, OptionEdgeTest,
    ::testing::Values(
        EdgeCase{"sim --seconds 604800 --next", kTaken}, EdgeCase{"sim --seconds 604800.01 --next", "--seconds wants"},
        EdgeCase{"sim --seconds 0.001 --next", kTaken}, EdgeCase{"sim --seconds 1x --next", "got '1x'"},
        EdgeCase{"play --frames 1 --next", kTaken}, EdgeCase{"play --frames 999999999 --next", kTaken},
        EdgeCase{"play --frames 1000000000 --next", "--frames wants"}, EdgeCase{"play --frames -1 --next", "--frames"},
        EdgeCase{"play --window 100x100 --next", kTaken}, EdgeCase{"play --window 16384x16384 --next", kTaken},
        EdgeCase{"play --window 99x100 --next", "--window wants"},
        EdgeCase{"play --window 100x99 --next", "--window wants"},
        EdgeCase{"play --window 16385x100 --next", "--window wants"},
        EdgeCase{"play --window 100x16385 --next", "--window wants"},
        EdgeCase{"play --window 0800x0800 --next", kTaken}, EdgeCase{"play --window 100x --next", "--window wants"},
        EdgeCase{"sim --seed 9999999999999999999 --next", kTaken},
        EdgeCase{"sim --seed 12345678901234567890 --next", "--seed wants"},
        EdgeCase{"sim --seed -1 --next", "--seed wants"}, EdgeCase{"sim --seed 0 --next", kTaken},
        EdgeCase{"sim --save '' --next", "--save wants a file path"},
        EdgeCase{"sim --balance '' --next", "--balance wants a file path"},
        EdgeCase{"sim --script '' --next", "--script wants a file path"},
        EdgeCase{"sim --events '' --next", "--events wants a file path"},
        EdgeCase{"play --screenshot '' --next", "--screenshot wants a file path"},
        EdgeCase{"play --tour '' --next", "--tour wants a folder"},
        EdgeCase{"play --events e.jsonl --next", "--events is for sim"},
        EdgeCase{"sim --tour t --next", "--tour is for play"},
        EdgeCase{"play --list-targets --next", "--list-targets is for sim"},
        EdgeCase{"play --lean --next", "--lean is for sim"},
        EdgeCase{"play --continue --next", "--continue is for sim"}, EdgeCase{"play --verbose --next", kTaken},
        EdgeCase{"sim --player cheapest:apm=0 --next", "--player: "}, EdgeCase{"sim --player cheapest --next", kTaken},
        EdgeCase{"sim --scene main --player cheapest --next", kTaken},
        EdgeCase{"sim --scene fight --player cheapest", "--player is for the main scene"},
        EdgeCase{"sim --scene trash --script x.sim", "--script is for the main scene"},
        EdgeCase{"sim --lean", "give --json too"},
        EdgeCase{"sim --scene fries --json --lean", "--lean is for the main"},
        EdgeCase{"sim --save", "option --save needs a value"},
        EdgeCase{"play --window", "option --window needs a value"}));

// In the limit rows --next carries a value, 1. Rows that expect a refusal mostly end in
// --emit-jobs {dir}/jobs, so an option wrongly accepted would write its output into the temporary
// folder. The row testing an empty --emit-jobs gives --out there instead, with one seed and one
// second to keep a mistaken run small.
INSTANTIATE_TEST_SUITE_P(
    Report, OptionEdgeTest,
    ::testing::Values(
        EdgeCase{"report --seeds 100000 --next 1", "unknown option '--next'"},
        EdgeCase{"report --seeds 100001 --emit-jobs {dir}/jobs", "--seeds wants a whole number from 1, got '100001'"},
        EdgeCase{"report --seeds 1 --next 1", "unknown option '--next'"},
        EdgeCase{"report --seeds 2x --emit-jobs {dir}/jobs", "--seeds wants"},
        EdgeCase{"report --seeds '' --emit-jobs {dir}/jobs", "--seeds wants"},
        EdgeCase{"report --jobs 4096 --next 1", "unknown option '--next'"},
        EdgeCase{"report --jobs 4097 --emit-jobs {dir}/jobs", "--jobs wants a whole number from 1, got '4097'"},
        EdgeCase{"report --jobs 0 --emit-jobs {dir}/jobs", "--jobs wants"},
        EdgeCase{"report --seconds 604800 --next 1", "unknown option '--next'"},
        EdgeCase{"report --seconds 604801 --emit-jobs {dir}/jobs", "--seconds wants game seconds above 0"},
        EdgeCase{"report --seconds 0 --emit-jobs {dir}/jobs", "--seconds wants"},
        EdgeCase{"report --seconds 5s --emit-jobs {dir}/jobs", "got '5s'"},
        EdgeCase{"report --player cheapest:apm=0 --emit-jobs {dir}/jobs", "--player: "},
        EdgeCase{"report --out '' --emit-jobs {dir}/jobs", "--out wants a folder"},
        EdgeCase{"report --emit-jobs '' --out {dir}/out --seeds 1 --seconds 1 --player tutorial",
                 "--emit-jobs wants a file path"},
        EdgeCase{"report --merge {dir} --emit-jobs {dir}/jobs", "--merge and --emit-jobs do not go together"},
        EdgeCase{"report --merge {dir} --vary a.b=1x..2x", "--vary makes runs; --merge only reads them"},
        EdgeCase{"report --replace --add --emit-jobs {dir}/jobs", "do not go together"},
        EdgeCase{"report --seeds", "option --seeds needs a value"}));

}  // namespace

namespace {

// The shell's printf turns the octal escapes into bytes: 037 is 0x1F, 177 is 0x7F, and 303 251 are
// C3 A9, the UTF-8 form of the accented e. The -- before the format keeps printf from reading --x
// as its own option, and the outer double quotes keep the space inside one argument.
TEST(OptionMessageTest, ControlBytesInARefusedArgumentAreShownEscapedAndTheRestKept) {
  // An unknown option holding a unit separator, a DEL, a space and an e with an accent.
  const RunResult r = Forgeyard("sim \"$(printf -- '--x\\037\\177 \\303\\251')\"");
  EXPECT_EQ(r.status, 2) << r.out;
  // The doubled backslashes look for the visible text \x1F and \x7F, while \xC3\xA9 stands for the
  // two raw bytes, which must come through unchanged.
  EXPECT_NE(r.out.find("unknown option '--x\\x1F\\x7F \xC3\xA9'"), std::string::npos) << r.out;
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
}

}  // namespace
