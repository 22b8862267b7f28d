#include <gtest/gtest.h>
#include <stb_image.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "report/ReportData.h"
#include "support/RunCommand.h"

namespace fy {
namespace {

namespace fs = std::filesystem;

using testing::Forgeyard;
using testing::RunResult;

// A tool the report's checks need, its output and errors together.
RunResult Shell(const std::string& cmd) { return testing::RunCommand(cmd + " 2>&1"); }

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
    if (FY_ENGINE_ONLY) GTEST_SKIP() << "needs the game scenes";
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir = fs::temp_directory_path() / ("fy-report-" + std::string(info->name()) + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override {
    std::error_code ec;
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
  if (reached) *reached = t.size();
  return Quantile(t, 0.5);
}

TEST_F(ReportTest, ADoubledPriceMovesItsMilestoneLaterAndThePageIsValid) {
  // The first robot speed level at twice its price.
  nlohmann::json balance = nlohmann::json::parse(Read(std::string(FY_DATA_DIR) + "/balance.json"));
  balance["factory"]["robotSpeedPrices"][0] = balance["factory"]["robotSpeedPrices"][0].get<int>() * 2;
  std::ofstream(dir / "doubled.json") << balance.dump(2);
  const fs::path out = dir / "out";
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
    EXPECT_TRUE(fs::exists(out / "runs" / run["run"].get<std::string>())) << run.dump();
  }
  size_t shippedRuns = 0, doubledRuns = 0;
  const double shipped = MedianOf(runs["rows"], "balance", "cheapest", "RobotLevel 2", &shippedRuns);
  const double doubled = MedianOf(runs["rows"], "doubled", "cheapest", "RobotLevel 2", &doubledRuns);
  std::printf("RobotLevel 2: median %.1f s at the shipped price, %.1f s at twice the price\n", shipped, doubled);
  ASSERT_EQ(shippedRuns, 2u);
  ASSERT_EQ(doubledRuns, 2u);
  EXPECT_GT(doubled, shipped + 5);

  // The CSV holds the same rows.
  const std::string csv = Read(out / "runs.csv");
  EXPECT_EQ(csv.rfind("balance,strategy,seed,run,milestone,seconds\n", 0), 0u);
  EXPECT_EQ(static_cast<size_t>(std::count(csv.begin(), csv.end(), '\n')), runs["rows"].size() + 1);

  // The page: XHTML, so libxml2's strict XML parser takes it without a complaint.
  const std::string page = (out / "index.html").string();
  const RunResult xml = Shell("xmllint --noout " + page);
  EXPECT_EQ(xml.status, 0) << xml.out.substr(0, 2000);
  EXPECT_EQ(xml.out, "") << xml.out.substr(0, 2000);
  const std::string text = Read(page);
  EXPECT_NE(text.find("id=\"differences\""), std::string::npos);
  EXPECT_NE(text.find("class=\"later\""), std::string::npos);
  EXPECT_EQ(text.find("<script"), std::string::npos);
  EXPECT_EQ(text.find("http://"), text.find("http://www.w3.org/"));  // no outside resources
}

/// Pixels near a colour in a screenshot.
int PixelsNear(const unsigned char* rgb, int n, int r, int g, int b) {
  int count = 0;
  for (int k = 0; k < n; ++k) {
    const unsigned char* p = rgb + 3 * k;
    count += std::abs(p[0] - r) + std::abs(p[1] - g) + std::abs(p[2] - b) < 30;
  }
  return count;
}

TEST_F(ReportTest, ThePageRendersInHeadlessChromiumWithItsCharts) {
  const fs::path out = dir / "out";
  const RunResult r =
      Forgeyard("report --seeds 2 --player cheapest --player saver --seconds 180 --jobs 2 --out " + out.string());
  ASSERT_EQ(r.status, 0) << r.out;
  const std::string text = Read(out / "index.html");
  int charts = 0;
  for (size_t at = text.find("<svg"); at != std::string::npos; at = text.find("<svg", at + 1)) ++charts;
  EXPECT_GE(charts, 5);  // coins, box plots, income of each strategy, stalls of each
  EXPECT_NE(text.find("class=\"median\""), std::string::npos);
  EXPECT_NE(text.find("class=\"band\""), std::string::npos);
  EXPECT_NE(text.find("class=\"box\""), std::string::npos);
  EXPECT_NE(text.find("class=\"stall\""), std::string::npos);

  const fs::path shot = dir / "page.png";
  const RunResult c =
      Shell("timeout 120 chromium --headless --no-sandbox --disable-gpu --hide-scrollbars --user-data-dir=" +
            (dir / "chromium").string() + " --screenshot=" + shot.string() + " --window-size=1000,1400 file://" +
            (out / "index.html").string());
  ASSERT_TRUE(fs::exists(shot)) << "chromium wrote no screenshot (./dev installs Debian's chromium):\n" << c.out;
  int w = 0, h = 0, channels = 0;
  unsigned char* rgb = stbi_load(shot.c_str(), &w, &h, &channels, 3);
  ASSERT_NE(rgb, nullptr);
  const int n = w * h;
  const int white = PixelsNear(rgb, n, 255, 255, 255);
  // The first two strategy colours draw the coin lines, bands and boxes.
  const int blue = PixelsNear(rgb, n, 0x1f, 0x77, 0xb4), red = PixelsNear(rgb, n, 0xd6, 0x27, 0x28);
  stbi_image_free(rgb);
  std::printf("screenshot %dx%d: %d non-white pixels, %d of the first strategy's colour, %d of the second's\n", w, h,
              n - white, blue, red);
  EXPECT_GT(n - white, n / 20) << "the page looks blank";
  EXPECT_GT(blue, 200);
  EXPECT_GT(red, 200);
}

TEST_F(ReportTest, EmittedJobsRunUnderGnuParallelAndMerge) {
  const fs::path jobs = dir / "jobs.txt", results = dir / "results", merged = dir / "merged";
  const RunResult e = Forgeyard("report --emit-jobs " + jobs.string() + " --seeds 2 --player saver --seconds 120");
  ASSERT_EQ(e.status, 0) << e.out;
  const std::string lines = Read(jobs);
  ASSERT_EQ(std::count(lines.begin(), lines.end(), '\n'), 2) << lines;
  const RunResult p = Shell("parallel --will-cite -j 2 --results " + results.string() + " < " + jobs.string());
  ASSERT_EQ(p.status, 0) << "GNU parallel (./dev installs Debian's parallel):\n" << p.out;
  const RunResult m = Forgeyard("report --merge " + results.string() + " --out " + merged.string());
  ASSERT_EQ(m.status, 0) << m.out;
  const nlohmann::json runs = nlohmann::json::parse(Read(merged / "runs.json"));
  ASSERT_EQ(runs["runs"].size(), 2u);
  EXPECT_EQ(runs["runs"][0]["seed"], 1);
  EXPECT_EQ(runs["runs"][1]["seed"], 2);
  EXPECT_TRUE(fs::exists(merged / "index.html"));
  EXPECT_TRUE(fs::exists(merged / "runs" / "shipped-saver-s1.json"));

  // A job's result is the same run as a local one: the same seed plays the same game.
  const RunResult local = Forgeyard("sim --seed 2 --seconds 120 --player saver --json");
  ASSERT_EQ(local.status, 0);
  const nlohmann::json a = nlohmann::json::parse(Read(merged / "runs" / "shipped-saver-s2.json"));
  const nlohmann::json b = nlohmann::json::parse(local.out.substr(local.out.find('{')));
  EXPECT_EQ(a["player"]["actions"], b["player"]["actions"]);
  EXPECT_EQ(a["purchases"], b["purchases"]);
}

TEST_F(ReportTest, SameSeedSameRunOtherSeedsDiffer) {
  const auto run = [](int seed) {
    const RunResult r = Forgeyard("sim --seed " + std::to_string(seed) + " --seconds 300 --player payback --json");
    EXPECT_EQ(r.status, 0) << r.out;
    return nlohmann::json::parse(r.out.substr(r.out.find('{')));
  };
  const nlohmann::json one = run(1), again = run(1), two = run(2);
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
      {"report --balance /nonexistent.json", 2, "no such file"},
      {"report --merge /nonexistent", 2, "no such folder"},
      {"report --merge " + dir.string(), 2, "no run results"},
      {"report --bogus 1", 2, "unknown option '--bogus'"},
      {"sim --player nobody", 2, "unknown player"},
      {"play --player cheapest", 2, "--player is for sim"},
      {"sim --scene fries --player cheapest", 2, "for the main scene"},
  };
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
  std::ofstream(dir / "broken.json") << "{\"player\": ";
  const RunResult m = Forgeyard("report --merge " + dir.string());
  EXPECT_EQ(m.status, 1) << m.out;
  EXPECT_NE(m.out.find("skipped"), std::string::npos) << m.out;
  EXPECT_NE(m.out.find("broken.json"), std::string::npos) << m.out;
  EXPECT_TRUE(fs::exists(dir / "index.html"));
}

TEST(ReportDataTest, QuantilesInterpolate) {
  EXPECT_EQ(Quantile({}, 0.5), 0);
  EXPECT_EQ(Quantile({7}, 0.9), 7);
  EXPECT_DOUBLE_EQ(Quantile({4, 1, 3, 2}, 0.5), 2.5);
  EXPECT_DOUBLE_EQ(Quantile({0, 10}, 0.1), 1);
  EXPECT_DOUBLE_EQ(Quantile({0, 10, 20}, 1), 20);
}

}  // namespace
}  // namespace fy
