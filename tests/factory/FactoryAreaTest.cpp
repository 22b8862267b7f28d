/*
 * Builds the factory area on the shared scene fixture and checks how it is put together, from the
 * robots on each spot to the vehicle queue, the settings and the button listeners, then how the
 * start belts and the forklift behave over time. Apart from the plain check of the default
 * balance, each test builds its own scene with BuildFactory, which also runs one frame, so what is
 * read afterwards is the state once the components have started.
 */
#include <algorithm>
#include <string>

#include "factory/ConveyorBelt.h"
#include "factory/FactorySceneTest.h"
#include "factory/WaypointController.h"
#include "platform/animation/Animator.h"
#include "platform/fx/ParticleEffect.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/SphereCollider.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace fy {
namespace {

using PartState = WeldAblePartReferences::PartState;

bool HasState(const Animator& a, const std::string& name) {
  return std::any_of(a.states.begin(), a.states.end(), [&](const AnimatorState& s) { return s.name == name; });
}

class FactoryAreaTest : public testing::FactorySceneTest {};

TEST_F(FactoryAreaTest, TheDefaultBalanceFitsTogether) { EXPECT_EQ(FactoryBalance{}.Problem(), ""); }

TEST_F(FactoryAreaTest, SixSpotsHoldARobotOfEachKindInTheLinesLayout) {
  BuildFactory();
  const FactoryBalance b;
  ASSERT_EQ(factory.spotCount(), 6);
  EXPECT_EQ(line().numberOfRobotsInLine, 6);
  // The loops below index by a fixed 6 spots and 4 kinds, so the sizes are asserted: with fewer
  // than 6 * 4 = 24 arms the test has to stop before it reads past the end.
  ASSERT_EQ(line().allRoboticArms.size(), 24u);
  int mostParts = 0;
  // The model with the most parts sets the lower bound for each robot's list: one with 4 parts on
  // the left and 3 on the right would need 7 entries.
  for (const FactoryVehicleModel& m : b.vehicleModels) mostParts = std::max(mostParts, m.leftParts + m.rightParts);
  for (int s = 0; s < 6; ++s) {
    ASSERT_EQ(spot(s).robotsAtThisSpot.size(), 4u);
    for (int k = 0; k < 4; ++k) {
      GameObject& r = spot(s).robotsAtThisSpot[static_cast<size_t>(k)]->gameObject();
      // All spots of one kind lie together in the list, so kind 2 on spot 3 is at 2 * 6 + 3 = 15
      // and the last robot, kind 3 on spot 5, at 23.
      EXPECT_EQ(line().allRoboticArms[static_cast<size_t>(k * 6 + s)].get(), &r) << "kind-major";
      RoboticArmManager& arm = *r.GetComponent<RoboticArmManager>();
      EXPECT_EQ(arm.spotReferences.get(), &spot(s));
      const References& refs = *r.GetComponent<References>();
      EXPECT_EQ(refs.itemType, ItemType::robot);
      ASSERT_GE(refs.roboticArmInfos.size(), static_cast<size_t>(mostParts)) << "an entry per part of both sides";
      for (const auto& e : refs.roboticArmInfos) {
        EXPECT_EQ(e.roboticArmPart.size(), static_cast<size_t>(b.armJoints));
        EXPECT_EQ(e.roboticArmPart, refs.roboticArmInfos[0].roboticArmPart) << "the same joints in every entry";
      }
      EXPECT_EQ(arm.grabingParts.size(), 2u);
      EXPECT_TRUE(arm.robotClutch && arm.sprayPart && arm.weldingParticles && arm.sprayParticles);
      const SphereCollider* trigger = r.GetComponent<SphereCollider>();
      ASSERT_NE(trigger, nullptr);
      EXPECT_TRUE(trigger->isTrigger);
      // Only the robot whose kind is the spot's objectIndex is active, so the search has to take
      // in inactive objects too. It returns the first match, so another box collider ahead of
      // VehicleStop would be taken for the stop.
      const BoxCollider* stop = r.GetComponentInChildren<BoxCollider>(true);
      ASSERT_NE(stop, nullptr);
      EXPECT_EQ(stop->gameObject().name, "VehicleStop") << "the first box collider marks the stop";
      const Animator* anim = r.GetComponentInChildren<Animator>(true);
      ASSERT_NE(anim, nullptr);
      EXPECT_TRUE(HasState(*anim, "RobotPickItem") && HasState(*anim, "RobotPaint"));
    }
  }
}

TEST_F(FactoryAreaTest, WaitingVehiclesAndTemplatesCarryUnweldedPartsOnBothSides) {
  BuildFactory();
  ASSERT_EQ(line().vehicles.size(), 3u);
  ASSERT_EQ(line().dummyVehicles.size(), 3u);
  for (const auto& t : line().dummyVehicles) EXPECT_FALSE(t->gameObject().activeSelf()) << t->gameObject().name;
  // Holds pointers into the line's own lists, which stay valid because no frame runs, and so no
  // vehicle comes or goes, until the loop is done.
  std::vector<const Ref<Transform>*> all;
  for (const auto& v : line().vehicles) all.push_back(&v);
  for (const auto& v : line().dummyVehicles) all.push_back(&v);
  for (const Ref<Transform>* v : all) {
    const References& refs = *(*v)->gameObject().GetComponent<References>();
    EXPECT_EQ(refs.itemType, ItemType::vehicle);
    EXPECT_FALSE(refs.leftWeldAbleParts.empty());
    EXPECT_FALSE(refs.rightWeldAbleParts.empty());
    EXPECT_FALSE(refs.vehiclePaintInfo.empty());
    for (WeldAblePartReferences* p : PartsOf((*v)->gameObject())) {
      EXPECT_EQ(p->partState, PartState::unWelded);
      EXPECT_FALSE(p->gameObject().activeSelf()) << "shown only once placed";
    }
    const Animator* anim = (*v)->gameObject().GetComponent<Animator>();
    EXPECT_TRUE(anim && HasState(*anim, "VehicleIn") && HasState(*anim, "VehicleOut"));
  }
}

TEST_F(FactoryAreaTest, TheSceneSettingsAndThePanelAreWired) {
  BuildFactory();
  const GameManager& gm = *core.gameManager;
  EXPECT_EQ(gm.positions.size(), 4u);
  EXPECT_EQ(gm.vehicleWeldBonus, FactoryBalance{}.vehicleWeldBonus);
  EXPECT_FALSE(gm.vehicleColors.empty());
  EXPECT_TRUE(gm.dollarSign);
  EXPECT_FLOAT_EQ(line().maxSpeed, 3) << "taken from GameManager";
  const auto& panel = core.uiPanel(UIRefs::kCarFactoryPanel);
  // Exactly one listener: none would leave the button dead, and a second would make one press act
  // twice.
  EXPECT_EQ(panel.ButtonAt(UIRefs::TaskSpecificUI::kLevelButton)->onClick.listenerCount(), 1);
  EXPECT_EQ(panel.ButtonAt(UIRefs::TaskSpecificUI::kSpeedButton)->onClick.listenerCount(), 1);
  EXPECT_EQ(factory.mergeButton->onClick.listenerCount(), 1) << "the merge manager binds itself";
  EXPECT_EQ(factory.resourcesText->text, "");
  StepFrames(2);
  EXPECT_EQ(factory.resourcesText->text, "1");
}

TEST_F(FactoryAreaTest, TheStartBeltsRunOnlyWhileAVehicleIsCarriedIn) {
  BuildFactory();
  // An empty list would let the later comparison of running belts with the list size pass as 0 ==
  // 0.
  ASSERT_FALSE(line().startConveyorBelts.empty());
  ASSERT_FALSE(line().robotsConveyorBelts.empty());
  ASSERT_FALSE(line().endConveyorBelts.empty());
  auto running = [&] {
    int n = 0;
    for (const auto& b : line().startConveyorBelts) n += b->enabled();
    return n;
  };
  EXPECT_EQ(running(), 0);
  // The intake begins 3 s after the start, so this samples it about half a second in; the further
  // second below lands after its end.
  RunSeconds(3.5);
  EXPECT_EQ(running(), static_cast<int>(line().startConveyorBelts.size()));
  RunSeconds(1.0);
  EXPECT_EQ(running(), 0);
}

TEST_F(FactoryAreaTest, ABalanceThatDoesNotFitIsReported) {
  FactoryBalance b;
  b.vehicleWeldBonus = {200, 300};
  BuildFactory(b);
  EXPECT_EQ(log.CountContaining("Factory balance: vehicleWeldBonus needs 8 entries"), 1);
}

}  // namespace
}  // namespace fy

namespace fy {
namespace {

// The hall is authored as playing, so its forklift makes its rounds: up the hall, across,
// back and across again, corner after corner, and round once more.
TEST_F(FactoryAreaTest, TheForkliftDrivesItsRoundsCornerAfterCorner) {
  BuildFactory();
  GameObject* forklift = world().Find("Forklift");
  ASSERT_NE(forklift, nullptr);
  auto* rounds = forklift->GetComponent<WaypointController>();
  ASSERT_NE(rounds, nullptr);
  ASSERT_EQ(rounds->allWayPoints.size(), 4u);
  const Vec3 start = forklift->transform().position();
  // The awaited index runs 1, 2, 3 and then 0, as 4 % 4 is 0, which closes the round. Each corner
  // has its own limit of 40 s.
  for (int corner = 1; corner <= 4; ++corner) {
    ASSERT_TRUE(RunUntil([&] { return rounds->currentPoint == corner % 4; }, 40)) << "corner " << corner;
  }
  EXPECT_LT(glm::length(forklift->transform().position() - start), 3.0f) << "back where it started";
  EXPECT_EQ(log.errorCount(), 0);
}

}  // namespace
}  // namespace fy
