/*
 * Drives the program's report, sim and play commands from outside and checks their exit statuses,
 * printed messages and written files, then tests the statistics, naming and sweep functions behind
 * them directly in this process. The command tests share a fixture that gives each test its own
 * folder. A run's JSON result goes from sim or report into that folder, on through a merge where
 * one is tested, and back through the JSON parser for the checks. The direct tests at the end need
 * no game scenes: they feed hand-made runs and short number lists whose right answers can be
 * worked out by hand.
 */
#include <gtest/gtest.h>
#include <stb_image.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "report/BalanceSweep.h"
#include "report/ReportData.h"
#include "support/RunCommand.h"

namespace fy {
namespace {

namespace fs = std::filesystem;

using testing::Forgeyard;
using testing::RunResult;

// A tool the report's checks need, its output and errors together.
RunResult Shell(const std::string& cmd) { return testing::RunCommand(cmd + " 2>&1"); }

// Binary mode keeps the bytes as written. A file that cannot be opened reads as an empty string,
// which the JSON parser then rejects with an exception, so a missing result still fails the test
// that wanted it.
std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

/// A fresh folder of the test's own, removed afterwards.
class ReportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The skip returns from SetUp before dir is set. The test body does not run then, but TearDown
    // still does, with an empty path.
    if (FY_ENGINE_ONLY) GTEST_SKIP() << "needs the game scenes";
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The test's name and the process id together keep tests that run at the same time in separate
    // processes out of each other's folders.
    dir = fs::temp_directory_path() / ("fy-report-" + std::string(info->name()) + "-" + std::to_string(::getpid()));
    // A failed test leaves its folder behind, and process ids come round again, so old contents
    // are cleared first.
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override {
    std::error_code ec;
    // After a failure the folder stays for inspection. The error_code overload keeps a failed
    // clean-up from throwing out of TearDown.
    if (!HasFailure()) fs::remove_all(dir, ec);
  }
  fs::path dir;
};

/// Median seconds of one milestone for one balance label and strategy, from runs.json rows.
double MedianOf(const nlohmann::json& rows, const std::string& balance, const std::string& strategy,
                const std::string& milestone, size_t* reached = nullptr) {
  std::vector<double> t;
  for (const auto& r : rows)
    if (r["balance"] == balance && r["strategy"] == strategy && r["milestone"] == milestone)
      t.push_back(r["seconds"].get<double>());
  // A run that never reached the milestone has no matching row here, so this count tells how many
  // runs the median rests on.
  if (reached) *reached = t.size();
  // Without a matching row the result is 0, which looks like a very early milestone. Callers that
  // compare medians must check the reached count as well.
  return Quantile(t, 0.5);
}

TEST_F(ReportTest, ADoubledPriceMovesItsMilestoneLaterAndThePageIsValid) {
  // The first robot speed level at twice its price.
  nlohmann::json balance = nlohmann::json::parse(Read(std::string(FY_DATA_DIR) + "/balance.json"));
  // Read and written back as an integer, so the doubled price keeps the number type of the one it
  // replaces.
  balance["factory"]["robotSpeedPrices"][0] = balance["factory"]["robotSpeedPrices"][0].get<int>() * 2;
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before the command below opens it.
  std::ofstream(dir / "doubled.json") << balance.dump(2);
  const fs::path out = dir / "out";
  // Two balance files, one player and two seeds make the 4 runs expected below. The first file is
  // labelled "shipped" in the results, the second takes its label "doubled" from its file name.
  const RunResult r =
      Forgeyard("report --seeds 2 --player cheapest --seconds 420 --jobs 2 --balance " + std::string(FY_DATA_DIR) +
                "/balance.json --balance " + (dir / "doubled.json").string() + " --out " + out.string());
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("4/4 runs"), std::string::npos) << r.out;

