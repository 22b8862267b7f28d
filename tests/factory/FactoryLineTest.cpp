#include <algorithm>
#include <set>

#include "content/AreaWiring.h"
#include "core/CoinsManager.h"
#include "core/GameManager.h"
#include "factory/FactorySceneTest.h"
#include "platform/animation/Animator.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/store/KeyValueStore.h"

namespace fy {
namespace {

using PartState = WeldAblePartReferences::PartState;

class FactoryLineTest : public testing::FactorySceneTest {};

TEST_F(FactoryLineTest, TwoRobotsWeldPaintAndSellOneVehicleOnce) {
  // Must be set before the build. Level 2 doubles a payment, so one sale gives bonus * 2 below and
  // a second one would give bonus * 4.
  world().store().SetInt("CoinLevel", 2);
  BuildFactory();
  // -1 is an empty spot, so the default balance gives one pair of kind 0 robots, on spots 0 and 1.
  ASSERT_EQ(kinds(), (std::vector<int>{0, 0, -1, -1, -1, -1}));
  const Ref<GameObject> vehicle(&frontVehicle());
  const Vec3 waiting = vehicle->transform().position();
  References& refs = *vehicle->GetComponent<References>();

  // The intake waits 3 s after the start.
  ASSERT_TRUE(RunUntil([&] { return vehicle->transform().position() != waiting; }, 5));
  // RunUntil looks once per frame at 60 frames a second, so the move is noticed slightly late; 2.5
  // / 60 allows about 0.04 s.
  EXPECT_NEAR(now(), 3.0, 2.5 / 60);
  // vehicleShifted means the robot is free: it is false while a vehicle stands at the robot and
  // true again after that vehicle has left.
  ASSERT_TRUE(RunUntil([&] { return !robot(0, 0).vehicleShifted && !robot(0, 1).vehicleShifted; }, 2));
  EXPECT_EQ(line().maxResources, 1) << "the vehicle meets the pair before the intake ends";
  RunSeconds(1.2);
  EXPECT_EQ(line().maxResources, 0) << "the intake used up the one resource";

  // Both robots weld their side; both may end up spraying, but the vehicle leaves once.
  bool bothSprayed = false;
  std::set<const RoboticArmManager*> sprayers;
  // The condition also collects data. RunUntil calls it before each step, so a robot whose spray
  // part is active in just some frames is still caught, and the set counts it once.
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
  // The colour has to sit on a material of this renderer's own; on a shared one it would show on
  // the other renderers using it too.
  ASSERT_TRUE(body->HasOwnMaterial(0));
  EXPECT_EQ(body->sharedMaterials()[0]->color, refs.partColor) << "painted in its own colour";

  const int bonus = core.gameManager->vehicleWeldBonus[0];
  EXPECT_EQ(core.coinsManager->coins, bonus * 2) << "paid in the frame the drive-out starts, times the coin level";

  // Let the second spray (if any) finish, the vehicle drive out and be destroyed.
  RunSeconds(20);
  // 20 s covers the rest: 2 s of driving with the fifth spot empty, 0.85 s of waiting and 14 s of
  // lifetime make 16.85 s.
  EXPECT_TRUE(bothSprayed) << "the case that paid twice: both robots of the pair painted the vehicle";
  EXPECT_EQ(core.coinsManager->coins, bonus * 2) << "a vehicle is paid for once";
  EXPECT_FALSE(vehicle) << "destroyed 14 s after its drive-off";
  EXPECT_TRUE(robot(0, 0).vehicleShifted && robot(0, 1).vehicleShifted) << "the pair is free again";
  EXPECT_EQ(line().vehicles.size(), 3u) << "the queue keeps its length";
}

struct DriveOutCase {
  const char* name;
  int robots;  // on the first spots; a robot never stands after an empty spot
  double driveSeconds;
};

class FactoryDriveOutTest : public FactoryLineTest, public ::testing::WithParamInterface<DriveOutCase> {
 protected:
  /// The active copy of the dollar sign, if one is up.
  GameObject* DollarPopUp() {
    // The original held by the game manager is skipped by address, so only a copy made for a
    // payment counts.
    for (SpriteRenderer* s : world().FindObjectsOfType<SpriteRenderer>())
      if (s->sprite == "dollar" && &s->gameObject() != core.gameManager->dollarSign.get()) return &s->gameObject();
    return nullptr;
  }
};

// From the frame of payment: the drive to the exit (2 s with the fifth spot empty, 0.5 s
// with a robot on it), the drive-off clip, 0.85 s later the vehicle's 14 s lifetime starts;
// 7.35 s after the drive to the exit the dollar sign jumps from 3 to 13 units above its
// place and is gone 2 s later.
TEST_P(FactoryDriveOutTest, TheVehicleDrivesOutAndTheDollarSignPopsUpOnTime) {
  const DriveOutCase& c = GetParam();
  FactoryBalance b;
  b.spotStartKinds = {-1, -1, -1, -1, -1, -1};
  // Fills from the front without gaps: 2 robots give {0, 0, -1, -1, -1, -1}, 5 give {0, 0, 0, 0,
  // 0, -1}.
  for (int s = 0; s < c.robots; ++s) b.spotStartKinds[static_cast<size_t>(s)] = 0;
  BuildFactory(b);
  const Ref<GameObject> vehicle(&frontVehicle());
  References& refs = *vehicle->GetComponent<References>();
  // Guards the premise of the case: index 4 is the fifth spot, whose robot decides between the two
  // drive times.
  ASSERT_EQ(spot(4).objectIndex != -1, c.robots >= 5);
  ASSERT_TRUE(RunUntil([&] { return refs.itemState == ItemState::deployed; }, 120));
  // Time zero for the measurements below. RunUntil returns without another step once its condition
  // holds, so this is still the frame of payment.
  const double paid = now();
  ASSERT_EQ(core.coinsManager->coins, core.gameManager->vehicleWeldBonus[0]) << "paid in this frame";
  const Vec3 exit = core.gameManager->positions.back()->position();
  const float signY = line().dollarPopUpPos->transform().position().y;

  // -1 means not seen yet. The loop stores the first time of each event, and an event that never
  // comes fails its check below.
  double atExit = -1, driveOff = -1, gone = -1, popUp = -1, popUpGone = -1;
  float popUpFirstY = 0, popUpLastY = 0;
  Animator& animator = *vehicle->GetComponent<Animator>();
  for (int frame = 0; frame < 20 * 60 && (gone < 0 || popUpGone < 0); ++frame) {
    StepFrames(1);
    const double t = now() - paid;
    // The vehicle is tested first because it is destroyed inside this loop; its transform and the
    // animator reference must not be used after that.
    if (vehicle && atExit < 0 && glm::distance(vehicle->transform().position(), exit) < 1e-3f) atExit = t;
    if (vehicle && driveOff < 0 && animator.IsInState("VehicleOut")) driveOff = t;
    if (!vehicle && gone < 0) gone = t;
    GameObject* sign = DollarPopUp();
    if (sign && popUp < 0) {
      popUp = t;
      popUpFirstY = sign->transform().position().y;
    }
    // Overwritten while the sign exists, so it ends up holding the height from the sign's last
    // frame.
    if (sign) popUpLastY = sign->transform().position().y;
    if (!sign && popUp >= 0 && popUpGone < 0) popUpGone = t;
  }
  const double frame = 1.5 / 60;
  EXPECT_NEAR(atExit, c.driveSeconds, frame) << "reaches the exit";
  EXPECT_NEAR(driveOff, c.driveSeconds, frame) << "then plays its drive-off";
  // With the fifth spot empty this is 2 + 0.85 + 14 = 16.85 s, with a robot on it 15.35 s; both
  // fit in the 20 s loop.
  EXPECT_NEAR(gone, c.driveSeconds + 0.85 + 14, frame) << "destroyed 14 s after the 0.85 s wait";
  EXPECT_NEAR(popUp, c.driveSeconds + 7.35, frame) << "the dollar sign pops up";
  EXPECT_NEAR(popUpGone - popUp, 2.0, frame) << "and lives 2 s";
  EXPECT_NEAR(popUpFirstY, signY + 3, 0.3f) << "starting 3 units above its place";
  EXPECT_NEAR(popUpLastY, signY + 13, 0.3f) << "and ending its jump 13 up";
}

INSTANTIATE_TEST_SUITE_P(FifthSpot, FactoryDriveOutTest,
                         ::testing::Values(DriveOutCase{"Empty", 2, 2.0}, DriveOutCase{"Taken", 5, 0.5}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FactoryLineTest, TwoSpraysAFewFramesApartSellTheVehicleOnce) {
  BuildFactory();
  GameObject& vehicle = frontVehicle();
  ASSERT_TRUE(RunUntil([&] { return !robot(0, 0).vehicleShifted && !robot(0, 1).vehicleShifted; }, 6));
  RunSeconds(1.2);
  // Both robots of the pair finish with every part in place, the second a few frames
  // after the first: the vehicle is still in its trigger when the second spray ends.
  for (RoboticArmManager* r : {&robot(0, 0), &robot(0, 1)}) r->StopAllSequences();
  // Marks the parts as welded by hand, so that the sprays started below find a complete vehicle
  // and the test controls their distance in time.
  for (WeldAblePartReferences* p : PartsOf(vehicle)) p->partState = PartState::welded;
  robot(0, 0).StartSequence(robot(0, 0).SprayVehicle(Ref<GameObject>(&vehicle)));
  StepFrames(4);
  robot(0, 1).StartSequence(robot(0, 1).SprayVehicle(Ref<GameObject>(&vehicle)));
  int sprayed = 0;
  ASSERT_TRUE(RunUntil(
      [&] {
        // Counted afresh on each call, since the condition runs once per frame. A robot without a
        // running sequence has finished its spray.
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
  // Read one second after the arrival, before the second pair has placed a part, so the count is
  // the first pair's work alone.
  EXPECT_EQ(weldedByFirstPair, 4) << "handed on once the threshold of 4 welded parts is reached";

  ASSERT_TRUE(RunUntil([&] { return refs.itemState == ItemState::deployed; }, 60));
  std::set<const Transform*> second = {&robot(0, 2).transform(), &robot(0, 3).transform()};
  int weldedBySecondPair = 0;
  for (WeldAblePartReferences* p : PartsOf(*vehicle)) {
    EXPECT_EQ(p->partState, PartState::welded) << p->name();
    // robotArmDealing refers to a robot's transform, which is why the set holds transforms. The 2
    // parts expected here and the 4 from the first pair make up the vehicle's 6.
    weldedBySecondPair += second.count(p->robotArmDealing.get()) > 0;
  }
  EXPECT_EQ(weldedBySecondPair, 2);
  RunSeconds(20);
  EXPECT_EQ(core.coinsManager->coins, core.gameManager->vehicleWeldBonus[0]);
}

TEST_F(FactoryLineTest, SixRobotsKeepVehiclesFlowingAndEachIsPaidOnce) {
  FactoryBalance b;
  b.spotStartKinds = {0, 0, 0, 0, 0, 0};
  // Enough resources that the intake does not run dry during the 180 s; the default of the first
  // test is used up after one vehicle.
  b.startResources = 100;
  BuildFactory(b);
  int deployed = 0;
  std::vector<Ref<References>> seen;  // weak: a destroyed vehicle never matches a new one
  for (int frame = 0; frame < 180 * 60; ++frame) {
    StepFrames(1);
    for (References* r : world().FindObjectsOfType<References>()) {
      if (r->itemType != ItemType::vehicle || r->itemState != ItemState::deployed) continue;
      // A deployed vehicle stays in the world for many frames while it drives out, so it is
      // counted only the first time it is found.
      if (std::none_of(seen.begin(), seen.end(), [&](const Ref<References>& s) { return s.get() == r; })) {
        seen.emplace_back(r);
        ++deployed;
      }
    }
  }
  EXPECT_GE(deployed, 4) << "vehicles pass all three pairs one after another";
  EXPECT_EQ(core.coinsManager->coins, deployed * core.gameManager->vehicleWeldBonus[0]);
}

// With GameManager.legoVehicles set, the line works on the alternative set: it takes, welds
// and pays the alternative vehicles, hides the normal ones and makes new vehicles from the
// alternative templates.
TEST_F(FactoryLineTest, TheAlternativeVehicleSetRunsTheLineWhenTheSceneAsksForIt) {
  GameObject* decoy = nullptr;
  world().Build([&](World& w) {
    core = BuildCoreFixture(w);
    factory = BuildFactoryArea(w, FactoryBalance{}, FactoryWiringFrom(core));
    CFGamePlay& cf = *factory.line;
    // The authored sets become the alternative ones; one decoy stands in for the normal set.
    cf.legoVehicles = cf.vehicles;
    cf.dummyLegoVehicles = cf.dummyVehicles;
    for (const Ref<Transform>& t : cf.dummyLegoVehicles) t->gameObject().name = "Lego" + t->gameObject().name;
    decoy = &w.CreateGameObject("NormalVehicle");
    cf.vehicles = {&decoy->transform()};
    cf.dummyVehicles = {};
    core.gameManager->legoVehicles = true;
  });
  StepFrames(1);
  EXPECT_FALSE(decoy->activeSelf()) << "the set not in use is hidden";
  CFGamePlay& cf = line();
  const size_t waiting = cf.legoVehicles.size();
  ASSERT_GT(waiting, 0u);
  EXPECT_TRUE(cf.legoVehicles.front()->gameObject().activeSelf());

  ASSERT_TRUE(RunUntil([&] { return cf.vehiclesPaid == 1; }, 90)) << "an alternative vehicle is welded and paid";
  EXPECT_EQ(core.coinsManager->coins, core.gameManager->vehicleWeldBonus[0]);
  ASSERT_EQ(cf.vehicles.size(), 1u) << "the normal set is left alone";
  ASSERT_EQ(cf.legoVehicles.size(), waiting) << "each vehicle taken in is replaced in the alternative set";
  EXPECT_EQ(cf.legoVehicles.back()->gameObject().name.rfind("Lego", 0), 0u) << "made from an alternative template";
  EXPECT_EQ(log.errorCount(), 0);
}

}  // namespace
}  // namespace fy
