/*
 * Drives the ship line through whole cycles in the production scene and checks when things happen,
 * down to half a frame where it can. A ship comes in, costs a resource when it docks, is built
 * part by part by the cranes, and is paid for and destroyed after the front crane's report. Other
 * tests cover truck deliveries that refill the resources, the furnace, the spawning of waiting
 * ships, and the locked and bought views of the dock. Balance, store values and the
 * beforeFirstFrame hook have to be in place before BuildScene, because it uses them all and ends
 * by running the first frame.
 */
#include <vector>

#include "platform/animation/Animator.h"
#include "platform/core/Time.h"
#include "platform/fx/ParticleEffect.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/Text.h"
#include "platform/ui/WorldText.h"
#include "shipyard/CraneManager.h"
#include "shipyard/CraneUpgradeManager.h"
#include "shipyard/ProductionSceneTest.h"
#include "shipyard/References.h"
#include "shipyard/SDGamePlay.h"

namespace fy {
namespace {

using ShipDevelopment::CraneManager;
using ShipDevelopment::References;
using ShipDevelopment::SDGamePlay;

class SDGamePlayTest : public testing::ProductionSceneTest {
 protected:
  // Planes pay nothing here, so every change of the balance is a ship's.
  SDGamePlayTest() { balance.planeHangar.developmentBonus.assign(balance.planeHangar.developmentBonus.size(), 0); }
  SDGamePlay& line() { return *ship.manager; }
  CraneManager& frontCrane() { return *ship.cranes[0]; }
  /// Only the front crane builds (the rear one is taken off the line before the first frame).
  void FrontCraneOnly() {
    // The crane list exists only once the dock is built, so the change is deferred to the hook
    // that BuildScene calls between building and the first frame. Calling this after BuildScene
    // would have no effect.
    beforeFirstFrame = [this] { line().allCranes.resize(1); };
  }
};

// The whole loop of one ship at speed level 1 in a bought dock: sail-in 3 s after the start
// with the initial resource, the front crane's six parts every 8.6 s from 7.6 s, the report
// at 52.1 s, and the payout 5 + 0.3 x (splash effects) s later.
TEST_F(SDGamePlayTest, FirstShipIsBroughtInBuiltByTheFrontCraneAndPaid) {
  FrontCraneOnly();
  world().store().SetInt("ShipArea", 1);
  BuildScene();
  // Taken before the ship leaves the waiting list, since index 0 means another ship afterwards.
  // The Ref also reads false once the ship is destroyed.
  Ref<Transform> docked = line().ships[0];
  References& refs = *docked->gameObject().GetComponent<References>();
  // The counts are asserted because the timings below rest on them: six parts give the build time,
  // and four splashes add 4 x 0.3 = 1.2 s to the payout.
  ASSERT_EQ(refs.parts.size(), 6u);
  ASSERT_EQ(refs.splashParticles.size(), 4u);

  const double shipIn = RunUntil([&] { return docked->gameObject().activeSelf(); }, 10) - startTime;
  EXPECT_NEAR(shipIn, 3.0, kFrame / 2);
  EXPECT_TRUE(docked->gameObject().GetComponent<Animator>()->IsInState("ShipIn"));
  EXPECT_FALSE(frontCrane().shipShifted) << "the first crane is taken as soon as the ship comes in";
  EXPECT_EQ(line().numberOfResources, 1) << "the resource is spent when the ship reaches the dock";

  // The resource count reaching 0 marks the docking, 4 s after the ship came in at 3 s, and serves
  // as time zero for the crane's schedule.
  const double craneStart = RunUntil([&] { return line().numberOfResources == 0; }, 10);
  EXPECT_NEAR(craneStart - startTime, 7.0, kFrame / 2);
  EXPECT_EQ(line().ships.size(), 3u) << "a new waiting ship replaces the one taken in";
  EXPECT_TRUE(std::find(line().ships.begin(), line().ships.end(), docked) == line().ships.end());

  // Seconds from the docking, one crane cycle of 8.6 s apart: the last part is due at 7.6 + 5 x
  // 8.6 = 50.6.
  const double expected[] = {7.6, 16.2, 24.8, 33.4, 42.0, 50.6};
  for (int k = 0; k < 6; ++k) {
    const double shown = RunUntil([&] { return refs.parts[static_cast<size_t>(k)]->activeSelf(); }, 12) - craneStart;
    EXPECT_NEAR(shown, expected[k], kFrame / 2) << "part " << k;
  }
  // Six cycles plus 0.5 s give 6 x 8.6 + 0.5 = 52.1, which is 1.5 s after the last part appears.
  const double report = RunUntil([&] { return frontCrane().shipShifted; }, 5);
  EXPECT_NEAR(report - craneStart, 52.1, kFrame / 2);

  // Read after the report and before the payout about 6.2 s later, so the difference is this
  // ship's payment alone.
  const int before = Coins();
  const double paid = RunUntil([&] { return Coins() != before; }, 10);
  EXPECT_EQ(Coins() - before, balance.shipDock.developmentBonus[0]) << "crane level 0, coin level 1";
  // The hand-over is seen by the ship's own check in the frame after the report.
  EXPECT_NEAR(paid - report, 5 + 0.3 * 4 + kFrame, kFrame / 2);
  EXPECT_EQ(refs.itemState, References::ItemState::deployed);
  EXPECT_TRUE(docked->gameObject().GetComponent<Animator>()->IsInState("ShipOut"));
  for (const auto& splash : refs.splashParticles) EXPECT_TRUE(splash->gameObject().activeSelf());

  // Destroys the ship, so `refs` must not be used below this line.
  RunSeconds(7 + 2 * kFrame);
  EXPECT_FALSE(docked) << "the ship is destroyed 7 s after the payment";
  EXPECT_EQ(log.errorCount(), 0) << Errors();
}

TEST_F(SDGamePlayTest, TheRearCraneBuildsTheBackHalfAndOnlyTheFrontCraneReports) {
  world().store().SetInt("ShipArea", 1);
  BuildScene();
  Ref<Transform> docked = line().ships[0];
  References& refs = *docked->gameObject().GetComponent<References>();
  CraneManager& rear = *ship.cranes[1];
  const double craneStart = RunUntil([&] { return line().numberOfResources == 0; }, 10);
  // Half of the six parts: the rear crane starts at index 3 and the front crane at 0.
  EXPECT_EQ(rear.startIndex, 3);

  // Both cranes place one part per 8.6 s: the rear one parts 3, 4, 5; the front one 0, 1, 2.
  RunUntil([&] { return refs.parts[5]->activeSelf(); }, 30);
  // The third part of each crane is due at 7.6 + 2 x 8.6 = 24.8 s, and by then the whole ship is
  // visible.
  EXPECT_NEAR(Now() - craneStart, 24.8, kFrame / 2);
  for (int k = 0; k < 6; ++k) EXPECT_TRUE(refs.parts[static_cast<size_t>(k)]->activeSelf()) << k;

  // The rear crane swings to rest once more and stops without reporting.
  RunSeconds(10);
  EXPECT_FALSE(rear.shipShifted);
  // With all parts visible the ship still counts as unfinished, because its state waits for the
  // front crane's report.
  EXPECT_EQ(refs.itemState, References::ItemState::demaged);
  // The rear crane's help does not bring the report forward: 52.1 s is the same as when the front
  // crane builds alone.
  const double report = RunUntil([&] { return frontCrane().shipShifted; }, 30);
  EXPECT_NEAR(report - craneStart, 52.1, kFrame / 2);
}

TEST_F(SDGamePlayTest, WithoutAResourceAPayoutBringsNoShipUntilTheNextDelivery) {
  FrontCraneOnly();
  // A threshold of 10 makes the delivery below easy to follow: 7 + 12 = 19 blocks give one
  // resource and leave 9.
  balance.shipDock.minScrapToCount = 10;
  world().store().SetInt("ShipArea", 1);
  BuildScene();
  // The wait for false comes first, as the flag may still be true from before the crane was taken
  // and would end the second wait at once.
  RunUntil([&] { return !frontCrane().shipShifted; }, 5);
  RunUntil([&] { return frontCrane().shipShifted; }, 70);
  // The first ship has left the list by now, so this is the one next in line.
  Ref<Transform> next = line().ships[0];
  RunSeconds(20);
  EXPECT_FALSE(next->gameObject().activeSelf()) << "paid, idle crane, no resource: nothing comes in";

  // A cargo truck with 12 blocks on a count of 7: one resource, 9 left, then a bring-in.
  line().currentScrapCount = 7;
  GameObject& truck = MakeTruck(TransportTruck::TruckType::cargoDeliever, 12);
  DriveInto(truck, *ship.trigger);
  // Resource and remainder are booked at the contact, before the truck has unloaded its blocks.
  EXPECT_EQ(line().numberOfResources, 1);
  EXPECT_EQ(line().currentScrapCount, 9);
  EXPECT_FALSE(ship.trigger->enabled()) << "closed for 20 s";
  EXPECT_FALSE(truck.GetComponent<PathFollower>()->enabled()) << "the truck stands while it unloads";
  const double unloadStart = Now();
  // The truck's path follower being enabled again marks the end of unloading.
  RunUntil([&] { return truck.GetComponent<PathFollower>()->enabled(); }, 5);
  EXPECT_NEAR(Now() - unloadStart, 3.0, 2 * kFrame) << "12 blocks x 0.25 s";
  EXPECT_EQ(TruckOf(truck).currentStackVal, 0);
  const double taken = RunUntil([&] { return next->gameObject().activeSelf(); }, 5);
  EXPECT_NEAR(taken - unloadStart, 3.0 + 3.0, 2 * kFrame) << "3 s after the last block's wait";
  RunUntil([&] { return ship.trigger->enabled(); }, 20);
  EXPECT_NEAR(Now() - unloadStart, 20, 2 * kFrame);
}

TEST_F(SDGamePlayTest, TheFurnaceMeltsWhileScrapOrResourcesAreInHandAndStopsThreeSecondsAfter) {
  world().store().SetInt("ShipArea", 1);
  BuildScene();
  Animator& furnace = *ship.furnace;
  StepFrames(2);
  EXPECT_TRUE(furnace.GetBool("EnableMeltingSteel"));
  EXPECT_EQ(ship.stockText->text, "1");
  // The start resource runs out when the ship docks; from then on neither scrap nor resources are
  // in hand.
  const double dry = RunUntil([&] { return line().numberOfResources <= 0; }, 10);
  EXPECT_NEAR(RunUntil([&] { return ship.stockText->text == "0"; }, 1), dry, 2 * kFrame)
      << "shown by the next physics step";
  RunUntil([&] { return !furnace.GetBool("EnableMeltingSteel"); }, 5);
  // The tolerance of 0.05 s is three frames of 1/60 s, wider than in the crane timings.
  EXPECT_NEAR(Now() - dry, 3, 0.05);
}

TEST_F(SDGamePlayTest, ForcedTemplateIndexMakesEveryNewShipACopyOfThatTemplate) {
  // Set before the first frame, so the three waiting ships from the start and the three spawned
  // below make six; the copies sit at indices 3 to 5.
  beforeFirstFrame = [this] { line().forceIndexToUnlock = 2; };
  BuildScene();
  for (int k = 0; k < 3; ++k) line().SpawnNew();
  ASSERT_EQ(line().ships.size(), 6u);
  const Transform& tpl = *line().dummyShips[2];
  for (size_t k = 3; k < 6; ++k) {
    const GameObject& copy = line().ships[k]->gameObject();
    EXPECT_FALSE(copy.activeSelf());
    EXPECT_EQ(copy.name, tpl.gameObject().name);
    EXPECT_EQ(copy.transform().parent(), ship.itemsParent.get());
    EXPECT_EQ(copy.transform().localScale(), Vec3(1));
    EXPECT_LT(glm::distance(copy.transform().position(), line().lastShipPosRef), 1e-4f);
  }
}

TEST_F(SDGamePlayTest, ABoughtAreaShowsItsContentOnEveryLoadAndHidesTheSign) {
  // A stored 7, where other tests store 1, shows that the area counts as bought without the value
  // being exactly 1.
  world().store().SetInt("ShipArea", 7);
  BuildScene();
  EXPECT_TRUE(ship.gamePlay->activeSelf());
  EXPECT_FALSE(ship.sign->activeSelf());
  EXPECT_TRUE(scene.shipUnlockPart->isPlaying()) << "the unlock effect plays again on every load";
}

TEST_F(SDGamePlayTest, ALockedAreaShowsItsShortPrice) {
  BuildScene();
  EXPECT_EQ(ship.priceText->text, "10K");
  EXPECT_FALSE(ship.gamePlay->activeSelf());
  EXPECT_TRUE(ship.sign->activeSelf());
}

TEST_F(SDGamePlayTest, SplashEffectsPlayThreeTenthsApartThenTheWakeOnePerFrame) {
  FrontCraneOnly();
  // With no parts to place, the crane reports within seconds, so the test reaches the exit effects
  // without the 52.1 s build.
  balance.shipDock.partsPerItem = 0;
  world().store().SetInt("ShipArea", 1);
  BuildScene();
  References& refs = *line().ships[0]->gameObject().GetComponent<References>();
  const double report = RunUntil([&] { return refs.itemState != References::ItemState::demaged; }, 10);
  // Out state starts the frame after the report; the splashes start 2 s later, a frame late.
  const double outStart = report + kFrame;
  // Waits in playing order, so each wait starts before its splash is due; splash 3 is expected 2 +
  // 0.9 s and one frame after `outStart`.
  for (size_t k = 0; k < refs.splashParticles.size(); ++k) {
    const double played = RunUntil([&] { return refs.splashParticles[k]->isPlaying(); }, 5);
    EXPECT_NEAR(played - outStart, 2 + 0.3 * static_cast<double>(k) + kFrame, kFrame / 2) << "splash " << k;
  }
  // The wake begins after the four splash intervals, 4 x 0.3 = 1.2 s past the 2 s delay, and its
  // second effect follows one frame later.
  const double wake0 = RunUntil([&] { return refs.followParticles[0]->isPlaying(); }, 5);
  EXPECT_NEAR(wake0 - outStart, 2 + 1.2, kFrame / 2);
  const double wake1 = RunUntil([&] { return refs.followParticles[1]->isPlaying(); }, 5);
  EXPECT_NEAR(wake1 - wake0, kFrame, kFrame / 2);
}

}  // namespace
}  // namespace fy