  const nlohmann::json runs = nlohmann::json::parse(Read(out / "runs.json"));
  ASSERT_EQ(runs["runs"].size(), 4u);
  for (const auto& run : runs["runs"]) {
    EXPECT_EQ(run["errorsLogged"], 0) << run.dump();
    EXPECT_EQ(run["badActions"], 0) << run.dump();
    // The run field is a file name relative to the runs folder beside runs.json.
    EXPECT_TRUE(fs::exists(out / "runs" / run["run"].get<std::string>())) << run.dump();
  }
  size_t shippedRuns = 0, doubledRuns = 0;
  const double shipped = MedianOf(runs["rows"], "shipped", "cheapest", "RobotLevel 2", &shippedRuns);
  const double doubled = MedianOf(runs["rows"], "doubled", "cheapest", "RobotLevel 2", &doubledRuns);
  std::printf("RobotLevel 2: median %.1f s at the shipped price, %.1f s at twice the price\n", shipped, doubled);
  // Both seeds must have reached the milestone under both prices. Otherwise the comparison below
  // could rest on one run, or on the 0 that stands for none.
  ASSERT_EQ(shippedRuns, 2u);
  ASSERT_EQ(doubledRuns, 2u);
  // The margin of 5 s asks for a clear delay, so a difference of a frame or two does not pass as
  // an effect of the price.
  EXPECT_GT(doubled, shipped + 5);

  // The CSV holds the same rows.
  const std::string csv = Read(out / "runs.csv");
  // Searching backwards from position 0 can only match at the start, so this checks that the file
  // begins with the header.
  EXPECT_EQ(csv.rfind("balance,strategy,seed,run,milestone,seconds\n", 0), 0u);
  // One newline for each row and one for the header, so the last row must end in a newline too.
  EXPECT_EQ(static_cast<size_t>(std::count(csv.begin(), csv.end(), '\n')), runs["rows"].size() + 1);

  // The page: XHTML, so libxml2's strict XML parser takes it without a complaint.
  const std::string page = (out / "index.html").string();
  const RunResult xml = Shell("xmllint --noout " + page);
  EXPECT_EQ(xml.status, 0) << xml.out.substr(0, 2000);
  // Shell joins the error stream to the output and --noout suppresses the document itself, so
  // warnings that leave the exit status at 0 are caught here.
  EXPECT_EQ(xml.out, "") << xml.out.substr(0, 2000);
  const std::string text = Read(page);
  EXPECT_NE(text.find("id=\"differences\""), std::string::npos);
  EXPECT_NE(text.find("class=\"later\""), std::string::npos);
  EXPECT_EQ(text.find("<script"), std::string::npos);
  EXPECT_EQ(text.find("http://"), text.find("http://www.w3.org/"));  // no outside resources
}

/// Pixels near a colour in a screenshot.
int PixelsNear(const unsigned char* rgb, int n, int r, int g, int b) {
  // The distance is the sum of the three channel differences and must stay below 30. Against
  // white, a pixel of 250, 250, 250 is 15 away and counts, while 245, 245, 245 is exactly 30 away
  // and does not. This leaves room for slight blending at the edges of lines. The pixels must be
  // packed as three bytes each.
  int count = 0;
  for (int k = 0; k < n; ++k) {
    const unsigned char* p = rgb + 3 * k;
    count += std::abs(p[0] - r) + std::abs(p[1] - g) + std::abs(p[2] - b) < 30;
  }
  return count;
}

