#include <string>
#include <tuple>
#include <vector>

#include "core/InGameUIManager.h"
#include "core/LockedLot.h"
#include "platform/camera/Camera.h"
#include "platform/physics/BoxCollider.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/Text.h"
#include "platform/ui/WorldText.h"
#include "powerhouse/PHManager.h"
#include "shipyard/CraneManager.h"
#include "shipyard/PDGamePlay.h"
#include "shipyard/ProductionSceneTest.h"
#include "shipyard/SDGamePlay.h"

namespace fy {
namespace {

using TruckType = TransportTruck::TruckType;

enum class Area { PowerHouse, Ship, Plane };

const char* NameOf(Area a) {
  switch (a) {
    case Area::PowerHouse: return "PowerHouse";
    case Area::Ship: return "Ship";
    case Area::Plane: return "Plane";
  }
  return "?";
}

/// A locked area as the player meets it: its trucks, its lot, its price.
class LockedAreaTest : public testing::ProductionSceneTest {
 protected:
  LockedAreaTest() {
    // What the shipped game holds: a bought power house burns its first unit at once.
    balance.powerHouse.startFuel = 1;
  }
  static const char* KeyOf(Area a) {
    switch (a) {
      case Area::PowerHouse: return "PowerHouseArea";
      case Area::Ship: return "ShipArea";
      case Area::Plane: return "PlaneArea";
    }
    return "";
  }
  static TruckType TruckOfArea(Area a) {
    switch (a) {
      case Area::PowerHouse: return TruckType::powerHouseDeliever;
      case Area::Ship: return TruckType::cargoDeliever;
      case Area::Plane: return TruckType::planeDeliever;
    }
    return TruckType::vehicleDeliever;
  }
  int PriceOf(Area a) const {
    switch (a) {
      case Area::PowerHouse: return balance.powerHouse.coinsToUnlockArea;
      case Area::Ship: return balance.shipDock.coinsToUnlock;
      case Area::Plane: return balance.planeHangar.coinsToUnlock;
    }
    return 0;
  }
  BoxCollider& DeliveryTrigger(Area a) {
    switch (a) {
      case Area::PowerHouse: return *power.trigger;
      case Area::Ship: return *ship.trigger;
      case Area::Plane: return *plane.trigger;
    }
    return *power.trigger;
  }
  GameObject& Sign(Area a) {
    switch (a) {
      case Area::PowerHouse: return *power.sign;
      case Area::Ship: return *ship.sign;
      case Area::Plane: return *plane.sign;
    }
    return *power.sign;
  }
  WorldText& Price(Area a) {
    switch (a) {
      case Area::PowerHouse: return *power.priceText;
      case Area::Ship: return *ship.priceText;
      case Area::Plane: return *plane.priceText;
    }
    return *power.priceText;
  }
  /// Fuel units or resources in hand.
  float Stock(Area a) {
    switch (a) {
      case Area::PowerHouse: return static_cast<float>(power.manager->numberOfResources);
      case Area::Ship: return ship.manager->numberOfResources;
      case Area::Plane: return plane.manager->numberOfResources;
    }
    return 0;
  }
  /// Cycles, ships or planes paid so far.
  int Paid(Area a) {
    switch (a) {
      case Area::PowerHouse: return power.manager->cyclesPaid;
      case Area::Ship: return ship.manager->shipsPaid;
      case Area::Plane: return plane.manager->planesPaid;
    }
    return 0;
  }
  /// At work: a power cycle paid, or a ship or plane taken by the first crane.
  bool AtWork(Area a) {
    switch (a) {
      case Area::PowerHouse: return power.manager->cyclesPaid > 0;
      case Area::Ship: return !ship.cranes[0]->shipShifted;
      case Area::Plane: return !plane.cranes[0]->shipShifted;
    }
    return false;
  }
  /// Points on the lot's tap volume at the ground, as fractions of its size from the centre.
  Vec3 LotPoint(Area a, Vec2 fraction) {
    const BoxCollider& box = *Sign(a).GetComponent<BoxCollider>();
    const Vec3 local = box.center.get() + box.size.get() * Vec3(fraction.x, -0.45f, fraction.y);
    return Sign(a).transform().TransformPoint(local);
  }
  /// Taps the screen where `world` shows, the camera looking down on it from the south.
  void TapAt(Vec3 world) {
    Camera& cam = *scene.camera;
    cam.transform().SetPosition(world + Vec3(0, 30, -22));
    cam.transform().LookAt(world);
    const Vec3 screen = cam.WorldToScreenPoint(world);
    Tap(Vec2(screen.x, screen.y));
  }
};

class LockedAreaEachTest : public LockedAreaTest, public ::testing::WithParamInterface<Area> {};

// Ten minutes of a locked area with its truck coming by: the truck keeps its load, nothing is
// taken in, nothing is built or burnt, and the wallet never moves.
TEST_P(LockedAreaEachTest, TakesNoDeliveryAndPaysNothingForTenMinutes) {
  const Area a = GetParam();
  BuildScene();
  const float stock = Stock(a);
  GameObject& truck = MakeTruck(TruckOfArea(a), 12);
  DriveInto(truck, DeliveryTrigger(a));
  EXPECT_TRUE(TruckOf(truck).enabled()) << "not halted";
  EXPECT_TRUE(DeliveryTrigger(a).enabled()) << "the intake was never used";
  const int coins = Coins();
  RunSeconds(600);
  EXPECT_EQ(TruckOf(truck).currentStackVal, 12) << "the truck keeps its load";
  EXPECT_EQ(Stock(a), stock);
  EXPECT_EQ(Paid(a), 0);
  EXPECT_FALSE(AtWork(a));
  EXPECT_EQ(Coins(), coins);
  EXPECT_FALSE(world().store().HasKey(KeyOf(a)));
  EXPECT_EQ(log.errorCount(), 0) << Errors();
}

// Bought after ten locked minutes, the area is at work within a few seconds, and takes the
// next truck's blocks.
TEST_P(LockedAreaEachTest, APurchaseStartsItWithinAFewSeconds) {
  const Area a = GetParam();
  core.startingCoins = PriceOf(a);
  BuildScene();
  RunSeconds(600);
  Component& manager = a == Area::PowerHouse ? static_cast<Component&>(*power.manager)
                       : a == Area::Ship     ? static_cast<Component&>(*ship.manager)
                                             : static_cast<Component&>(*plane.manager);
  manager.OnPointerPressed();
  StepFrames(1);
  manager.OnPointerReleased();
  ASSERT_TRUE(world().store().HasKey(KeyOf(a)));
  const double bought = Now();
  RunUntil([&] { return AtWork(a); }, 5);
  EXPECT_LT(Now() - bought, 4.5) << "0.7 s for the unlock, then at most the line's 3 s look for a vehicle";
  EXPECT_FALSE(Sign(a).activeSelf());

  const float stock = Stock(a);
  GameObject& truck = MakeTruck(TruckOfArea(a), 12);
  DriveInto(truck, DeliveryTrigger(a));
  EXPECT_GT(Stock(a), stock) << "a bought area takes its deliveries";
  EXPECT_EQ(log.errorCount(), 0) << Errors();
}

INSTANTIATE_TEST_SUITE_P(Areas, LockedAreaEachTest, ::testing::Values(Area::PowerHouse, Area::Ship, Area::Plane),
                         [](const ::testing::TestParamInfo<Area>& info) { return std::string(NameOf(info.param)); });

class LockedLotTapTest : public LockedAreaTest, public ::testing::WithParamInterface<std::tuple<Area, Vec2>> {};

// A tap anywhere on the lot, right after its truck came by, buys the area: the lot has its
// own tap volume, whatever the delivery trigger does.
TEST_P(LockedLotTapTest, ATapAnywhereOnTheLotBuysItRightAfterADelivery) {
  const auto [a, at] = GetParam();
  core.startingCoins = PriceOf(a);
  BuildScene();
  ASSERT_NE(Sign(a).GetComponent<LockedLot>(), nullptr);
  GameObject& truck = MakeTruck(TruckOfArea(a), 12);
  DriveInto(truck, DeliveryTrigger(a));
  TapAt(LotPoint(a, at));
  EXPECT_TRUE(world().store().HasKey(KeyOf(a)));
  EXPECT_EQ(Coins(), 0);
}

INSTANTIATE_TEST_SUITE_P(Points, LockedLotTapTest,
                         ::testing::Combine(::testing::Values(Area::PowerHouse, Area::Ship, Area::Plane),
                                            ::testing::Values(Vec2(0, 0), Vec2(-0.4f, -0.4f), Vec2(0.4f, -0.4f),
                                                              Vec2(-0.4f, 0.4f), Vec2(0.4f, 0.4f))),
                         [](const ::testing::TestParamInfo<std::tuple<Area, Vec2>>& info) {
                           const Vec2 p = std::get<1>(info.param);
                           const auto part = [](float f) { return f < 0 ? "Near" : f > 0 ? "Far" : "Mid"; };
                           return std::string(NameOf(std::get<0>(info.param))) + part(p.x) + part(p.y);
                         });

// Short of coins, a tap on the lot is refused for all to see: the message, and the price on
// the board jolts and settles back to its size.
TEST_F(LockedAreaTest, AShortTapOnTheLotShowsTheMessageAndJoltsThePrice) {
  core.startingCoins = PriceOf(Area::Ship) - 1;
  BuildScene();
  WorldText& price = Price(Area::Ship);
  const Vec3 size = price.transform().localScale();
  TapAt(LotPoint(Area::Ship, Vec2(0.2f, 0.1f)));
  EXPECT_FALSE(world().store().HasKey("ShipArea"));
  EXPECT_TRUE(scene.notEnoughCashTxt->gameObject().activeSelf());
  RunSeconds(0.1);
  EXPECT_GT(glm::distance(price.transform().localScale(), size), 0.01f) << "the price jolts";
  TapAt(LotPoint(Area::Ship, Vec2(-0.2f, 0.1f)));  // a second refusal before the first jolt ends
  RunSeconds(1);
  EXPECT_LT(glm::distance(price.transform().localScale(), size), 1e-4f) << "and settles back";
  EXPECT_EQ(Coins(), PriceOf(Area::Ship) - 1);
}

class ShakeTest : public LockedAreaTest, public ::testing::WithParamInterface<int> {};

// Each bought area shakes the camera as the scene starts; however many shakes overlap, the
// camera ends where it stood.
TEST_P(ShakeTest, TheStartUpShakesLeaveTheCameraWhereItStood) {
  const int bought = GetParam();
  const char* keys[] = {"PowerHouseArea", "ShipArea", "PlaneArea"};
  for (int k = 0; k < bought; ++k) world().store().SetInt(keys[k], 1);
  Vec3 stood{0};
  beforeFirstFrame = [&] { stood = scene.camera->transform().localPosition(); };
  BuildScene();
  if (bought > 0) {
    RunSeconds(0.1);
    EXPECT_GT(glm::distance(scene.camera->transform().localPosition(), stood), 0.01f) << "it shakes";
  }
  RunSeconds(3);
  EXPECT_LT(glm::distance(scene.camera->transform().localPosition(), stood), 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(AreasBought, ShakeTest, ::testing::Values(0, 1, 2, 3));

}  // namespace
}  // namespace fy
