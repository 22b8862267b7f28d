#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "report/BalanceSweep.h"
#include "report/PairedStats.h"
#include "report/ReportData.h"
#include "report/ReportPage.h"

namespace fy {
namespace {

using Milestones = std::vector<RunResult::Milestone>;

/// A hand-made run of `minutes` game minutes, one sample a minute, player time equal to game
/// time, area 0 earning `rate` coins a second and area 1 nothing.
RunResult HandRun(const std::string& balance, unsigned long long seed, Milestones milestones = {}, double rate = 10,
                  int minutes = 20) {
  RunResult r;
  r.balance = balance;
  r.strategy = r.settings = "cheapest";
  r.seed = seed;
  r.file = balance + "s" + std::to_string(seed);
  r.ended = "seconds";
  r.areas = {"yard", "factory"};
  for (int m = 0; m <= minutes; ++m)
    r.samples.push_back({m * 60.0, m * 60.0, 0, {static_cast<long long>(rate * m * 60), 0}});
  r.gameSeconds = minutes * 60.0;
  r.milestones = std::move(milestones);
  return r;
}

TEST(ReportStatsTest, StallsAreWaitsSinceThePurchaseBeforeCountedFromTheTutorialsEnd) {
  std::vector<RunResult> runs;
  runs.push_back(
      HandRun("", 1, {{"CoinLevel 1", 50}, {"CoinLevel 2", 100}, {"RobotLevel 1", 160}, {"RobotLevel 2", 400}}));
  runs[0].tutorialEndedAt = 100;  // the first two are the tutorial's, the second one right at its end
  runs.push_back(HandRun("", 2, {{"RobotLevel 1", 100}, {"RobotLevel 2", 120}}));
  const ReportData d(std::move(runs));

  const auto all = d.Stalls("shipped", "cheapest", 3);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].milestone, "RobotLevel 2");  // waits 240 and 20
  EXPECT_DOUBLE_EQ(all[0].medianWait, 130);
  EXPECT_DOUBLE_EQ(all[0].longestWait, 240);
  EXPECT_EQ(all[0].runs, 2);
  EXPECT_EQ(all[1].milestone, "RobotLevel 1");  // waits 60 and 100 (from the start: no tutorial)
  EXPECT_DOUBLE_EQ(all[1].medianWait, 80);
  EXPECT_DOUBLE_EQ(all[1].longestWait, 100);
  EXPECT_EQ(d.Stalls("shipped", "cheapest", 2).size(), 2u);
  const auto one = d.Stalls("shipped", "cheapest", 1);
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0].milestone, "RobotLevel 2");
  EXPECT_TRUE(d.Stalls("shipped", "saver", 3).empty());
}

TEST(ReportStatsTest, IncomeBinsLeaveOutARunThatEndedBeforeTheBinDid) {
  std::vector<RunResult> runs;
  runs.push_back(HandRun("", 1, {}, 10, 10));  // 600 coins a minute for 600 s
  RunResult early;
  early.strategy = "cheapest";
  early.seed = 2;
  early.areas = {"yard", "factory"};
  // 1200 coins a minute, sampled every 90 s, ending at 360 s: a bin reads the last sample
  // at or before each of its ends.
  for (int k = 0; k <= 4; ++k) early.samples.push_back({k * 90.0, k * 90.0, 0, {k * 1800, 3 * k}});
  runs.push_back(early);
  const ReportData d(std::move(runs));
  EXPECT_EQ(d.Areas(), (std::vector<std::string>{"yard", "factory"}));

  std::vector<double> starts;
  const auto income = d.IncomePerArea("shipped", "cheapest", 120, starts);
  EXPECT_EQ(starts, (std::vector<double>{0, 120, 240, 360, 480}));
  ASSERT_EQ(income.size(), 2u);
  // Bin 0: 600 and 1800 coins over 120 s -> 900 a minute; bin 240: 3600 -> 1800; from 360
  // the early run is over.
  const std::vector<double> yard{750, 750, 1200, 600, 600};
  ASSERT_EQ(income[0].size(), yard.size());
  for (size_t k = 0; k < yard.size(); ++k) EXPECT_DOUBLE_EQ(income[0][k], yard[k]) << "bin " << k;
  EXPECT_DOUBLE_EQ(income[1][0], 0.75);  // the early run's 3 coins over bin 0, and the other's 0
  EXPECT_DOUBLE_EQ(income[1][3], 0);
}