// Checks the markup first, then what a browser makes of it. Two players are needed so that a
// second strategy colour appears in the charts.
TEST_F(ReportTest, ThePageRendersInHeadlessChromiumWithItsCharts) {
  const fs::path out = dir / "out";
  const RunResult r =
      Forgeyard("report --seeds 2 --player cheapest --player saver --seconds 180 --jobs 2 --out " + out.string());
  ASSERT_EQ(r.status, 0) << r.out;
  const std::string text = Read(out / "index.html");
  int charts = 0;
  // Resuming one character after the last match finds each opening svg tag once and ends when find
  // returns npos.
  for (size_t at = text.find("<svg"); at != std::string::npos; at = text.find("<svg", at + 1)) ++charts;
  EXPECT_GE(charts, 5);  // earnings, income, a level track or more, stalls of each strategy
  EXPECT_NE(text.find("class=\"median\""), std::string::npos);
  EXPECT_NE(text.find("class=\"band\""), std::string::npos);
  // Earnings come first, then the key figures; the level curves replace the box rows.
  EXPECT_LT(text.find("id=\"earnings\""), text.find("id=\"kpi\""));
  // A missing id gives npos, the largest size_t. A page without the key figures therefore fails
  // here, and one without the earnings fails the comparison above.
  EXPECT_LT(text.find("id=\"kpi\""), text.find("id=\"levels\""));
  EXPECT_NE(text.find("Crusher 1 level"), std::string::npos);  // friendly names
  EXPECT_EQ(text.find("CrusherLevel0"), std::string::npos);
  EXPECT_NE(text.find("class=\"stall\""), std::string::npos);

  // The browser gets a profile inside the test's folder, so it shares no state with another
  // session and is cleaned up with the rest. The timeout ends a browser that hangs, and success is
  // judged by the picture it leaves, not by its exit status.
  const fs::path shot = dir / "page.png";
  const RunResult c =
      Shell("timeout 120 chromium --headless --no-sandbox --disable-gpu --hide-scrollbars --user-data-dir=" +
            (dir / "chromium").string() + " --screenshot=" + shot.string() + " --window-size=1000,1400 file://" +
            (out / "index.html").string());
  ASSERT_TRUE(fs::exists(shot)) << "chromium wrote no screenshot (./dev installs Debian's chromium):\n" << c.out;
  int w = 0, h = 0, channels = 0;
  // The last argument asks for three channels whatever the PNG holds, which gives the packed
  // layout PixelsNear walks through. The variable channels receives the file's own count and is
  // not used for the layout.
  unsigned char* rgb = stbi_load(shot.c_str(), &w, &h, &channels, 3);
  ASSERT_NE(rgb, nullptr);
  const int n = w * h;
  const int white = PixelsNear(rgb, n, 255, 255, 255);
  // The first two strategy colours draw the coin lines, bands and boxes.
  const int blue = PixelsNear(rgb, n, 0x1f, 0x77, 0xb4), red = PixelsNear(rgb, n, 0xd6, 0x27, 0x28);
  // The buffer belongs to this test. It is released once the three counts are taken, since the
  // checks below use only the numbers.
  stbi_image_free(rgb);
  std::printf("screenshot %dx%d: %d non-white pixels, %d of the first strategy's colour, %d of the second's\n", w, h,
              n - white, blue, red);
  // More than a twentieth of the picture must be something other than white. At 1000 x 1400 pixels
  // that is more than 70,000.
  EXPECT_GT(n - white, n / 20) << "the page looks blank";
  EXPECT_GT(blue, 200);
  EXPECT_GT(red, 200);
}

// Follows the route for spreading runs over other machines or processes: write the jobs, let
// another tool run them, then merge what they printed.
TEST_F(ReportTest, EmittedJobsRunUnderGnuParallelAndMerge) {
  const fs::path jobs = dir / "jobs.txt", results = dir / "results", merged = dir / "merged";
  const RunResult e = Forgeyard("report --emit-jobs " + jobs.string() + " --seeds 2 --player saver --seconds 120");
  ASSERT_EQ(e.status, 0) << e.out;
  const std::string lines = Read(jobs);
  // One line for each run: one player times two seeds. The count is fatal because the later steps
  // rely on exactly these two jobs.
  ASSERT_EQ(std::count(lines.begin(), lines.end(), '\n'), 2) << lines;
  // With --results, parallel stores each job's output in a folder tree, and the merge below has to
  // find the run results inside that tree.
  const RunResult p = Shell("parallel --will-cite -j 2 --results " + results.string() + " < " + jobs.string());
  ASSERT_EQ(p.status, 0) << "GNU parallel (./dev installs Debian's parallel):\n" << p.out;
  const RunResult m = Forgeyard("report --merge " + results.string() + " --out " + merged.string());
  ASSERT_EQ(m.status, 0) << m.out;
  const nlohmann::json runs = nlohmann::json::parse(Read(merged / "runs.json"));
  ASSERT_EQ(runs["runs"].size(), 2u);
  // The jobs may finish in either order, so the merged list has to be put in seed order.
  EXPECT_EQ(runs["runs"][0]["seed"], 1);
  EXPECT_EQ(runs["runs"][1]["seed"], 2);
  EXPECT_TRUE(fs::exists(merged / "index.html"));
  EXPECT_TRUE(fs::exists(merged / "runs" / "shipped-saver-s1.json"));

  // A job's result is the same run as a local one: the same seed plays the same game.
  const RunResult local = Forgeyard("sim --seed 2 --seconds 120 --player saver --json --lean");
  ASSERT_EQ(local.status, 0);
  const nlohmann::json a = nlohmann::json::parse(Read(merged / "runs" / "shipped-saver-s2.json"));
  // Text may come before the JSON, so the output is cut at the first brace. If there is none,
  // substr throws and the test fails.
  const nlohmann::json b = nlohmann::json::parse(local.out.substr(local.out.find('{')));
  EXPECT_EQ(a["player"]["actionCount"], b["player"]["actionCount"]);
  EXPECT_EQ(a["player"]["samples"], b["player"]["samples"]);
  EXPECT_EQ(a["purchases"], b["purchases"]);
  // A report's run is lean: no timeline, texts or action list.
  EXPECT_FALSE(a.contains("timeline"));
  EXPECT_FALSE(a["player"].contains("actions"));
}

