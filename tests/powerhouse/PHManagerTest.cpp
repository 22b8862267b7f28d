/*
 * Takes a power house through its fuel cycles in a built scene and watches the coins, the stock
 * and the objects it shows or hides. The tests write the saved levels to the store before building
 * the scene, then most send a truck into the trigger and step frames, timing what follows from the
 * booking. A second fixture at the end builds the manager alone, without the interface panels.
 */
#include <vector>

#include "platform/core/Time.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/Text.h"
#include "platform/ui/WorldText.h"
#include "powerhouse/ElectricityFlow.h"
#include "powerhouse/PHManager.h"
#include "shipyard/ProductionSceneTest.h"

namespace fy {
namespace {

using TruckType = TransportTruck::TruckType;

class PHManagerTest : public testing::ProductionSceneTest {
 protected:
  PHManagerTest() {
    // Ships and planes pay nothing here, so every change of the balance is the power house's.
    balance.shipDock.developmentBonus.assign(balance.shipDock.developmentBonus.size(), 0);
    balance.planeHangar.developmentBonus.assign(balance.planeHangar.developmentBonus.size(), 0);
  }
  PHManager& ph() { return *power.manager; }
  /// Delivers `blocks` blocks with one power-house truck; returns the game time of the booking.
  double Deliver(int blocks) {
    GameObject& truck = MakeTruck(TruckType::powerHouseDeliever, blocks);
    DriveInto(truck, *power.trigger);
    return Now();
  }
  // An empty list counts as not shown, so a scene that never filled the list cannot pass.
  bool AllShown(const std::vector<Ref<GameObject>>& objects) {
    for (const auto& o : objects)
      if (!o->activeSelf()) return false;
    return !objects.empty();
  }
  bool NoneShown(const std::vector<Ref<GameObject>>& objects) {
    for (const auto& o : objects)
      if (o->activeSelf()) return false;
    return true;
  }
  bool SignsShown() {
    for (const auto& s : power.angrySigns)
      if (!s->gameObject().activeSelf()) return false;
    return true;
  }
  bool SignsHidden() {
    for (const auto& s : power.angrySigns)
      if (s->gameObject().activeSelf()) return false;
    return true;
  }
};

/// A stock of fuel at a speed and chimney level: how long each cycle lasts and what it pays.
struct CycleCase {
  const char* name;
  int speedLevel;
  // Counts from zero, as it indexes powerGenerationBonus directly.
  int chimneyLevel;
  int units;
  double cycleSeconds;
};

class PowerHouseCycleTest : public PHManagerTest, public ::testing::WithParamInterface<CycleCase> {};

TEST_P(PowerHouseCycleTest, EachUnitPaysAtTheStartOfItsCycleAndTheStockReadsZeroAtTheEnd) {
  const CycleCase& c = GetParam();
  world().store().SetInt("PowerHouseArea", 1);
  world().store().SetInt("PHSpeedUpgrade", c.speedLevel);
  world().store().SetInt("ChimneyUpgrade", c.chimneyLevel);
  BuildScene();
  RunSeconds(2);
  EXPECT_TRUE(SignsShown()) << "an empty power house is angry";
  EXPECT_TRUE(NoneShown(power.smoke));
  const int bonus = balance.powerHouse.powerGenerationBonus[static_cast<size_t>(c.chimneyLevel)];

  int coins = Coins();
  // Whole multiples of minScrapToCount, so the blocks convert to exactly `units` units of fuel.
  const double t0 = Deliver(c.units * balance.powerHouse.minScrapToCount);
  EXPECT_EQ(ph().numberOfResources, c.units);
  std::vector<double> paidAt;
  // The time limit ends the loop one second after the last cycle should, 19 s for three units of 6
  // s, so a missing payment fails the count below instead of hanging the test.
  while (paidAt.size() < static_cast<size_t>(c.units) && Now() - t0 < c.cycleSeconds * c.units + 1) {
    // Compared before the first step and against the balance from before the delivery, so a
    // payment made during the delivery itself is recorded at about 0 s.
    if (Coins() != coins) {
      EXPECT_EQ(Coins() - coins, bonus) << "payment " << paidAt.size();
      paidAt.push_back(Now() - t0);
      coins = Coins();
      EXPECT_TRUE(AllShown(power.powerLines));
      EXPECT_TRUE(AllShown(power.smoke));
    }
    StepFrames(1);
  }
  ASSERT_EQ(paidAt.size(), static_cast<size_t>(c.units));
  // Payment k falls at the start of cycle k: three units of 6 s pay at 0, 6 and 12 s.
  for (int k = 0; k < c.units; ++k) EXPECT_NEAR(paidAt[static_cast<size_t>(k)], c.cycleSeconds * k, kFrame / 2) << k;

  // The stock outlasts the last payment by a full cycle: in the three-unit case the last coins
  // come at 12 s and zero at 18 s.
  const double empty = RunUntil([&] { return ph().numberOfResources == 0; }, c.cycleSeconds + 1) - t0;
  EXPECT_NEAR(empty, c.cycleSeconds * c.units, kFrame / 2);
  EXPECT_EQ(power.stockText->text, "0");
  EXPECT_TRUE(NoneShown(power.powerLines));
  StepFrames(1);
  EXPECT_TRUE(SignsShown());
  RunSeconds(1.1);
  EXPECT_TRUE(NoneShown(power.smoke)) << "smoke goes 1 s after the stock ran out";
  EXPECT_EQ(Coins(), coins) << "nothing more is paid";
  EXPECT_EQ(log.errorCount(), 0) << Errors();
}

INSTANTIATE_TEST_SUITE_P(Cycles, PowerHouseCycleTest,
                         ::testing::Values(CycleCase{"ThreeUnitsAtLevelOne", 1, 0, 3, 6.0},
                                           CycleCase{"TopSpeedLevelMakesLongCycles", 10, 0, 2, 15.0},
                                           CycleCase{"ThirdChimneyPaysItsBonus", 1, 2, 1, 6.0}),
                         [](const ::testing::TestParamInfo<CycleCase>& info) { return std::string(info.param.name); });

// The cycle that burns the last unit ends in a frame's sequence phase; a truck unloading in
// the next frame's physics step must still get its fuel burnt.
TEST_F(PHManagerTest, FuelDeliveredRightAfterTheLastUnitBurnsStartsANewCycle) {
  world().store().SetInt("PowerHouseArea", 1);
  BuildScene();
  Deliver(3);
  RunUntil([&] { return ph().numberOfResources == 0; }, 7);
  ph().numberOfResources = 2;  // what a booking in the very next physics step does
  // Read after the stock ran out, so the payment for the first delivery cannot satisfy the check
  // below.
  const int coins = Coins();
  RunSeconds(0.1);
  EXPECT_GT(Coins(), coins) << "a new cycle paid at once";
  // Both units must be gone 12.1 s after the stock was set, which leaves room for two cycles of 6
  // s.
  RunSeconds(12);
  EXPECT_EQ(ph().numberOfResources, 0);
}

TEST_F(PHManagerTest, DollarSignsPopOverTheSignsOneEveryThirtyFiveHundredths) {
  world().store().SetInt("PowerHouseArea", 1);
  BuildScene();
  // The holder already has the dollar sign itself as a child, so the first pop-up makes the count
  // 2 and sits at index 1.
  Transform& holder = scene.gameManager->dollarSign->transform().parent()->gameObject().transform();
  const double t0 = Deliver(3);
  EXPECT_TRUE(SignsHidden()) << "the pop-ups hide the angry signs";
  RunUntil([&] { return holder.childCount() == 2; }, 1);
  EXPECT_NEAR(Now() - t0, 0.35, kFrame / 2 + 1e-9);
  // A Ref rather than a plain reference, because the test asks at the end whether the object still
  // exists.
  const Ref<GameObject> first = &holder.GetChild(1)->gameObject();
  EXPECT_TRUE(first->activeSelf());
  const Vec3 from = power.angrySigns[0]->position();
  EXPECT_LT(glm::distance(first->transform().position(), from), 0.5f);
  // Now 1.05 s after the delivery: the third pop-up is due at 3 * 0.35 s, and the first, 0.7 s
  // old, has not expired.
  RunSeconds(0.7);
  EXPECT_EQ(holder.childCount(), 1 + 3) << "one pop-up per sign, 0.35 s apart";
  // The first pop-up is now 1.45 s old, just short of its end; a steady rise would have reached 7
  // * 1.45 / 1.5 = 6.77, within the tolerance.
  RunSeconds(0.75);
  EXPECT_NEAR(first->transform().position().y, from.y + 7, 0.5f) << "it rises 7 over 1.5 s";
  RunSeconds(0.1);
  EXPECT_FALSE(first) << "each copy is gone after 1.5 s";
}

TEST_F(PHManagerTest, FourOrbsEachSetOffAgainJustAsTheirTripEnds) {
  world().store().SetInt("PowerHouseArea", 1);
  BuildScene();
  Deliver(3);
  ElectricityFlow& flow = *power.flows[0];
  ASSERT_EQ(flow.electricityOrbs.size(), 4u);
  GameObject& orb = *flow.electricityOrbs[0];
  const Vec3 start = flow.startPoint->transform().position();
  const Vec3 end = flow.endPoint->transform().position();
  StepFrames(1);
  const double sent = Now();
  RunSeconds(3);
  EXPECT_TRUE(orb.activeSelf());
  EXPECT_TRUE(flow.electricityOrbs[1]->activeSelf());
  EXPECT_FALSE(flow.electricityOrbs[3]->activeSelf()) << "not sent yet";
  RunUntil([&] { return Now() - sent >= 6 - 1e-9; }, 7);
  StepFrames(1);
  EXPECT_TRUE(orb.activeSelf()) << "its next trip has begun as the last one ended";
  // Being nearer the start than the end tells a new trip from an orb left waiting at its
  // destination.
  EXPECT_LT(glm::distance(orb.transform().position(), start), glm::distance(orb.transform().position(), end));

  // Hiding the line stops the stream; showing it again starts over from the first orb.
  flow.gameObject().SetActive(false);
  // No frame runs between these calls and the checks, so the reset has to happen within SetActive.
  flow.gameObject().SetActive(true);
  EXPECT_TRUE(orb.activeSelf());
  EXPECT_LT(glm::distance(orb.transform().position(), start), 1e-4f);
  for (size_t k = 1; k < 4; ++k) EXPECT_FALSE(flow.electricityOrbs[k]->activeSelf()) << k;
}

TEST_F(PHManagerTest, TheLockedPowerHouseShowsItsPriceAndLevelsFromTheStore) {
  // PowerHouseArea stays unset here, which leaves the power house locked while its upgrade levels
  // still load.
  world().store().SetInt("ChimneyUpgrade", 2);
  world().store().SetInt("PHSpeedUpgrade", 4);
  BuildScene();
  EXPECT_EQ(power.priceText->text, "10K");
  EXPECT_TRUE(power.sign->activeSelf());
  EXPECT_FALSE(power.area->activeSelf());
  EXPECT_EQ(ph().startConsumptionTime, 5);
  // Levels count from zero and chimneys add up: level 2 shows chimneys 0, 1 and 2 and hides 3.
  for (int k = 0; k < 4; ++k) EXPECT_EQ(power.chimneys[static_cast<size_t>(k)]->activeSelf(), k <= 2) << k;
  const auto& panel = scene.uiPanel(UIRefs::kPowerHousePanel);
  EXPECT_EQ(panel.TextAt(UIRefs::TaskSpecificUI::kLevelButtonPriceText)->text, "12000$");
  EXPECT_EQ(panel.TextAt(UIRefs::TaskSpecificUI::kSpeedButtonPriceText)->text, "6000$");
  EXPECT_EQ(power.stockText->text, "0");
}

}  // namespace
}  // namespace fy

namespace fy {
namespace {

// A power house in a scene without the interface (no UIRefs): it says so and carries on.
class LonePowerHouseTest : public testing::WorldTest {};

TEST_F(LonePowerHouseTest, WithoutThePanelsItLogsAndRunsOn) {
  PHManager* ph = nullptr;
  Build([&](World& w) { ph = &w.CreateGameObject("PowerHouse").AddComponent<PHManager>(); });
  StepFrames(3);
  ASSERT_TRUE(ph);
  // Exactly one entry after three frames, so the message must not repeat with each update.
  EXPECT_EQ(log.CountContaining("the scene's UIRefs has no power house panel"), 1);
}

}  // namespace
}  // namespace fy