TEST(ReportStatsTest, CoinsLevelsAndTracksOverTime) {
  std::vector<RunResult> runs;
  runs.push_back(HandRun("", 1, {{"RobotLevel 1", 60}, {"CoinLevel 1", 90}, {"RobotLevel 2", 180}}, 10, 4));
  runs.push_back(HandRun("", 2, {{"CoinLevel 1", 30}}, 10, 2));
  for (size_t k = 0; k < runs[0].samples.size(); ++k) runs[0].samples[k].coins = 100 * static_cast<long long>(k);
  for (size_t k = 0; k < runs[1].samples.size(); ++k) runs[1].samples[k].coins = 10;
  const ReportData d(std::move(runs));
  EXPECT_EQ(d.Tracks(), (std::vector<std::string>{"CoinLevel", "RobotLevel"}));  // by first purchase
  EXPECT_DOUBLE_EQ(d.ShortestPlayerSeconds(), 120);

  // The short run keeps its last count on the long run's grid.
  const ReportData::Band coins = d.Coins("shipped", "cheapest");
  EXPECT_EQ(coins.t, (std::vector<double>{0, 60, 120, 180, 240}));
  EXPECT_EQ(coins.p50, (std::vector<double>{5, 55, 105, 155, 205}));
  EXPECT_DOUBLE_EQ(coins.p10[4], 10 + 0.1 * 390);
  EXPECT_DOUBLE_EQ(coins.p90[4], 10 + 0.9 * 390);

  // Levels as far as every run goes: the median of the two runs' levels.
  const ReportData::Band robot = d.Levels("shipped", "cheapest", "RobotLevel", 60);
  EXPECT_EQ(robot.t, (std::vector<double>{0, 60, 120}));
  EXPECT_EQ(robot.p50, (std::vector<double>{0, 0.5, 0.5}));
  EXPECT_EQ(robot.p90, (std::vector<double>{0, 0.9, 0.9}));
  const ReportData::Band coin = d.Levels("shipped", "cheapest", "CoinLevel", 60);
  EXPECT_EQ(coin.p50, (std::vector<double>{0, 0.5, 1}));

  // Income over a 60 s window starts once the window fits.
  const ReportData::Band income = d.Income("shipped", "cheapest", 60, 60);
  EXPECT_EQ(income.t, (std::vector<double>{60, 120}));
  EXPECT_EQ(income.p50, (std::vector<double>{600, 600}));
}