TEST_F(ReportTest, AJobLineQuotesWhatTheShellWouldSplitOrExpand) {
  // A balance file whose name holds a space, a quote and a dollar sign.
  const fs::path balance = dir / "it's $HOME a.json";
  fs::copy_file(std::string(FY_DATA_DIR) + "/balance.json", balance);
  const fs::path jobs = dir / "jobs.txt";
  // The name is quoted by hand for the shell that runs this first command. The opening quote is
  // here, the closing one is added where the command is put together.
  std::string quoted = "'";
  // Nothing can be escaped inside single quotes, so a quote in the name closes the string, adds an
  // escaped quote and opens it again: it's becomes 'it'\''s. The other characters, the dollar sign
  // and spaces among them, are literal there.
  for (char c : balance.string()) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  const RunResult e = Forgeyard("report --emit-jobs " + jobs.string() + " --seeds 1 --player tutorial --seconds 5 " +
                                "--balance " + quoted + "'");
  ASSERT_EQ(e.status, 0) << e.out;
  std::string line = Read(jobs);
  ASSERT_FALSE(line.empty());
  // Without this the redirection added below would stand on a line of its own, and the job's
  // output would not reach out.json.
  line.pop_back();  // the newline
  std::ofstream(dir / "job.sh") << line << " > " << (dir / "out.json").string() << "\n";
  const RunResult run = Shell("sh " + (dir / "job.sh").string());
  ASSERT_EQ(run.status, 0) << line << "\n" << run.out;
  const nlohmann::json result = nlohmann::json::parse(Read(dir / "out.json"));
  // The path comes back exactly as it was named, so the emitted line kept the spaces together,
  // left $HOME unexpanded and preserved the quote.
  EXPECT_EQ(result["player"]["balance"], balance.string()) << line;
}

TEST_F(ReportTest, SameSeedSameRunOtherSeedsDiffer) {
  const auto run = [](int seed) {
    const RunResult r = Forgeyard("sim --seed " + std::to_string(seed) + " --seconds 300 --player payback --json");
    // The lambda returns a value, and a fatal ASSERT needs a void function, so a bad status is
    // only recorded here.
    EXPECT_EQ(r.status, 0) << r.out;
    return nlohmann::json::parse(r.out.substr(r.out.find('{')));
  };
  const nlohmann::json one = run(1), again = run(1), two = run(2);
  // The whole documents are compared, so a field that changed from one process to the next, such
  // as a clock time, would break this.
  EXPECT_EQ(one, again);
  EXPECT_NE(one["player"]["actions"], two["player"]["actions"]);
  EXPECT_NE(one["timeline"], two["timeline"]);
}

