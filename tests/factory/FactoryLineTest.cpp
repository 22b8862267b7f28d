#include <algorithm>
#include <set>

#include "core/CoinsManager.h"
#include "core/GameManager.h"
#include "factory/FactorySceneTest.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/store/KeyValueStore.h"

namespace fy {
namespace {

using PartState = WeldAblePartReferences::PartState;

class FactoryLineTest : public testing::FactorySceneTest {};

TEST_F(FactoryLineTest, TwoRobotsWeldPaintAndSellOneVehicleOnce) {
  world().store().SetInt("CoinLevel", 2);
  BuildFactory();
  ASSERT_EQ(kinds(), (std::vector<int>{0, 0, -1, -1, -1, -1}));
  const Ref<GameObject> vehicle(&frontVehicle());
  const Vec3 waiting = vehicle->transform().position();
  References& refs = *vehicle->GetComponent<References>();

  // The intake waits 3 s after the start.
  ASSERT_TRUE(RunUntil([&] { return vehicle->transform().position() != waiting; }, 5));
  EXPECT_NEAR(now(), 3.0, 2.5 / 60);
  ASSERT_TRUE(RunUntil([&] { return !robot(0, 0).vehicleShifted && !robot(0, 1).vehicleShifted; }, 2));
  EXPECT_EQ(line().maxResources, 1) << "the vehicle meets the pair before the intake ends";
  RunSeconds(1.2);
  EXPECT_EQ(line().maxResources, 0) << "the intake used up the one resource";

  // Both robots weld their side; both may end up spraying, but the vehicle leaves once.
  bool bothSprayed = false;
  std::set<const RoboticArmManager*> sprayers;
  const bool left = RunUntil(
      [&] {
        for (RoboticArmManager* r : {&robot(0, 0), &robot(0, 1)})
          if (r->sprayPart->gameObject().activeSelf()) sprayers.insert(r);
        bothSprayed = sprayers.size() == 2;
        return refs.itemState == ItemState::deployed;
      },
      90);
  ASSERT_TRUE(left);
  for (WeldAblePartReferences* p : PartsOf(*vehicle)) {
    EXPECT_EQ(p->partState, PartState::welded) << p->name();
    EXPECT_TRUE(p->gameObject().activeSelf()) << p->name() << " is shown once placed";
  }
  const MeshRenderer* body = vehicle->transform().Find("Body")->gameObject().GetComponent<MeshRenderer>();
  ASSERT_TRUE(body->HasOwnMaterial(0));
  EXPECT_EQ(body->sharedMaterials()[0]->color, refs.partColor) << "painted in its own colour";

  const int bonus = core.gameManager->vehicleWeldBonus[0];
  EXPECT_EQ(core.coinsManager->coins, bonus * 2) << "paid in the frame the drive-out starts, times the coin level";

  // Let the second spray (if any) finish, the vehicle drive out and be destroyed.
  RunSeconds(20);
  EXPECT_TRUE(bothSprayed) << "the case that paid twice: both robots of the pair painted the vehicle";
  EXPECT_EQ(core.coinsManager->coins, bonus * 2) << "a vehicle is paid for once";
  EXPECT_FALSE(vehicle) << "destroyed 14 s after its drive-off";
  EXPECT_TRUE(robot(0, 0).vehicleShifted && robot(0, 1).vehicleShifted) << "the pair is free again";
  EXPECT_EQ(line().vehicles.size(), 3u) << "the queue keeps its length";
}

TEST_F(FactoryLineTest, TwoSpraysAFewFramesApartSellTheVehicleOnce) {
  BuildFactory();
  GameObject& vehicle = frontVehicle();
  ASSERT_TRUE(RunUntil([&] { return !robot(0, 0).vehicleShifted && !robot(0, 1).vehicleShifted; }, 6));
  RunSeconds(1.2);
  // Both robots of the pair finish with every part in place, the second a few frames
  // after the first: the vehicle is still in its trigger when the second spray ends.
  for (RoboticArmManager* r : {&robot(0, 0), &robot(0, 1)}) r->StopAllSequences();
  for (WeldAblePartReferences* p : PartsOf(vehicle)) p->partState = PartState::welded;
  robot(0, 0).StartSequence(robot(0, 0).SprayVehicle(Ref<GameObject>(&vehicle)));
  StepFrames(4);
  robot(0, 1).StartSequence(robot(0, 1).SprayVehicle(Ref<GameObject>(&vehicle)));
  int sprayed = 0;
  ASSERT_TRUE(RunUntil(
      [&] {
        sprayed = 0;
        for (RoboticArmManager* r : {&robot(0, 0), &robot(0, 1)}) sprayed += r->sequenceCount() == 0;
        return sprayed == 2;
      },
      10));
  RunSeconds(20);
  EXPECT_EQ(core.coinsManager->coins, core.gameManager->vehicleWeldBonus[0]) << "one drive-out, one payment";
}

TEST_F(FactoryLineTest, FourRobotsHandTheVehicleToTheSecondPair) {
  FactoryBalance b;
  b.spotStartKinds = {0, 0, 0, 0, -1, -1};
  BuildFactory(b);
  const Ref<GameObject> vehicle(&frontVehicle());
  References& refs = *vehicle->GetComponent<References>();
  const float secondPairZ = robot(0, 2).transform().position().z;

  ASSERT_TRUE(RunUntil([&] { return !robot(0, 2).vehicleShifted && !robot(0, 3).vehicleShifted; }, 60));
  RunSeconds(1);  // the hand-over glide
  EXPECT_NEAR(vehicle->transform().position().z, secondPairZ, 1.0f) << "it stops beside the second pair";
  EXPECT_TRUE(robot(0, 0).vehicleShifted && robot(0, 1).vehicleShifted) << "the first pair let it go";
  int weldedByFirstPair = 0;
  for (WeldAblePartReferences* p : PartsOf(*vehicle)) weldedByFirstPair += p->partState == PartState::welded;
  EXPECT_EQ(weldedByFirstPair, 4) << "handed on once the threshold of 4 welded parts is reached";

  ASSERT_TRUE(RunUntil([&] { return refs.itemState == ItemState::deployed; }, 60));
  std::set<const Transform*> second = {&robot(0, 2).transform(), &robot(0, 3).transform()};
  int weldedBySecondPair = 0;
  for (WeldAblePartReferences* p : PartsOf(*vehicle)) {
    EXPECT_EQ(p->partState, PartState::welded) << p->name();
    weldedBySecondPair += second.count(p->robotArmDealing.get()) > 0;
  }
  EXPECT_EQ(weldedBySecondPair, 2);
  RunSeconds(20);
  EXPECT_EQ(core.coinsManager->coins, core.gameManager->vehicleWeldBonus[0]);
}

TEST_F(FactoryLineTest, SixRobotsKeepVehiclesFlowingAndEachIsPaidOnce) {
  FactoryBalance b;
  b.spotStartKinds = {0, 0, 0, 0, 0, 0};
  b.startResources = 100;
  BuildFactory(b);
  int deployed = 0;
  std::vector<Ref<References>> seen;  // weak: a destroyed vehicle never matches a new one
  for (int frame = 0; frame < 180 * 60; ++frame) {
    StepFrames(1);
    for (References* r : world().FindObjectsOfType<References>()) {
      if (r->itemType != ItemType::vehicle || r->itemState != ItemState::deployed) continue;
      if (std::none_of(seen.begin(), seen.end(), [&](const Ref<References>& s) { return s.get() == r; })) {
        seen.emplace_back(r);
        ++deployed;
      }
    }
  }
  EXPECT_GE(deployed, 4) << "vehicles pass all three pairs one after another";
  EXPECT_EQ(core.coinsManager->coins, deployed * core.gameManager->vehicleWeldBonus[0]);
}

}  // namespace
}  // namespace fy