TEST(ReportStatsTest, KpisAndOfferValuesAtTheirBoundaries) {
  std::vector<RunResult> runs;
  runs.push_back(HandRun("", 1, {{"PowerHouseArea 1", 60}, {"CoinLevel 1", 90}, {"ShipArea 1", 100}}));
  runs.push_back(HandRun("", 2, {{"CoinLevel 1", 30}}));
  runs.push_back(HandRun("", 3, {{"CoinLevel 1", 30}, {"PlaneArea 1", 40}}));
  runs[0].stuckAt = 0;  // stuck from the very start still counts
  runs[1].stuckAt = -1;
  runs[2].stuckAt = 500;
  runs[0].idleSeconds = 120, runs[1].idleSeconds = 60, runs[2].idleSeconds = 600;
  // Gains at the edges of "dead" (below a coin a minute) and "harmful" (a coin or more lost).
  runs[0].values = {{"income", 10, 100, 0.99}, {"income", 20, 300, 1}, {"factory.speed", 30, 50, -1}};
  runs[1].values = {{"factory.speed", 10, 70, -0.99}, {"factory.level", 10, 10, 0.5}};
  const ReportData d(std::move(runs));

  const ReportData::Kpi k = d.Kpis("shipped", "cheapest");
  EXPECT_EQ(k.n, 3);
  EXPECT_EQ(k.stuck, 2);
  EXPECT_DOUBLE_EQ(k.purchases, 2);
  EXPECT_DOUBLE_EQ(k.areas, 1);
  EXPECT_DOUBLE_EQ(k.idleMinutes, 2);
  EXPECT_DOUBLE_EQ(k.earned[0], 9000);
  EXPECT_EQ(k.earned[1], -1);

  const auto values = d.Values("shipped", "cheapest");
  ASSERT_EQ(values.size(), 3u);
  const auto offer = [&](const std::string& id) {
    for (const ReportData::OfferValue& v : values)
      if (v.offer == id) return v;
    ADD_FAILURE() << "no value of " << id;
    return ReportData::OfferValue{};
  };
  const ReportData::OfferValue income = offer("income"), speed = offer("factory.speed");
  EXPECT_EQ(income.n, 2);
  EXPECT_EQ(income.dead, 1);
  EXPECT_EQ(income.harmful, 0);
  EXPECT_DOUBLE_EQ(income.medianPrice, 200);
  EXPECT_DOUBLE_EQ(income.gain, 0.995);
  EXPECT_EQ(income.payback, -1);  // a median gain below a coin a minute never pays back
  EXPECT_EQ(speed.dead, 1);
  EXPECT_EQ(speed.harmful, 1);
  EXPECT_DOUBLE_EQ(speed.gainLo, -1 + 0.1 * 0.01);
  EXPECT_DOUBLE_EQ(speed.gainHi, -1 + 0.9 * 0.01);

  std::vector<RunResult> paying;
  paying.push_back(HandRun("", 1));
  paying[0].values = {{"income", 10, 600, 1}, {"factory.speed", 10, 600, 2}, {"factory.level", 10, 600, 0}};
  const auto ranked = ReportData(std::move(paying)).Values("shipped", "cheapest");
  ASSERT_EQ(ranked.size(), 3u);
  EXPECT_EQ(ranked[0].offer, "factory.speed");
  EXPECT_DOUBLE_EQ(ranked[0].payback, 600 * 60 / 2.0);
  EXPECT_EQ(ranked[1].offer, "income");  // exactly a coin a minute pays back
  EXPECT_DOUBLE_EQ(ranked[1].payback, 600 * 60);
  EXPECT_EQ(ranked[2].payback, -1);
}

TEST(ReportStatsTest, TheBootstrapIntervalOfTinySamplesIsKnown) {
  struct {
    std::vector<double> values;
    double lo, hi;
  } cases[] = {
      {{}, 0, 0},           {{4}, 4, 4},
      {{0, 10}, 0, 10},   // a resample's median is 0, 5 or 10; each end has a chance of 1/4
      {{1, 2, 3}, 1, 3},  // two of three alike: 7/27 at each end
      {{3, 3, 3, 3}, 3, 3},
  };
  for (const auto& c : cases) {
    double lo = -7, hi = -7;
    BootstrapMedianInterval(c.values, lo, hi, 3);
    EXPECT_DOUBLE_EQ(lo, c.lo) << c.values.size() << " values";
    EXPECT_DOUBLE_EQ(hi, c.hi) << c.values.size() << " values";
  }
  // One resample of one value: its median is that value.
  double lo = 0, hi = 0;
  BootstrapMedianInterval({6}, lo, hi, 1, 1);
  EXPECT_EQ(lo, 6);
  EXPECT_EQ(hi, 6);

  const PairedSummary up = SummarisePaired({2, 4, 6});
  EXPECT_EQ(up.n, 3);
  EXPECT_DOUBLE_EQ(up.median, 4);
  EXPECT_DOUBLE_EQ(up.lo, 2);
  EXPECT_DOUBLE_EQ(up.hi, 6);
  EXPECT_FALSE(up.withinNoise);
  // The interval touching 0 is within the noise.
  EXPECT_TRUE(SummarisePaired({0, 4, 6}).withinNoise);
  EXPECT_TRUE(SummarisePaired({-6, -4, 0}).withinNoise);
  EXPECT_FALSE(SummarisePaired({-6, -4, -2}).withinNoise);
  // Mean 4, sd 2, median 4: (1.96 * 1.2533 * 2 / 4)^2 = 1.5 -> at least 2 seeds.
  EXPECT_EQ(up.seedsNeeded, 2);
  EXPECT_EQ(SummarisePaired({5}).seedsNeeded, -1);  // one pair tells no spread
}