TEST_F(ReportTest, BadArgumentsAndBadResultsAreNamed) {
  struct {
    std::string args;
    int status;
    const char* mentions;
  } cases[] = {
      {"report --seeds 0", 2, "--seeds"},
      {"report --player nobody", 2, "unknown player 'nobody'"},
      // Missing paths inside the test's own folder: a fault that read --merge as another
      // option must not write a file where other tests expect nothing.
      {"report --balance " + (dir / "missing.json").string(), 2, "no such file"},
      {"report --merge " + (dir / "missing").string(), 2, "no such folder"},
      {"report --merge " + dir.string(), 2, "no run results"},
      {"report --bogus 1", 2, "unknown option '--bogus'"},
      {"sim --player nobody", 2, "unknown player"},
      {"play --player cheapest", 2, "--player is for sim"},
      {"sim --scene fries --player cheapest", 2, "for the main scene"},
  };
  // The cases run before a result is written into the folder, so the one that merges dir itself
  // meets an empty folder and gets "no run results".
  for (const auto& c : cases) {
    const RunResult r = Forgeyard(c.args);
    EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.out;
    EXPECT_NE(r.out.find(c.mentions), std::string::npos) << c.args << "\n" << r.out;
  }
  // One good result and one broken one: the report is made from the good one, the broken
  // one is named, and the exit status says something was skipped.
  const RunResult good = Forgeyard("sim --seconds 30 --player cheapest --json");
  ASSERT_EQ(good.status, 0);
  std::ofstream(dir / "good.json") << good.out.substr(good.out.find('{'));
  // Cut off in the middle of an object, as a job stopped while writing would leave it.
  std::ofstream(dir / "broken.json") << "{\"player\": ";
  // Without --out the report goes into the merged folder itself, which is where index.html is
  // looked for below.
  const RunResult m = Forgeyard("report --merge " + dir.string());
  EXPECT_EQ(m.status, 1) << m.out;
  EXPECT_NE(m.out.find("skipped"), std::string::npos) << m.out;
  EXPECT_NE(m.out.find("broken.json"), std::string::npos) << m.out;
  EXPECT_TRUE(fs::exists(dir / "index.html"));
}

TEST_F(ReportTest, AMergeOfMixedResultsIsRefusedInOneLine) {
  // Returns nothing, so that a fatal check is allowed inside. Such a failure leaves this helper
  // but not the test that called it.
  const auto sim = [&](const std::string& args, const std::string& file) {
    const RunResult r = Forgeyard("sim --player cheapest --json --lean " + args);
    ASSERT_EQ(r.status, 0) << r.out;
    std::ofstream(dir / file) << r.out.substr(r.out.find('{'));
  };
  sim("--seed 1 --seconds 20", "a.json");
  sim("--seed 2 --seconds 30", "b.json");
  RunResult m = Forgeyard("report --merge " + dir.string());
  EXPECT_EQ(m.status, 2) << m.out;
  EXPECT_NE(m.out.find("cannot merge results of different lengths"), std::string::npos) << m.out;
  // Exactly one newline means the refusal is the whole output, with no progress lines or second
  // message around it.
  EXPECT_EQ(std::count(m.out.begin(), m.out.end(), '\n'), 1) << m.out;
  // The refusal has to come before the page is written, or a half-made report would look valid.
  EXPECT_FALSE(fs::exists(dir / "index.html"));

  // Two different results of one run: neither may hide the other.
  sim("--seed 1 --seconds 30", "c.json");
  // This leaves a.json and c.json, both seed 1 of the same player. They also differ in length, 20
  // s against 30 s, so the expected message shows that the duplicate is reported ahead of the
  // lengths.
  fs::remove(dir / "b.json");
  m = Forgeyard("report --merge " + dir.string());
  EXPECT_EQ(m.status, 2) << m.out;
  EXPECT_NE(m.out.find("two different results of one run"), std::string::npos) << m.out;

  // The same numbers under one file name twice over: a balance changed between runs.
  fs::remove(dir / "a.json");
  nlohmann::json c = nlohmann::json::parse(Read(dir / "c.json"));
  // A new seed keeps the copy from counting as a second result of the same run. Its length is
  // unchanged, so the digest is the only thing left to object to.
  c["seed"] = 5;
  c["player"]["balanceDigest"] = "0123456789abcdef";
  std::ofstream(dir / "d.json") << c.dump();
  m = Forgeyard("report --merge " + dir.string());
  EXPECT_EQ(m.status, 2) << m.out;
  EXPECT_NE(m.out.find("different balance numbers"), std::string::npos) << m.out;
}

