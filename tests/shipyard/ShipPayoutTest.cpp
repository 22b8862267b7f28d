#include "platform/store/KeyValueStore.h"
#include "shipyard/CraneManager.h"
#include "shipyard/ProductionSceneTest.h"
#include "shipyard/SDGamePlay.h"

namespace fy {
namespace {

class ShipPayoutTest : public testing::ProductionSceneTest {
 protected:
  ShipPayoutTest() {
    balance.shipDock.partsPerItem = 1;
    balance.planeHangar.developmentBonus.assign(balance.planeHangar.developmentBonus.size(), 0);
  }
};

// The ship line pays by the crane upgrade registered last; the dock's content is built after
// the hangar, so that is the dock's own, not the hangar's.
TEST_F(ShipPayoutTest, ShipsArePaidByTheDocksCraneLevelAndTheCoinMultiplier) {
  world().store().SetInt("PlaneCraneLevel", 4);
  world().store().SetInt("craneLevel", 2);
  world().store().SetInt("CoinLevel", 3);
  world().store().SetInt("ShipArea", 1);
  BuildScene();
  ShipDevelopment::CraneManager& crane = *ship.cranes[0];
  RunUntil([&] { return !crane.shipShifted; }, 5);
  RunUntil([&] { return crane.shipShifted; }, 15);
  const int before = Coins();
  RunUntil([&] { return Coins() != before; }, 10);
  EXPECT_EQ(Coins() - before, 3 * balance.shipDock.developmentBonus[2]);
}

}  // namespace
}  // namespace fy
