/*
 * Drives loaded trucks into the power house, ship and plane areas of a headless production scene
 * and checks what each area books, how long the truck halts and when the intake opens again. One
 * parameterised test runs a table of deliveries, including trucks an area must ignore and areas
 * that are not bought. Settings and purchases are put in place before the scene is built, while
 * the part-count is set afterwards, because the managers exist only then. A record sink attached
 * to the world supplies the times at which each halt, restart and delivery happened. A separate
 * test sends a second truck while the intake is still closed.
 */
#include <string>
#include <vector>

#include "logistics/TruckUnloading.h"
#include "platform/core/RecordSink.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/Text.h"
#include "powerhouse/PHManager.h"
#include "shipyard/PDGamePlay.h"
#include "shipyard/ProductionSceneTest.h"
#include "shipyard/SDGamePlay.h"

namespace fy {
namespace {

using TruckType = TransportTruck::TruckType;
// The length of one simulated frame. Events fall on frames, so the time checks below allow
// tolerances measured in it.
constexpr double kFrame = World::kHeadlessFrame;

enum class Area { PowerHouse, Ship, Plane };

/// Trucks driving into one area one after another, 21 s apart, and what each delivery
/// books: resources added so far and the part-count left. Every area is bought unless the
/// case leaves its own area locked.
struct DeliveryCase {
  // Becomes the last part of the test's name, so it must be unique in the table and hold only
  // letters, digits or underscores.
  const char* name;
  Area area;
  TruckType truck;
  // How many blocks make one resource in the case's own area. The other two areas keep fixed
  // values.
  int minScrapToCount;
  int countBefore;
  std::vector<int> loads;
  // Running totals over the trucks, not the gain of each. Unless empty, this list and the next
  // need one entry for each load, as they are indexed by truck.
  std::vector<int> addedSoFar;  // empty: every truck passes without effect
  std::vector<int> countAfter;
  bool locked = false;  // the case's area is not bought
};

class ProductionAreaDeliveryTest : public testing::ProductionSceneTest,
                                   public ::testing::WithParamInterface<DeliveryCase> {
 protected:
  float Resources(Area a) {
    switch (a) {
      case Area::PowerHouse: return static_cast<float>(power.manager->numberOfResources);
      case Area::Ship: return ship.manager->numberOfResources;
      case Area::Plane: return plane.manager->numberOfResources;
    }
    return 0;
  }
  // Returns a reference, so the test can set the leftover blocks before the first truck as well as
  // read them after each one.
  int& Count(Area a) {
    switch (a) {
      case Area::PowerHouse: return power.manager->currentScrapCount;
      case Area::Ship: return ship.manager->currentScrapCount;
      case Area::Plane: return plane.manager->currentScrapCount;
    }
    return power.manager->currentScrapCount;
  }
  static const char* AreaKey(Area a) {
    switch (a) {
      case Area::PowerHouse: return "PowerHouseArea";
      case Area::Ship: return "ShipArea";
      case Area::Plane: return "PlaneArea";
    }
    return "";
  }
  BoxCollider& Trigger(Area a) {
    switch (a) {
      case Area::PowerHouse: return *power.trigger;
      case Area::Ship: return *ship.trigger;
      case Area::Plane: return *plane.trigger;
    }
    return *power.trigger;
  }
};

// Gives the first record of that kind, or null. The pointer leads into the sink's own list and is
// dangling once that list is cleared.
const Record* FindRecord(const RecordSink& sink, std::string_view kind) {
  for (const Record& r : sink.records)
    if (r.kind == kind) return &r;
  return nullptr;
}

// A number may be stored as a double or as a long long, and both come back as double. A missing
// field is recorded as a failure and gives -1, since a function with a return value cannot use a
// fatal check.
double Number(const Record& r, std::string_view name) {
  for (const RecordField& f : r.fields)
    if (f.name == name)
      return std::holds_alternative<double>(f.value) ? std::get<double>(f.value)
                                                     : static_cast<double>(std::get<long long>(f.value));
  ADD_FAILURE() << r.kind << " has no field " << name;
  return -1;
}

/// The records of one delivery of `blocks`: the truck halts for blocks x 0.25 s and drives
/// on after exactly that, and the delivery counts `resources` over the same span. Takes
/// them out of the sink.
void ExpectDeliveryRecords(RecordSink& sink, int blocks, int resources) {
  const Record* halt = FindRecord(sink, "halt");
  const Record* drive = FindRecord(sink, "drive");
  const Record* delivery = FindRecord(sink, "delivery");
  ASSERT_TRUE(halt && drive && delivery);
  const double seconds = 0.25 * blocks;
  EXPECT_DOUBLE_EQ(Number(*halt, "seconds"), seconds);
  // The halt and the restart are each seen on a frame, so their distance can miss the exact span
  // by about a frame. Nine blocks should take 2.25 s.
  EXPECT_NEAR(drive->t - halt->t, seconds, 1.5 * kFrame);
  EXPECT_EQ(Number(*delivery, "blocks"), blocks);
  EXPECT_EQ(Number(*delivery, "resources"), resources);
  EXPECT_NEAR(Number(*delivery, "end") - Number(*delivery, "start"), seconds, 1.5 * kFrame);
  EXPECT_NEAR(Number(*delivery, "start"), halt->t, kFrame / 2) << "the halt begins with the delivery";
  // Cleared last, since the three pointers above lead into this list. Without it the next truck's
  // search would find this truck's records first.
  sink.records.clear();
}

TEST_P(ProductionAreaDeliveryTest, BooksEveryFullSetOfBlocksAsOneResource) {
  const DeliveryCase& c = GetParam();
  balance.powerHouse.minScrapToCount = c.area == Area::PowerHouse ? c.minScrapToCount : 3;
  balance.shipDock.minScrapToCount = c.area == Area::Ship ? c.minScrapToCount : 4;
  balance.planeHangar.minScrapToCount = c.area == Area::Plane ? c.minScrapToCount : 4;
  // The store is filled before BuildScene, so the scene starts with these areas bought. Only a
  // locked case leaves its own area out.
  for (Area a : {Area::PowerHouse, Area::Ship, Area::Plane})
    if (!(c.locked && a == c.area)) world().store().SetInt(AreaKey(a), 1);
  BuildScene();
  Count(c.area) = c.countBefore;
  RecordSink sink(world().time());
  world().SetRecordSink(&sink);
  const bool accepted = !c.addedSoFar.empty();
  float added = 0;
  for (size_t k = 0; k < c.loads.size(); ++k) {
    GameObject& truck = MakeTruck(c.truck, c.loads[k], "Truck" + std::to_string(k));
    const float before = Resources(c.area);
    // The booking happens on entry, before the blocks have left the truck, so the totals are
    // checked without letting time pass.
    DriveInto(truck, Trigger(c.area));
    added += Resources(c.area) - before;
    if (!accepted) {
      EXPECT_EQ(Resources(c.area), before) << "truck " << k;
      EXPECT_EQ(Count(c.area), c.countBefore);
      EXPECT_TRUE(Trigger(c.area).enabled()) << "the intake stays open";
      EXPECT_TRUE(TruckOf(truck).enabled()) << "the truck is not halted";
      // An ignored truck gets a second to show a late effect: its load must stay whole and no
      // delivery may be recorded.
      RunSeconds(1);
      EXPECT_EQ(TruckOf(truck).currentStackVal, c.loads[k]) << "the truck keeps its load";
      EXPECT_EQ(FindRecord(sink, "delivery"), nullptr);
      continue;
    }
    EXPECT_EQ(added, static_cast<float>(c.addedSoFar[k])) << "truck " << k;
    EXPECT_EQ(Count(c.area), c.countAfter[k]) << "truck " << k;
    EXPECT_FALSE(Trigger(c.area).enabled());
    EXPECT_FALSE(TruckOf(truck).enabled()) << "halted while its blocks leave";
    // Two extra frames make sure that the release, which falls on a frame, has happened by the
    // time it is checked.
    RunSeconds(0.25 * c.loads[k] + 2 * kFrame);
    EXPECT_TRUE(TruckOf(truck).enabled()) << "released after n x 0.25 s";
    EXPECT_EQ(TruckOf(truck).currentStackVal, 0);
    // Turns the running totals into this truck's own share. For the ship loads 25 and 5, the
    // totals 2 and 3 give 2 and then 1.
    ExpectDeliveryRecords(sink, c.loads[k], c.addedSoFar[k] - (k > 0 ? c.addedSoFar[k - 1] : 0));
    DriveAway(truck);
    // Fills up the time since arrival to about 21 s, one more than the closure. After 8 blocks, 2
    // s have gone by and 19 remain. The next truck thus meets an open intake.
    RunSeconds(TruckUnloading::kTriggerClosedSeconds + 1 - 0.25 * c.loads[k]);
    EXPECT_TRUE(Trigger(c.area).enabled()) << "open again after 20 s";
  }
  // The sink is local to this test and the world outlives it, so it is detached before it goes out
  // of scope.
  world().SetRecordSink(nullptr);
}

// Leftover blocks carry over to the next truck. With 3 to a resource, loads of 2, 2 and 2 make 2
// with none booked, then 4 with one booked and 1 left, then 3 with one more booked and 0 left. The
// ship's 12 on top of 7 make 19: one resource at 10 each, and 9 left.
INSTANTIATE_TEST_SUITE_P(
    Deliveries, ProductionAreaDeliveryTest,
    ::testing::Values(
        DeliveryCase{"PowerHouseTwoTwoTwoMakeTwoUnits",
                     Area::PowerHouse,
                     TruckType::powerHouseDeliever,
                     3,
                     0,
                     {2, 2, 2},
                     {0, 1, 2},
                     {2, 1, 0}},
        DeliveryCase{
            "PowerHouseNineBlocksMakeThree", Area::PowerHouse, TruckType::powerHouseDeliever, 3, 0, {9}, {3}, {0}},
        DeliveryCase{"ShipTwelveOnSeven", Area::Ship, TruckType::cargoDeliever, 10, 7, {12}, {1}, {9}},
        DeliveryCase{"ShipTwentyFiveThenFive", Area::Ship, TruckType::cargoDeliever, 10, 0, {25, 5}, {2, 3}, {5, 0}},
        DeliveryCase{"PlaneEightOnFour", Area::Plane, TruckType::planeDeliever, 4, 0, {8}, {2}, {0}},
        DeliveryCase{"PlaneIgnoresCargoTrucks", Area::Plane, TruckType::cargoDeliever, 4, 0, {8}, {}, {}},
        DeliveryCase{"ShipIgnoresPowerHouseTrucks", Area::Ship, TruckType::powerHouseDeliever, 4, 0, {5}, {}, {}},
        DeliveryCase{"PowerHouseIgnoresCarTrucks", Area::PowerHouse, TruckType::vehicleDeliever, 3, 0, {6}, {}, {}},
        DeliveryCase{"ShipIgnoresAnEmptyCargoTruck", Area::Ship, TruckType::cargoDeliever, 4, 0, {0}, {}, {}},
        // A locked area takes nothing in: its trucks drive through loaded.
        DeliveryCase{
            "LockedPowerHouseTakesNothing", Area::PowerHouse, TruckType::powerHouseDeliever, 3, 0, {9}, {}, {}, true},
        DeliveryCase{"LockedShipTakesNothing", Area::Ship, TruckType::cargoDeliever, 4, 0, {8}, {}, {}, true},
        DeliveryCase{"LockedPlaneTakesNothing", Area::Plane, TruckType::planeDeliever, 4, 0, {8}, {}, {}, true}),
    [](const ::testing::TestParamInfo<DeliveryCase>& info) { return std::string(info.param.name); });

class ProductionAreaClosureTest : public testing::ProductionSceneTest {};

TEST_F(ProductionAreaClosureTest, ASecondTruckWithinTwentySecondsKeepsItsLoad) {
  world().store().SetInt("PowerHouseArea", 1);
  BuildScene();
  GameObject& first = MakeTruck(TruckType::powerHouseDeliever, 3, "First");
  DriveInto(first, *power.trigger);
  EXPECT_EQ(power.manager->numberOfResources, 1);
  // The first truck's 3 blocks are gone after 0.75 s, so at 5 s only the closed intake can turn
  // the second truck away.
  RunSeconds(5);
  GameObject& second = MakeTruck(TruckType::powerHouseDeliever, 6, "Second");
  DriveInto(second, *power.trigger);
  // Twice the 1.5 s that 6 blocks would take to unload, so a delivery that had wrongly begun would
  // show in the load.
  RunSeconds(3);
  EXPECT_EQ(TruckOf(second).currentStackVal, 6);
  EXPECT_EQ(power.manager->currentScrapCount, 0);
}

}  // namespace
}  // namespace fy