// Differences are the second list minus the first, position by position. In the first case 2-1,
// 2-2 and 7-4 give 1, 0 and 3, and the two positions holding a -1 drop out.
TEST(PairedStatsTest, PairsOnlySeedsBothReachedAndBootstrapsTheMedian) {
  // -1: not reached on that seed.
  EXPECT_EQ(PairedDifferences({1, 2, -1, 4, 3}, {2, 2, 5, 7, -1}), (std::vector<double>{1, 0, 3}));
  // The lists may differ in length: 5-1 gives 4, and the second value has no partner.
  EXPECT_EQ(PairedDifferences({1, 2}, {5}), (std::vector<double>{4}));

  // Each resample of equal values has the median 5, so the interval shrinks to that point. It
  // excludes 0, so the difference counts as real.
  const PairedSummary same = SummarisePaired({5, 5, 5, 5});
  EXPECT_EQ(same.n, 4);
  EXPECT_EQ(same.median, 5);
  EXPECT_EQ(same.lo, 5);
  EXPECT_EQ(same.hi, 5);
  EXPECT_FALSE(same.withinNoise);

  // Symmetric around 0, so the interval reaches to both sides of it, and that is what marks a
  // difference as noise.
  const PairedSummary mixed = SummarisePaired({-3, -1, 1, 3});
  EXPECT_TRUE(mixed.withinNoise);
  EXPECT_LT(mixed.lo, 0);
  EXPECT_GT(mixed.hi, 0);
  EXPECT_EQ(mixed.seedsNeeded, -1);  // a median of 0: nothing to find

  // Known spread: mean 2, standard deviation sqrt(2), median 2 -> (1.96 * 1.2533 * 1.414 / 2)^2 = 3.02.
  EXPECT_EQ(SummarisePaired({1, 3}).seedsNeeded, 4);
  // No common seeds is a legal input and gives an empty summary instead of a failure.
  EXPECT_EQ(SummarisePaired({}).n, 0);

  // The interval brackets the median, stays within the values, and is the same every time.
  std::vector<double> v;
  for (int k = 1; k <= 9; ++k) v.push_back(k);
  double lo = 0, hi = 0, lo2 = 0, hi2 = 0;
  // Both calls get the same arguments, so equal bounds show that the resampling depends on nothing
  // else, such as the time.
  BootstrapMedianInterval(v, lo, hi, 7);
  BootstrapMedianInterval(v, lo2, hi2, 7);
  EXPECT_EQ(lo, lo2);
  EXPECT_EQ(hi, hi2);
  EXPECT_GE(lo, 1);
  EXPECT_LE(lo, 5);
  EXPECT_GE(hi, 5);
  EXPECT_LE(hi, 9);
  EXPECT_LT(lo, 4);  // nine spread values: the median is far from certain
  EXPECT_GT(hi, 6);
}

/// A hand-made run: earnings rising by `rate` coins a player second, one sample every
/// 60 s for `minutes`, and the milestones given.
fy::RunResult MadeRun(const std::string& balance, unsigned long long seed, double rate, int minutes,
                      std::vector<fy::RunResult::Milestone> milestones = {}) {
  // The qualified name matters: plain RunResult in this namespace is the outcome of a command,
  // with a status and its output, while this type is one played game.
  fy::RunResult r;
  r.balance = balance;
  r.strategy = r.settings = "cheapest";
  r.seed = seed;
  r.file = balance + std::to_string(seed);
  r.ended = "seconds";
  // Both ends are included, so 20 minutes give 21 samples, the first at 0 with nothing earned.
  // Game time runs 1.5 times as fast as player time, 90 s to 60 s. At a rate of 10, the sample for
  // minute 1 holds 600 coins.
  for (int m = 0; m <= minutes; ++m)
    r.samples.push_back({m * 90.0, m * 60.0, 0, {static_cast<long long>(rate * m * 60), 0}});
  r.gameSeconds = minutes * 90.0;
  r.milestones = std::move(milestones);
  return r;
}

