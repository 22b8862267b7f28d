#include "platform/core/GameObject.h"
#include "platform/core/RecordSink.h"
#include "platform/core/World.h"
#include "support/WorldTest.h"

namespace fy {
namespace {

class RecordSinkTest : public testing::WorldTest {};

TEST_F(RecordSinkTest, RecordsCarryTheFrameTheyWereReportedIn) {
  RecordSink sink(world().time());
  world().SetRecordSink(&sink);
  StepFrames(3);
  world().records()->Report("weld", {{"part", "Door"}, {"index", 2}, {"seconds", 0.5f}, {"done", true}});
  ASSERT_EQ(sink.records.size(), 1u);
  const Record& r = sink.records[0];
  EXPECT_EQ(r.kind, "weld");
  EXPECT_EQ(r.frame, 3u);
  EXPECT_DOUBLE_EQ(r.t, world().time().gameTime);
  EXPECT_EQ(std::get<std::string>(r.fields[0].value), "Door");
  EXPECT_EQ(std::get<long long>(r.fields[1].value), 2);
  EXPECT_EQ(std::get<double>(r.fields[2].value), 0.5);
  EXPECT_EQ(std::get<bool>(r.fields[3].value), true);
  world().SetRecordSink(nullptr);
  EXPECT_EQ(world().records(), nullptr);
}

// Copies of one template share a name, and a new object may live where a destroyed one
// lived: ids tell them apart for the whole run.
TEST_F(RecordSinkTest, IdsStayWithTheirObjectAndAreNeverGivenAgain) {
  RecordSink sink(world().time());
  GameObject& a = Make("Car");
  GameObject& b = Make("Car");
  EXPECT_EQ(sink.IdOf(a), 1);
  EXPECT_EQ(sink.IdOf(b), 2);
  EXPECT_EQ(sink.IdOf(a), 1);
  world().Destroy(a);
  StepFrames(1);
  for (int k = 0; k < 8; ++k) EXPECT_GT(sink.IdOf(Make("Car")), 2) << "a new car is a new id";
  EXPECT_EQ(sink.IdOf(b), 2);
}

}  // namespace
}  // namespace fy