TEST(ReportStatsTest, TheJsonAndCsvKeepEveryRunsFigures) {
  std::vector<RunResult> runs;
  runs.push_back(HandRun("", 1, {{"CoinLevel 1", 30}}));
  runs.push_back(HandRun("", 2));
  runs.push_back(HandRun("", 3));
  runs[0].allAreasAt = 0, runs[0].stuckAt = 0;
  runs[1].allAreasAt = 500, runs[1].stuckAt = 20;
  runs[2].file = "a,\"b\"";
  const ReportData d(std::move(runs));
  const nlohmann::json j = nlohmann::json::parse(d.Json());
  ASSERT_EQ(j["runs"].size(), 3u);
  EXPECT_EQ(j["runs"][0]["allAreasAt"], 0);
  EXPECT_EQ(j["runs"][0]["stuckAt"], 0);
  EXPECT_EQ(j["runs"][1]["allAreasAt"], 500);
  EXPECT_EQ(j["runs"][1]["stuckAt"], 20);
  EXPECT_TRUE(j["runs"][2]["allAreasAt"].is_null());
  EXPECT_TRUE(j["runs"][2]["stuckAt"].is_null());
  EXPECT_EQ(j["runs"][0]["earnedBy60PlayerMinutes"], -1);  // the runs last 20 minutes
  // Rows: a milestone, "all areas" where reached, and an "end" per run.
  ASSERT_EQ(j["rows"].size(), 6u);
  EXPECT_EQ(j["rows"][1]["milestone"], "all areas");
  EXPECT_EQ(j["rows"][1]["seconds"], 0);
  EXPECT_EQ(j["rows"][2]["milestone"], "end");
  EXPECT_EQ(d.milestones(), (std::vector<std::string>{"CoinLevel 1", "all areas"}));

  const std::string csv = d.Csv();
  EXPECT_NE(csv.find("shipped,cheapest,1,s1,CoinLevel 1,30\n"), std::string::npos) << csv;
  EXPECT_NE(csv.find("shipped,cheapest,3,\"a,\"\"b\"\"\",end,1200\n"), std::string::npos) << csv;
}

TEST(ReportStatsTest, ARunResultCountsItsActionsAndTheOnesAgainstTheRules) {
  const std::string head =
      R"({"seed": 4, "gameSeconds": 60, "coins": 5, "purchases": [{"key": "CoinLevel", "value": 2, "t": 30}],
      "player": {"strategy": "cheapest", "areas": ["yard"], "samples": [{"t": 0, "coins": 0, "earned": [0]}], )";
  struct {
    const char* player;
    int actions, bad;
    double stuckAt;
  } cases[] = {
      {R"("actions": [{"allowed": true}, {"allowed": false}, {"allowed": true}], "stuckAt": 0})", 3, 1, 0},
      {R"("actions": [], "stuckAt": null})", 0, 0, -1},
      {R"("actionCount": 7, "badActions": 2})", 7, 2, -1},  // a lean result counts them
  };
  for (const auto& c : cases) {
    RunResult r;
    ASSERT_EQ(ParseRunResult(head + c.player + "}", r), "") << c.player;
    EXPECT_EQ(r.actions, c.actions) << c.player;
    EXPECT_EQ(r.badActions, c.bad) << c.player;
    EXPECT_EQ(r.stuckAt, c.stuckAt) << c.player;
    ASSERT_EQ(r.milestones.size(), 1u);
    EXPECT_EQ(r.milestones[0].name, "CoinLevel 2");
    EXPECT_EQ(r.samples[0].real, 0);  // player seconds default to game seconds
  }
  RunResult r;
  EXPECT_NE(ParseRunResult(head + R"("actions": [{"allowed": 1}]})", r), "");
  EXPECT_NE(ParseRunResult(R"({"seed": 1})", r).find("no \"player\" object"), std::string::npos);
}

TEST(ReportStatsTest, BalanceFilesOfOneNameFromTwoFoldersGetTwoLabels) {
  std::vector<RunResult> runs;
  runs.push_back(HandRun("/a/x.json", 1));
  runs.push_back(HandRun("/b/x.json", 1));
  runs.push_back(HandRun("", 1));
  runs.push_back(HandRun("/c/x.json", 1));
  const ReportData d(std::move(runs));
  EXPECT_EQ(d.balances(), (std::vector<std::string>{"x", "x#2", "shipped", "x#4"}));
  EXPECT_EQ(d.Runs("x#2", "cheapest").size(), 1u);
}

// ---- The page, read back through its markup.

