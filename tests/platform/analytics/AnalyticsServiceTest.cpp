/*
 * Checks that Analytics stamps progression events with its clock and passes them to its sink, and
 * that the JSON lines sink writes records that parse back unchanged. The memory sink keeps events
 * for inspection; the file sink is tested by itself.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/analytics/Analytics.h"
#include "support/TempDir.h"

namespace fy {
namespace {

TEST(AnalyticsServiceTest, EventsCarryTheClocksTimeOrZeroWithoutOne) {
  auto sink = std::make_unique<MemoryAnalyticsSink>();
  // Taken before the move: Analytics then owns the sink, and this reference stays good only as
  // long as that object lives.
  MemoryAnalyticsSink& events = *sink;
  Analytics timeless(std::move(sink), nullptr);
  EXPECT_FALSE(timeless.initialized());
  timeless.ProgressionEvent(1, "area", "step");  // before Initialize: still sent
  ASSERT_EQ(events.events.size(), 1u);
  EXPECT_EQ(events.events[0].t, 0);
  EXPECT_EQ(events.events[0].status, 1);

  double now = 12.5;
  auto timed = std::make_unique<MemoryAnalyticsSink>();
  MemoryAnalyticsSink& stamped = *timed;
  // The clock captures now by reference, so changing the variable moves the time of the next
  // event.
  Analytics clocked(std::move(timed), [&] { return now; });
  clocked.Initialize();
  EXPECT_TRUE(clocked.initialized());
  clocked.ProgressionEvent(4, "a", "b");
  now = 20;
  clocked.ProgressionEvent(2, "a", "c");
  ASSERT_EQ(stamped.events.size(), 2u);
  EXPECT_EQ(stamped.events[0].t, 12.5);
  EXPECT_EQ(stamped.events[1].t, 20);
  bool answered = false;
  clocked.RequestTrackingAuthorization([&](bool yes) { answered = yes; });
  // The answer has to arrive before the request returns, as nothing is run in between.
  EXPECT_TRUE(answered);
}

TEST(AnalyticsServiceTest, AJsonLinesFileReadsBackEveryEventWithItsTexts) {
  const testing::TempDir dir;
  const std::string path = dir.File("events.jsonl");
  {
    // The inner scope destroys the sink, and so ends its writing, before the file is read.
    JsonLinesAnalyticsSink sink(path);
    sink.Write({1.25, 4, "Crusher \"yard\"", "step\\1"});
    // The line break must be written escaped; a raw one would split the record and break the count
    // of two lines.
    sink.Write({2, 1, "", "line\nbreak"});
  }
  std::ifstream in(path);
  std::vector<nlohmann::json> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["t"], 1.25);
  EXPECT_EQ(lines[0]["status"], 4);
  EXPECT_EQ(lines[0]["area"], "Crusher \"yard\"");
  EXPECT_EQ(lines[0]["step"], "step\\1");
  EXPECT_EQ(lines[1]["step"], "line\nbreak");
}

}  // namespace
}  // namespace fy
