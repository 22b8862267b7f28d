/*
 * Runs one robot on a small factory line with a record sink attached, and checks what the line
 * reports. The test waits for the vehicle to stop, takes that moment as zero, lets the robot
 * finish, and then compares the weld records with the vehicle's own part list. Find and Text pick
 * a record by kind and a field by name.
 */
#include <cmath>

#include "factory/FactorySceneTest.h"
#include "platform/core/RecordSink.h"
#include "platform/core/World.h"
#include "platform/store/KeyValueStore.h"

namespace fy {
namespace {

// The result points into `records` and holds only until that vector grows, so the test is done
// with `enter` before it runs the world on.
const Record* Find(const std::vector<Record>& records, std::string_view kind) {
  for (const Record& r : records)
    if (r.kind == kind) return &r;
  return nullptr;
}

// A missing field gives an empty string; a field holding another type makes std::get throw.
std::string Text(const Record& r, std::string_view name) {
  for (const RecordField& f : r.fields)
    if (f.name == name) return std::get<std::string>(f.value);
  return {};
}

class WeldRecordTest : public testing::FactorySceneTest {};

// One right-side robot at line speed 1 with a 4-joint arm and 3 s of welding: the first part
// is welded 1 (start wait) + 1 (pick) + 1 (take) + 4 (swing) + 1.5 (place) = 8.5 s after the
// vehicle stops at it, and every next part 3 (sparks) + 4 (return) + 7.5 = 14.5 s later.
TEST_F(WeldRecordTest, EachPartIsWeldedInOrderAtTheRobotsTiming) {
  world().store().SetInt("RobotLevel", 1);
  FactoryBalance b;
  b.spotStartKinds = {0, -1, -1, -1, -1, -1};
  b.vehicleModels = {{"Test", 1, 3, false}};
  b.queueModels = {0};
  b.armJoints = 4;
  b.weldTimeByKind = {3, 3, 3, 3};
  BuildFactory(b);
  RecordSink sink(world().time());
  world().SetRecordSink(&sink);
  RoboticArmManager& arm = robot(0, 0);
  arm.welderType = RoboticArmManager::WelderType::right;
  GameObject& vehicle = frontVehicle();
  const auto& parts = vehicle.GetComponent<References>()->rightWeldAbleParts;

  ASSERT_TRUE(RunUntil([&] { return !arm.vehicleShifted; }, 6));
  const double entered = now();
  const Record* enter = Find(sink.records, "enter");
  ASSERT_NE(enter, nullptr) << "the line reports the vehicle coming in";
  EXPECT_EQ(Text(*enter, "vehicle"), vehicle.name);
  ASSERT_TRUE(RunUntil([&] { return arm.sequenceCount() == 0; }, 60));

  std::vector<const Record*> welds;
  for (const Record& r : sink.records)
    if (r.kind == "weld") welds.push_back(&r);
  ASSERT_EQ(welds.size(), parts.size());
  for (size_t k = 0; k < welds.size(); ++k) {
    EXPECT_EQ(Text(*welds[k], "part"), parts[k]->name) << "welding order";
    EXPECT_EQ(Text(*welds[k], "vehicle"), vehicle.name);
    EXPECT_EQ(Text(*welds[k], "robot"), arm.name());
    // For k = 2 the weld is due at 8.5 + 29 = 37.5 s. The tolerance is one and a half frames,
    // 0.025 s.
    EXPECT_NEAR(welds[k]->t - entered, 8.5 + 14.5 * static_cast<double>(k), 1.5 / 60) << "part " << k;
    EXPECT_EQ(welds[k]->frame, static_cast<uint64_t>(std::lround(welds[k]->t * 60.0))) << "stamped with its frame";
  }
  // The sink is a local of this test while the world belongs to the fixture, so it is detached
  // before it goes out of scope.
  world().SetRecordSink(nullptr);
}

}  // namespace
}  // namespace fy