/// The markup of the first chart whose title starts with `title`.
std::string Chart(const std::string& page, const std::string& title) {
  const size_t at = page.find("<title>" + title);
  if (at == std::string::npos) return "";
  const size_t open = page.rfind("<svg", at);
  return page.substr(open, page.find("</svg>", at) - open);
}

/// Every value of `attribute` on the elements of `tag` in `svg` that carry `extra`.
std::vector<double> Attr(const std::string& svg, const std::string& tag, const std::string& attribute,
                         const std::string& extra = "") {
  std::vector<double> out;
  const std::regex element("<" + tag + "\\b[^>]*>");
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), element); it != std::sregex_iterator(); ++it) {
    const std::string e = it->str();
    if (!extra.empty() && e.find(extra) == std::string::npos) continue;
    std::smatch m;
    if (std::regex_search(e, m, std::regex(" " + attribute + "=\"([-0-9.]+)\""))) out.push_back(std::stod(m[1]));
  }
  return out;
}

TEST(ReportPageTest, BoxesShowTheQuartilesAndSitCentredInTheirRows) {
  // Five seeds buy the power house at 1 to 5 minutes, on three balance files (a sweep).
  std::vector<RunResult> runs;
  for (const std::string& b :
       {std::string(""), "/x/" + SweepLabel("f.p", 0.5) + ".json", "/x/" + SweepLabel("f.p", 2) + ".json"})
    for (unsigned long long seed = 1; seed <= 5; ++seed)
      runs.push_back(HandRun(b, seed, {{"PowerHouseArea 1", 60.0 * static_cast<double>(seed)}, {"ShipArea 1", 400}},
                             10 + static_cast<double>(seed)));
  const std::string page = ReportPage(ReportData(std::move(runs)), {"report", 1200});
  const std::string boxes = Chart(page, "time to each area");
  ASSERT_FALSE(boxes.empty());

  // Whiskers 10-90 % (1.4 and 4.6 minutes), box 25-75 % (2 and 4), median 3, on a linear axis.
  const size_t first = boxes.find("<g class=\"box\">");
  ASSERT_NE(first, std::string::npos);
  EXPECT_NE(boxes.find("median 3:00, reached in 5 of 5 runs", first), std::string::npos);
  const std::string box = boxes.substr(first, boxes.find("</g>", first) - first);
  const std::vector<double> x1 = Attr(box, "line", "x1"), x2 = Attr(box, "line", "x2");
  const std::vector<double> rx = Attr(box, "rect", "x"), rw = Attr(box, "rect", "width");
  ASSERT_EQ(x1.size(), 2u);
  ASSERT_EQ(rx.size(), 1u);
  const double lo = x1[0], span = x2[0] - x1[0];
  ASSERT_GT(span, 100);
  EXPECT_NEAR((rx[0] - lo) / span, 0.6 / 3.2, 0.002);
  EXPECT_NEAR((rx[0] + rw[0] - lo) / span, 2.6 / 3.2, 0.002);
  EXPECT_NEAR((x1[1] - lo) / span, 1.6 / 3.2, 0.002);

  // The three balance files' boxes of a row sit centred between the row's separators, their
  // median lines inside it.
  const std::vector<double> separators = Attr(boxes, "line", "y1", "stroke=\"#f0f0f0\"");
  ASSERT_EQ(separators.size(), 2u);
  std::vector<double> centres;
  for (size_t at = boxes.find("<g class=\"box\">"); at != std::string::npos;
       at = boxes.find("<g class=\"box\">", at + 1)) {
    const std::string g = boxes.substr(at, boxes.find("</g>", at) - at);
    const std::vector<double> y1 = Attr(g, "line", "y1"), y2 = Attr(g, "line", "y2");
    ASSERT_EQ(y2.size(), 2u);
    centres.push_back(y1[0]);
    const double bottom = separators[centres.size() <= 3 ? 0 : 1];
    EXPECT_LE(y2[1], bottom) << "box " << centres.size();
    EXPECT_GE(y1[1], bottom - (separators[1] - separators[0])) << "box " << centres.size();
  }
  ASSERT_EQ(centres.size(), 6u);
  EXPECT_NEAR((centres[3] + centres[5]) / 2, (separators[0] + separators[1]) / 2, 0.11);
  EXPECT_NEAR(centres[4] - centres[3], centres[5] - centres[4], 0.11);

  // Every grid line of the minutes axis lies right of the milestone names and inside the chart.
  const std::vector<double> grid = Attr(boxes, "line", "x1", "stroke=\"#e4e4e4\"");
  ASSERT_GE(grid.size(), 4u);
  const double left = *std::min_element(grid.begin(), grid.end());
  EXPECT_NEAR(left, lo - 1.4 / 3.2 * span, 0.2);  // the first line is minute 0
  for (double x : grid) EXPECT_LE(x, 900) << "a grid line past the chart";
}

