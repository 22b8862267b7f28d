/*
 * Runs the plane line inside the complete production scene and pins the moments at which a plane's
 * state changes. Each test fills the store before BuildScene, then steps frames until a flag, a
 * resource count or the coin balance changes. One test follows a plane from roll-in to
 * destruction, one checks which crane upgrade sets the payment, and one checks what a bought
 * hangar shows after loading.
 */
#include "platform/animation/Animator.h"
#include "platform/fx/ParticleEffect.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/WorldText.h"
#include "shipyard/CraneManager.h"
#include "shipyard/CraneUpgradeManager.h"
#include "shipyard/PDGamePlay.h"
#include "shipyard/ProductionSceneTest.h"
#include "shipyard/References.h"
#include "shipyard/SDGamePlay.h"

namespace fy {
namespace {

using PlaneDevelopment::PDGamePlay;
using ShipDevelopment::CraneManager;
using ShipDevelopment::CraneUpgradeManager;
using ShipDevelopment::References;

class PDGamePlayTest : public testing::ProductionSceneTest {
 protected:
  // One part per item keeps a plane's build short; ships pay nothing, so every change of
  // the balance is a plane's.
  PDGamePlayTest() {
    balance.planeHangar.partsPerItem = 1;
    // Assigning zeros at the table's own size keeps its length, so an entry still exists for a
    // lookup by crane level.
    balance.shipDock.developmentBonus.assign(balance.shipDock.developmentBonus.size(), 0);
  }
  PDGamePlay& line() { return *plane.manager; }
  CraneManager& frontCrane() { return *plane.cranes[0]; }
};

TEST_F(PDGamePlayTest, ABoughtHangarRollsAPlaneInAfterThreeSecondsAndPaysFiveSecondsAfterTheReport) {
  world().store().SetInt("PlaneArea", 1);
  BuildScene();
  // The Ref is kept because it reads false once the plane is destroyed, which the last check
  // needs; `refs` is a plain reference and must not be used after that.
  Ref<Transform> docked = line().planes[0];
  References& refs = *docked->gameObject().GetComponent<References>();
  EXPECT_EQ(refs.itemType, References::ItemType::plane);

  EXPECT_NEAR(RunUntil([&] { return docked->gameObject().activeSelf(); }, 5) - startTime, 3, kFrame / 2);
  EXPECT_TRUE(docked->gameObject().GetComponent<Animator>()->IsInState("PlaneIn"));
  const double craneStart = RunUntil([&] { return line().numberOfResources <= 0; }, 5);
  EXPECT_NEAR(craneStart - startTime, 6, kFrame / 2) << "3 s roll-in";
  EXPECT_LT(glm::distance(docked->position(), plane.itemsParent->position()), 1e-3f) << "parked at the berth";

  // One part takes one 8.6 s crane cycle plus 0.5 s, so the report is due 9.1 s after the crane
  // starts.
  const double report = RunUntil([&] { return frontCrane().shipShifted; }, 15);
  EXPECT_NEAR(report - craneStart, 8.6 + 0.5, kFrame / 2);
  EXPECT_NEAR(frontCrane().transform().position().x, refs.parts[0]->transform().position().x, 1e-3f)
      << "plane cranes travel along x";

  const int before = Coins();
  const double paid = RunUntil([&] { return Coins() != before; }, 10);
  EXPECT_NEAR(paid - report, 5 + kFrame, kFrame / 2) << "5 s after the hand-over the frame after the report";
  EXPECT_EQ(Coins() - before, balance.planeHangar.developmentBonus[0]);
  EXPECT_TRUE(docked->gameObject().GetComponent<Animator>()->IsInState("PlaneOut"));
  EXPECT_TRUE(refs.splashParticles.empty() && refs.followParticles.empty()) << "planes make no exit effects";
  RunSeconds(7 + 2 * kFrame);
  EXPECT_FALSE(docked) << "destroyed 7 s after the payment";
  EXPECT_EQ(log.errorCount(), 0) << Errors();
}

TEST_F(PDGamePlayTest, PlanesArePaidByTheirOwnCraneUpgradeWhicheverRegisteredLast) {
  // The two stored levels differ, so a payment taken from the ship dock's upgrade would use entry
  // 1 instead of entry 2.
  world().store().SetInt("PlaneCraneLevel", 2);
  world().store().SetInt("craneLevel", 1);
  world().store().SetInt("PlaneArea", 1);
  BuildScene();
  ASSERT_EQ(CraneUpgradeManager::instance.get(), ship.craneUpgrade.get()) << "the ship dock is built last";
  ASSERT_EQ(line().craneUpgradeManager.get(), plane.craneUpgrade.get());
  // The flag can still be true before the crane is taken, so waiting for false first keeps the
  // next wait from ending at once.
  RunUntil([&] { return !frontCrane().shipShifted; }, 5);
  RunUntil([&] { return frontCrane().shipShifted; }, 15);
  const int before = Coins();
  RunUntil([&] { return Coins() != before; }, 10);
  EXPECT_EQ(Coins() - before, balance.planeHangar.developmentBonus[2]);
}

TEST_F(PDGamePlayTest, ABoughtHangarShowsItsContentOnLoad) {
  world().store().SetInt("PlaneArea", 1);
  BuildScene();
  EXPECT_TRUE(plane.gamePlay->activeSelf());
  EXPECT_FALSE(plane.sign->activeSelf());
  EXPECT_TRUE(scene.planeUnlockPart->isPlaying());
  EXPECT_EQ(plane.priceText->text, "25K");
}

}  // namespace
}  // namespace fy
