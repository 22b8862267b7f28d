// Vehicles on the car factory line over long play: each one taken in leaves again, and the
// queue keeps its length, so the number of live vehicles stays bounded.
#include <algorithm>
#include <utility>
#include <vector>

#include "factory/FactorySceneTest.h"
#include "platform/core/World.h"

namespace fy {
namespace {

class VehicleFlowTest : public testing::FactorySceneTest {
 protected:
  /// Active vehicles under the area's vehicle folder (templates stay inactive).
  int liveVehicles() {
    int n = 0;
    for (const Transform* c : factory.templates[0]->parent()->children()) n += c->gameObject().activeSelf();
    return n;
  }
};

TEST_F(VehicleFlowTest, TwoPendingIntakesCarryOneVehicleAndSpawnOneWaitingVehicle) {
  FactoryBalance b;
  b.startResources = 5;
  BuildFactory(b);  // the line's Start has begun one intake
  const size_t queued = line().vehicles.size();
  const Ref<GameObject> front(&frontVehicle());
  RunSeconds(0.5);
  line().StartSequence(line().InstantiateAndTransferVehicle(), "InstantiateAndTransferVehicle");
  RunSeconds(6);
  EXPECT_FALSE(robot(0, 0).vehicleShifted);
  ASSERT_TRUE(robot(0, 0).vehicleUnderProgress);
  EXPECT_EQ(&robot(0, 0).vehicleUnderProgress->gameObject(), front.get());
  EXPECT_EQ(line().vehicles.size(), queued) << "one vehicle taken, one waiting vehicle added";
  EXPECT_EQ(line().maxResources, 4) << "one resource used";
}

TEST_F(VehicleFlowTest, EveryVehicleTakenInLeavesAndLiveVehiclesStayBoundedOverHours) {
  // Three robots: the first pair finishes vehicles while the third robot is still at work,
  // and those drive out through its trigger. Plenty of stock keeps the line busy.
  FactoryBalance b;
  b.spotStartKinds = {0, 0, 0, -1, -1, -1};
  b.startResources = 100000;
  BuildFactory(b);
  const size_t queued = line().vehicles.size();
  // Vehicles on the line (taken from the queue, not yet sent out) and the minute first seen.
  std::vector<std::pair<Ref<References>, int>> onLine;
  int most = 0;
  for (int minute = 1; minute <= 120; ++minute) {
    RunSeconds(60);
    most = std::max(most, liveVehicles());
    ASSERT_EQ(line().vehicles.size(), queued) << "minute " << minute;
    for (References* r : world().FindObjectsOfType<References>()) {
      if (r->itemType != ItemType::vehicle || r->itemState != ItemState::demaged) continue;
      if (std::any_of(line().vehicles.begin(), line().vehicles.end(),
                      [&](const Ref<Transform>& q) { return q.get() == &r->transform(); }))
        continue;
      if (std::none_of(onLine.begin(), onLine.end(), [&](const auto& e) { return e.first.get() == r; }))
        onLine.emplace_back(r, minute);
    }
    for (const auto& [vehicle, since] : onLine) {
      if (vehicle && vehicle->itemState == ItemState::demaged) {
        ASSERT_LT(minute - since, 5) << "\"" << vehicle->name() << "\" has stayed on the line since minute " << since;
      }
    }
  }
  // The queue, one vehicle at each pair, and those driving out until they are destroyed.
  EXPECT_LE(most, static_cast<int>(queued) + 5);
  EXPECT_GT(line().vehiclesPaid, 100) << "vehicles keep being finished";
}

}  // namespace
}  // namespace fy