TEST(ReportDataTest, EarningsComparePairedBySeed) {
  // Three seeds; the other file earns 10 %, 20 % and 30 % more on them, and reaches
  // "RobotLevel 2" 60 s later on two seeds and never on the third.
  std::vector<fy::RunResult> runs;
  for (unsigned long long seed = 1; seed <= 3; ++seed) {
    runs.push_back(MadeRun("", seed, 10, 20, {{"RobotLevel 2", 100.0 * seed}}));
    std::vector<fy::RunResult::Milestone> later;
    if (seed < 3) later.push_back({"RobotLevel 2", 100.0 * seed + 60});
    // The balance label comes from the file name without folder and extension, so this path
    // becomes "other", while the empty one above becomes "shipped". The rates are 11, 12 and 13
    // coins a second.
    runs.push_back(MadeRun("/x/other.json", seed, 10 * (1 + 0.1 * seed), 20, later));
  }
  const ReportData d(std::move(runs));
  ASSERT_EQ(d.balances(), (std::vector<std::string>{"shipped", "other"}));
  // Second 90 lies halfway between the samples at 60 s with 600 coins and 120 s with 1200, and the
  // value is interpolated between them.
  EXPECT_DOUBLE_EQ(EarnedAt(d.runs()[0], 90), 900);  // between two samples
  EXPECT_DOUBLE_EQ(EarnedAt(d.runs()[0], 1200), 12000);
  EXPECT_EQ(EarnedAt(d.runs()[0], 1201), -1);  // past the run
  const auto rows = d.Compare("other");
  ASSERT_GE(rows.size(), 3u);
  // 15 player minutes, then the 20 every run lasted, then the milestone.
  EXPECT_EQ(rows[0].measure, "earned, 15 min");
  EXPECT_TRUE(rows[0].earnings);
  EXPECT_EQ(rows[0].diff.n, 3);
  EXPECT_DOUBLE_EQ(rows[0].base, 9000);
  // After 900 s the base has 9000 on each seed and the other file 9900, 10800 and 11700. The
  // paired differences are 900, 1800 and 2700.
  EXPECT_DOUBLE_EQ(rows[0].diff.median, 1800);  // 20 % of 9000
  EXPECT_FALSE(rows[0].diff.withinNoise);
  EXPECT_EQ(rows[1].measure, "earned, 20 min");
  const ReportData::Comparison& robot = rows[2];
  EXPECT_EQ(robot.measure, "RobotLevel 2");
  EXPECT_FALSE(robot.earnings);
  EXPECT_EQ(robot.baseReached, 3);
  EXPECT_EQ(robot.otherReached, 2);
  // Only seeds 1 and 2 have both times, 160-100 and 260-200, so both differences are 60. The third
  // seed still shows in the reached counts above.
  EXPECT_EQ(robot.diff.n, 2);
  EXPECT_DOUBLE_EQ(robot.diff.median, 60);
  const ReportData::Kpi k = d.Kpis("other", "cheapest");
  EXPECT_EQ(k.n, 3);
  EXPECT_DOUBLE_EQ(k.earned[0], 10800);  // the median seed earns 12 a second for 900 s
  // -1 marks a point in time the runs did not get to, so it cannot be mistaken for having earned
  // nothing.
  EXPECT_EQ(k.earned[1], -1);            // the runs lasted 20 player minutes
}

// Crusher keys count from 0 and the names from 1, so CrusherLevel5 reads as Crusher 6. Purchases
// that happen once lose their number, and an unknown key is returned as it is.
TEST(ReportDataTest, MilestonesHaveFriendlyNames) {
  struct {
    const char* key;
    const char* name;
  } cases[] = {{"CrusherSpeedLevel0 3", "Crusher 1 speed 3"},
               {"CrusherLevel5 2", "Crusher 6 level 2"},
               {"RobotLevel 16", "Factory robot speed 16"},
               {"AddRobotLevel 2", "Factory robots 2"},
               {"CoinLevel 2", "Coin multiplier 2"},
               {"PowerHouseArea 1", "Power house bought"},
               {"UnlockedCrushers 3", "Crushers bought 3"},
               {"speedLevel 4", "Ship line speed 4"},
               {"Mystery 2", "Mystery 2"},
               {"all areas", "All areas bought"}};
  for (const auto& c : cases) EXPECT_EQ(FriendlyName(c.key), c.name) << c.key;
  int level = 0;
  // Only the number after the space is the level. The 0 that ends the key belongs to the track's
  // name.
  EXPECT_EQ(TrackOf("CrusherLevel0 12", &level), "CrusherLevel0");
  EXPECT_EQ(level, 12);
}

