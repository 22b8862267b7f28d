/*
 * Builds trucks and blocks in a simulated world and checks how a truck keeps its load and how its
 * look-ahead halts it. BuildBase comes first in each test, because trucks and blocks join the
 * world it sets up; StepFrames and RunSeconds then move time on, since throws and halts play out
 * over frames. The look-ahead tests also set the flag behind PyramidStack::addedFirst, without
 * which a truck does not react to what is ahead. A halt shows as gotHit together with a disabled
 * path follower.
 */
#include <cmath>
#include <string>

#include "YardTestKit.h"

namespace fy::testing {
namespace {

using State = TutorialManager::TutorialState;

class TransportTruckTest : public YardTest {};

// The count and the list are separate records. Removing A takes both from 2 to 1; removing
// Stranger then takes the count to 0 while B stays listed, so one cannot stand in for the other.
TEST_F(TransportTruckTest, RemoveFromStackThrowsTheBlockAndCountsDownEvenWhenItIsNotListed) {
  BuildBase(State::crusherClicked);
  TransportTruck& truck = Truck("Truck", Vec3(0), 4);
  truck.RemoveFromStack(Block("Nothing"), Vec3(0));
  EXPECT_EQ(truck.currentStackVal, 0) << "an empty truck changes nothing";
  GameObject& a = Block("A");
  GameObject& b = Block("B");
  truck.AddToStack(a);
  truck.AddToStack(b);
  RunSeconds(0.6);
  truck.RemoveFromStack(a, Vec3(10, 0, 10));
  EXPECT_EQ(a.transform().parent(), nullptr);
  EXPECT_EQ(a.transform().localScale(), Vec3(2));
  EXPECT_EQ(truck.currentStackVal, 1);
  ASSERT_EQ(truck.PyramidStackTrash.size(), 1u);
  RunSeconds(0.6);
  EXPECT_LT(glm::distance(a.transform().position(), Vec3(10, 0, 10)), 1e-3f);
  truck.RemoveFromStack(Block("Stranger"), Vec3(0));
  EXPECT_EQ(truck.currentStackVal, 0) << "the count falls even for a block the truck does not list";
  EXPECT_EQ(truck.PyramidStackTrash.size(), 1u);
}

TEST_F(TransportTruckTest, ATruckTakesNoMoreThanThirtyTwoBlocks) {
  BuildBase(State::crusherClicked);
  TransportTruck& truck = Truck("Truck", Vec3(0), 32);
  for (int i = 0; i < 33; ++i) truck.AddToStack(Block("B" + std::to_string(i)));
  EXPECT_EQ(truck.currentStackVal, 32);
  EXPECT_EQ(truck.PyramidStackTrash.size(), 32u);
}

TEST_F(TransportTruckTest, AFullBedRefusesTheNextBlockWithAnError) {
  BuildBase(State::crusherClicked);
  TransportTruck& truck = Truck("Truck", Vec3(0), 4);
  // Slots are numbered from 0, so these blocks fill 0 to 3 and the extra one asks for slot 4, the
  // number in the logged error.
  for (int i = 0; i < 4; ++i) truck.AddToStack(Block("B" + std::to_string(i)));
  GameObject& extra = Block("Extra");
  truck.AddToStack(extra);
  EXPECT_EQ(truck.currentStackVal, 4);
  EXPECT_EQ(truck.PyramidStackTrash.size(), 4u);
  EXPECT_EQ(extra.transform().parent(), nullptr) << "the block stays where it was";
  EXPECT_EQ(log.CountContaining("has no load slot 4"), 1) << "a caller's mistake is logged";
}

struct AheadCase {
  const char* name;
  float distance;  // from the rear truck's position to the front truck's tagged body
  bool halts;
};

class LookAheadTest : public YardTest, public ::testing::WithParamInterface<AheadCase> {};

TEST_P(LookAheadTest, HaltsTwoSecondsWhileATruckIsCloserThanTwentyAhead) {
  BuildBase(State::crusherClicked);
  // The kit's body sits 1.5 above its truck's root.
  const float rootZ = std::sqrt(GetParam().distance * GetParam().distance - 1.5f * 1.5f);
  TransportTruck& rear = Truck("Rear", Vec3(0), 4, {Vec3(0), Vec3(0, 0, 100)});
  // The body's height is one leg of the triangle: a distance of 19 puts this root at z = 18.94, a
  // distance of 20 at 19.94.
  Truck("Front", Vec3(0, 0, rootZ), 4);
  rear.follower()->speed = 0;  // stands, so the distance stays what the case says
  rear.follower()->SetEnabled(true);
  StepFrames(3);
  EXPECT_FALSE(rear.gotHit) << "trucks do not look ahead before they have been started";
  PyramidStack::addedFirst() = true;
  StepFrames(1);
  // The ray also reports a body that is too far away to halt for. In the Twenty case the box's
  // near face is only about 16.9 ahead, so the limit applies to the body's position, not to the
  // surface hit.
  ASSERT_TRUE(rear.raycastHit.has_value());
  EXPECT_EQ(rear.raycastHit->gameObject->name, "Body");
  EXPECT_EQ(rear.gotHit, GetParam().halts);
  EXPECT_EQ(rear.follower()->enabled(), !GetParam().halts);
  if (!GetParam().halts) return;
  // Just short of the 2 s halt; the next 0.15 s carries the clock past it.
  RunSeconds(1.9);
  EXPECT_FALSE(rear.follower()->enabled());
  RunSeconds(0.15);
  // Released after 2 s, the ray is cast again next frame and halts it anew.
  StepFrames(1);
  EXPECT_TRUE(rear.gotHit) << "a truck still close ahead halts it again";
}

INSTANTIATE_TEST_SUITE_P(Distances, LookAheadTest,
                         ::testing::Values(AheadCase{"Nineteen", 19, true}, AheadCase{"Twenty", 20, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TransportTruckTest, StopAndGoLevelsTheTruckAndIgnoresItsOwnTaggedParts) {
  BuildBase(State::crusherClicked);
  TransportTruck& rear = Truck("Rear", Vec3(0), 4, {Vec3(0), Vec3(0, 0, 100)});
  rear.follower()->speed = 0;
  rear.follower()->SetEnabled(true);
  // A tagged part of the truck itself, in front of its ray origin.
  Build([&](World& w) {
    GameObject& bumper = w.CreateGameObject("Bumper", &rear.transform());
    bumper.tag = "Truck";
    // Five units ahead is well inside the halting distance, so this part would halt the truck if
    // it counted.
    bumper.transform().SetLocalPosition(Vec3(0, 2, 5));
    bumper.AddComponent<BoxCollider>();
  });
  PyramidStack::addedFirst() = true;
  StepFrames(2);
  EXPECT_FALSE(rear.gotHit) << "its own tagged part does not halt a truck";

  rear.transform().SetLocalEulerAngles(Vec3(5, 30, 3));
  rear.StartSequence(rear.StopThenStartTruck());
  // No frame has run since StartSequence, so the levelling must happen in the sequence's first
  // step. Pitch and roll go to 0 while the heading of 30 stays.
  const Vec3 e = rear.transform().localEulerAngles();
  EXPECT_NEAR(e.x, 0, 1e-3f);
  EXPECT_NEAR(e.y, 30, 1e-3f);
  EXPECT_NEAR(e.z, 0, 1e-3f);
}

}  // namespace
}  // namespace fy::testing