TEST(ReportPageTest, SweepPointsSpanThePlotFromTheLowestFactorToTheHighest) {
  std::vector<RunResult> runs;
  const double rates[] = {10, 6, 13};  // the lower factor moves earnings the most
  const std::string files[] = {"", "/x/" + SweepLabel("f.p", 0.5) + ".json", "/x/" + SweepLabel("f.p", 2) + ".json"};
  for (int k = 0; k < 3; ++k)
    for (unsigned long long seed = 1; seed <= 3; ++seed)
      runs.push_back(HandRun(files[k], seed, {}, rates[k] + 0.1 * static_cast<double>(seed)));
  const std::string page = ReportPage(ReportData(std::move(runs)), {"report", 1200});
  const std::string chart = Chart(page, "response of earnings to f.p");
  ASSERT_FALSE(chart.empty()) << page.substr(0, 400);
  const std::vector<double> cx = Attr(chart, "circle", "cx"), cy = Attr(chart, "circle", "cy");
  ASSERT_EQ(cx.size(), 3u);  // 0.5x, 1x and 2x of the one strategy
  const std::vector<double> frameX = Attr(chart, "rect", "x"), frameW = Attr(chart, "rect", "width");
  ASSERT_EQ(frameX.size(), 1u);
  EXPECT_NEAR(cx[0], frameX[0], 0.1);  // log scale: 0.5x at the left edge, 2x at the right, 1x halfway
  EXPECT_NEAR(cx[2], frameX[0] + frameW[0], 0.1);
  EXPECT_NEAR(cx[1], frameX[0] + frameW[0] / 2, 0.1);
  // Lower earnings below the base's zero line, higher ones above it.
  EXPECT_GT(cy[0], cy[1]);
  EXPECT_LT(cy[2], cy[1]);

  // The tornado: each key's bars start right of where its name ends, stay inside the chart,
  // and the lower factor's bar, which moved earnings furthest, is the longer one.
  const std::string tornado = Chart(page, "tornado, cheapest");
  ASSERT_FALSE(tornado.empty());
  // Right-aligned texts: the key's name, and the +reach label at the right end of the axis.
  const std::vector<double> nameEnd = Attr(tornado, "text", "x", "text-anchor=\"end\"");
  const std::vector<double> bx = Attr(tornado, "rect", "x"), bw = Attr(tornado, "rect", "width");
  const std::vector<double> chartW = Attr(tornado, "svg", "width");
  ASSERT_EQ(nameEnd.size(), 2u);
  ASSERT_EQ(bx.size(), 2u);
  ASSERT_EQ(chartW.size(), 1u);
  for (size_t k = 0; k < 2; ++k) {
    EXPECT_GT(bx[k], std::min(nameEnd[0], nameEnd[1])) << "bar " << k << " runs into the key's name";
    EXPECT_LE(bx[k] + bw[k], chartW[0]) << "bar " << k;
  }
  EXPECT_GT(bw[0], bw[1]);
  EXPECT_NEAR(bx[0] + bw[0], bx[1], 0.11) << "the two bars meet at the zero line";
}