TEST(BalanceSweepTest, ParsesSpecsAndScalesTheNumbersAtAPath) {
  SweepSpec sweep;
  // The parser returns an empty string on success and a message otherwise. The form is a path, a
  // low and a high factor each ending in x, and an optional number of steps.
  EXPECT_EQ(ParseSweepSpec("factory.robotSpeedPrices[0]=0.5x..2x:3", sweep), "");
  EXPECT_EQ(sweep.path, "factory.robotSpeedPrices[0]");
  ASSERT_EQ(sweep.Factors().size(), 3u);
  EXPECT_DOUBLE_EQ(sweep.Factors()[0], 0.5);
  // The factors are spaced by equal ratios, not equal differences: 0.5, 1 and 2 each double the
  // last, where even spacing would put 1.25 in the middle. The tolerance allows for rounding in
  // that calculation.
  EXPECT_NEAR(sweep.Factors()[1], 1, 1e-12);
  EXPECT_DOUBLE_EQ(sweep.Factors()[2], 2);
  EXPECT_EQ(ParseSweepSpec("a.b=1x..3x", sweep), "");
  EXPECT_EQ(sweep.steps, 5);
  // In turn: no range, no path, a falling range, a factor of zero, too few steps, too many steps,
  // and bounds that lack their number or x.
  for (const char* bad : {"a.b", "=1x..2x", "a=2x..1x", "a=0x..2x", "a=1x..2x:1", "a=1x..2x:22", "a=1..x"})
    EXPECT_NE(ParseSweepSpec(bad, sweep), "") << bad;

  std::string path;
  double f = 0;
  // Labels are how a sweep's factor is found again in the results, so writing and parsing one must
  // give back the same path and factor.
  ASSERT_TRUE(ParseSweepLabel(SweepLabel("a.b[2]", 0.707), path, f));
  EXPECT_EQ(path, "a.b[2]");
  EXPECT_DOUBLE_EQ(f, 0.707);
  EXPECT_FALSE(ParseSweepLabel("shipped", path, f));

  // This test does not use the report fixture, so it makes and removes its own folder and also
  // runs where the game scenes are absent.
  const fs::path dir = fs::temp_directory_path() / ("fy-sweep-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "base.json") << R"({"f": {"prices": [100, 250], "speed": 1.5, "name": "x"}})";
  std::vector<std::string> written;
  // The path names a whole array, so each price in it is scaled by the same factor.
  ASSERT_EQ(ParseSweepSpec("f.prices=0.5x..2x:3", sweep), "");
  ASSERT_EQ(WriteSweepVariants((dir / "base.json").string(), sweep, (dir / "out").string(), written), "");
  ASSERT_EQ(written.size(), 2u);  // 1x is the base itself
  const nlohmann::json half = nlohmann::json::parse(Read(written[0]));
  EXPECT_EQ(half["f"]["prices"], nlohmann::json::parse("[50, 125]"));
  // The JSON library treats 50 and 50.0 as equal, so the comparison above would not notice a price
  // that had turned into a floating-point number.
  EXPECT_TRUE(half["f"]["prices"][1].is_number_integer());
  EXPECT_EQ(half["f"]["speed"], 1.5);
  ASSERT_EQ(ParseSweepSpec("f.prices[1]=2x..4x:2", sweep), "");
  // Emptied so that the index below counts this call's files only: written[1] is the 4x variant,
  // where 250 becomes 1000 and the unselected 100 stays.
  written.clear();
  ASSERT_EQ(WriteSweepVariants((dir / "base.json").string(), sweep, (dir / "out").string(), written), "");
  EXPECT_EQ(nlohmann::json::parse(Read(written[1]))["f"]["prices"], nlohmann::json::parse("[100, 1000]"));
  // These specs are well formed, so parsing accepts them. Only the base file shows that the key is
  // missing, that index 2 is past an array of two, or that the value is text.
  for (const char* bad : {"f.nothing=1x..2x", "f.prices[2]=1x..2x", "f.name=1x..2x"}) {
    ASSERT_EQ(ParseSweepSpec(bad, sweep), "");
    EXPECT_NE(WriteSweepVariants((dir / "base.json").string(), sweep, (dir / "out").string(), written), "") << bad;
  }
  fs::remove_all(dir);
}

// The values are sorted and the position q x (n - 1) is interpolated. For 4, 1, 3, 2 at 0.5 that
// is position 1.5, halfway between 2 and 3. At q = 1 the position is the last index itself, and an
// empty list gives 0.
TEST(ReportDataTest, QuantilesInterpolate) {
  EXPECT_EQ(Quantile({}, 0.5), 0);
  EXPECT_EQ(Quantile({7}, 0.9), 7);
  EXPECT_DOUBLE_EQ(Quantile({4, 1, 3, 2}, 0.5), 2.5);
  EXPECT_DOUBLE_EQ(Quantile({0, 10}, 0.1), 1);
  EXPECT_DOUBLE_EQ(Quantile({0, 10, 20}, 1), 20);
}

}  // namespace
}  // namespace fy