TEST(ReportPageTest, IncomeAtFiveMinutesCountsEverythingEarnedSinceTheStart) {
  // Runs of half an hour that earn 6000 coins in their first second and nothing after: the
  // income over the five minutes before the 5-minute mark holds them, every later one none.
  std::vector<RunResult> runs;
  for (unsigned long long seed = 1; seed <= 3; ++seed) {
    RunResult r = HandRun("", seed, {}, 0, 30);
    r.samples.insert(r.samples.begin() + 1, {1, 1, 0, {0, 0}});
    for (size_t k = 1; k < r.samples.size(); ++k) r.samples[k].earned = {6000, 0};
    runs.push_back(r);
  }
  const std::string page = ReportPage(ReportData(std::move(runs)), {"report", 1800});
  const std::string chart = Chart(page, "income a minute");
  ASSERT_FALSE(chart.empty());
  const size_t at = chart.find("class=\"median\"");
  ASSERT_NE(at, std::string::npos);
  const size_t from = chart.find("points=\"", at) + 8;
  std::istringstream points(chart.substr(from, chart.find('"', from) - from));
  std::vector<double> ys;
  for (std::string xy; points >> xy;) ys.push_back(std::stod(xy.substr(xy.find(',') + 1)));
  ASSERT_GE(ys.size(), 3u);
  EXPECT_LT(ys[0], ys[1] - 50) << "the first point (5 minutes) is not the high one";
  for (size_t k = 2; k < ys.size(); ++k) EXPECT_EQ(ys[k], ys[1]) << k;
}

TEST(ReportPageTest, NoTwoTicksOfALevelAxisReadTheSame) {
  // A track that reaches level 1: its axis steps by halves, and each step reads as itself.
  std::vector<RunResult> runs;
  for (unsigned long long seed = 1; seed <= 3; ++seed) runs.push_back(HandRun("", seed, {{"CoinLevel 1", 30}}));
  const std::string page = ReportPage(ReportData(std::move(runs)), {"report", 1200});
  const std::string chart = Chart(page, "Coin multiplier");
  ASSERT_FALSE(chart.empty());
  std::vector<std::string> labels;
  const std::regex tick("text-anchor=\"end\">([^<]*)</text>");
  for (auto it = std::sregex_iterator(chart.begin(), chart.end(), tick); it != std::sregex_iterator(); ++it)
    labels.push_back((*it)[1]);
  ASSERT_GE(labels.size(), 3u);
  std::vector<std::string> sorted = labels;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_TRUE(std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end()) << ::testing::PrintToString(labels);
}

TEST(ReportPageTest, DifferencesSayWhichWayAndHowManyRunsReachedIt) {
  // Three seeds on two files: the power house 60 s later on the other file, the ship line
  // 30 s earlier, the plane line never, the coin level only there, the robot the same.
  std::vector<RunResult> runs;
  for (unsigned long long seed = 1; seed <= 3; ++seed) {
    const double t = 100.0 * static_cast<double>(seed);
    runs.push_back(
        HandRun("", seed,
                {{"PowerHouseArea 1", t}, {"ShipArea 1", t + 10}, {"PlaneArea 1", t + 20}, {"RobotLevel 1", t + 30}}));
    Milestones other{{"PowerHouseArea 1", t + 60}, {"ShipArea 1", t - 20}, {"RobotLevel 1", t + 30}};
    if (seed < 3) other.push_back({"CoinLevel 1", t});
    runs.push_back(HandRun("/x/other.json", seed, other));
  }
  runs[0].stuckAt = 0;  // stuck from the very start
  const std::string page = ReportPage(ReportData(std::move(runs)), {"report", 1200});
  EXPECT_NE(page.find("runs whose player got stuck: <span class=\"flag\">1</span>"), std::string::npos);
  const auto row = [&](const std::string& name) {
    const size_t at = page.find("<td class=\"name\">" + name + "</td>", page.find("id=\"differences\""));
    return at == std::string::npos ? std::string() : page.substr(at, page.find("</tr>", at) - at);
  };
  struct {
    const char* name;
    const char* has;
    const char* verdict;
  } cases[] = {
      {"Power house bought", "+1:00", "class=\"later\">later"},
      {"Ship line bought", "&#8722;30 s", "class=\"earlier\">earlier"},
      {"Plane line bought", "(3/3)</small></td><td>- <small>(0/3)", "not reached"},
      {"Coin multiplier 1", "- <small>(0/3)</small></td><td>2:30 <small>(2/3)", "newly reached"},
      {"Factory robot speed 1", "<td class=\"noise\">0</td>", "no difference"},
  };
  for (const auto& c : cases) {
    const std::string r = row(c.name);
    ASSERT_FALSE(r.empty()) << c.name;
    EXPECT_NE(r.find(c.has), std::string::npos) << c.name << ": " << r;
    EXPECT_NE(r.find(c.verdict), std::string::npos) << c.name << ": " << r;
  }
}

}  // namespace
}  // namespace fy
