/*
 * Checks a pyramid apart from the press that feeds it: placing blocks and paying for them,
 * stopping and restarting the scrap machine at the capacity of 14, and starting the trucks with
 * the first block. Blocks are handed over by direct calls, so counts and coins can be read at once
 * while the jump to a slot needs time to pass. The truck start hangs on a flag shared by all
 * pyramids, which outlives a scene load and is cleared with a new world.
 */
#include <string>

#include "YardTestKit.h"
#include "logistics/LinearConveyor.h"
#include "logistics/ScrapMachine.h"
#include "platform/store/KeyValueStore.h"
#include "platform/tween/Tweens.h"

namespace fy::testing {
namespace {

using State = TutorialManager::TutorialState;

class PyramidStackTest : public YardTest {};

// Each block pays 500 * 2 = 1000, so two bring 2000. Payment does not wait for the jump: the coins
// are read before any frame has run.
TEST_F(PyramidStackTest, EachBlockJumpsToTheNextSlotAndPaysTheBonusTimesTheCoinLevel) {
  world().store().SetInt("CoinLevel", 2);
  BuildBase(State::tutorialEnd);
  PyramidStack& pyramid = Pyramid("Pyramid", Vec3(10, 0, 0));
  StepFrames(1);
  const int before = Coins();
  GameObject& a = Block("A", Vec3(0, 1, 0), true);
  GameObject& b = Block("B", Vec3(0, 1, 0), true);
  pyramid.AddToStack(a);
  pyramid.AddToStack(b);
  EXPECT_EQ(Coins() - before, 2 * 500 * 2) << "stackDevelopmentBonus 500 at coin level 2, twice";
  EXPECT_TRUE(a.GetComponent<Rigidbody>()->isKinematic) << "stacked blocks are no longer moved by physics";
  // Lets both jumps finish. They start in the same frame, so this also shows that each block has
  // its own target: slot 0 above the pyramid's origin and slot 1 one unit along x.
  RunSeconds(0.5);
  EXPECT_LT(glm::distance(a.transform().position(), Vec3(10, 0.5f, 0)), 1e-3f);
  EXPECT_LT(glm::distance(b.transform().position(), Vec3(11, 0.5f, 0)), 1e-3f);
  EXPECT_EQ(pyramid.currentStackVal, 2);
}

// The pyramid holds 14. The extra block goes through the same AddToStack call, which must leave
// count, list and coins alone, destroy the block and stop the machine.
TEST_F(PyramidStackTest, TheFifteenthBlockIsDestroyedAndStopsTheScrapMachineUntilThereIsRoom) {
  BuildBase(State::tutorialEnd);
  PyramidStack& pyramid = Pyramid("Pyramid", Vec3(10, 0, 0));
  LinearConveyor* belt = nullptr;
  ScrapMachine* machine = nullptr;
  Build([&](World& w) {
    GameObject& beltObj = w.CreateGameObject("Belt");
    beltObj.AddComponent<BoxCollider>().size = Vec3(1, 0.2f, 4);
    beltObj.AddComponent<Rigidbody>();
    belt = &beltObj.AddComponent<LinearConveyor>();
    belt->speed = 1.5f;
    machine = &w.CreateGameObject("Machine").AddComponent<ScrapMachine>();
    machine->belts = {belt};
  });
  // This link is what lets the pyramid stop and restart production; here it is set by hand because
  // no yard is built.
  pyramid.scrapMachine = machine;
  Stack(pyramid, 14);
  StepFrames(1);
  const int coins = Coins();
  GameObject& extra = Block("Extra");
  // After the step below the plain reference may point to a destroyed object. The Ref turns false
  // instead and is the one to test.
  Ref<GameObject> extraRef(&extra);
  pyramid.AddToStack(extra);
  StepFrames(1);
  EXPECT_FALSE(extraRef) << "a block arriving at a full pyramid is destroyed";
  EXPECT_EQ(pyramid.currentStackVal, 14);
  EXPECT_EQ(pyramid.PyramidStackTrash.size(), 14u);
  EXPECT_EQ(Coins(), coins) << "an overflowing block pays nothing";
  EXPECT_TRUE(machine->stopProduction);
  EXPECT_EQ(belt->speed, 0);

  // A loader taking blocks makes room: the machine runs again.
  machine->initialBeltSpeed = 0.75f;
  // The restart speed was set to 0.75, unlike the belt's earlier 1.5, so the result shows that the
  // belt takes initialBeltSpeed and does not return to the speed it had before the stop.
  pyramid.RemoveFromStack(*pyramid.PyramidStackTrash[0]);
  EXPECT_FALSE(machine->stopProduction);
  EXPECT_EQ(belt->speed, 0.75f);
}

// Count and list are kept separately. Starting from two blocks, removing a stranger gives count 1
// with 2 listed, and removing a real block then gives count 0 with 1 listed. Code that needs the
// number of blocks must therefore choose which of the two it means.
TEST_F(PyramidStackTest, RemoveFromStackCountsDownEvenForAnUnlistedBlockButNeverBelowZero) {
  BuildBase(State::tutorialEnd);
  PyramidStack& pyramid = Pyramid("Pyramid", Vec3(0));
  GameObject& stranger = Block("Stranger");
  pyramid.RemoveFromStack(stranger);
  EXPECT_EQ(pyramid.currentStackVal, 0);
  auto blocks = Stack(pyramid, 2);
  pyramid.RemoveFromStack(stranger);
  EXPECT_EQ(pyramid.currentStackVal, 1);
  EXPECT_EQ(pyramid.PyramidStackTrash.size(), 2u) << "the list only loses blocks it holds";
  pyramid.RemoveFromStack(*blocks[0]);
  EXPECT_EQ(pyramid.currentStackVal, 0);
  ASSERT_EQ(pyramid.PyramidStackTrash.size(), 1u);
  EXPECT_EQ(pyramid.PyramidStackTrash[0].get(), blocks[1]);
}

// One tutorial state and whether the first block starts the trucks in it.
struct GateCase {
  const char* name;
  State state;
  bool starts;
};

class EnableTrucksGateTest : public YardTest, public ::testing::WithParamInterface<GateCase> {};

TEST_P(EnableTrucksGateTest, TheFirstBlockStartsTheTrucksOnlyAtTruckFollowOrTutorialEnd) {
  BuildBase(GetParam().state);
  TransportTruck& truck = Truck("Truck", Vec3(0, 0, -20), 10);
  // Trucks are started through this list, so one that is not entered here would stay halted
  // whatever the state.
  core.gameManager->allTrucks = {&truck.gameObject()};
  PyramidStack& pyramid = Pyramid("Pyramid", Vec3(10, 0, 0));
  // Cleared so that a target found afterwards must have been set by the truck start.
  follower->target = nullptr;
  Stack(pyramid, 1);
  EXPECT_EQ(truck.follower()->enabled(), GetParam().starts);
  // The flag is set by a successful start, not by the first block as such. A block arriving in a
  // wrong state leaves it clear, so a later attempt can still succeed.
  EXPECT_EQ(PyramidStack::addedFirst(), GetParam().starts);
  if (GetParam().starts) {
    EXPECT_EQ(follower->target.get(), &truckMarker->transform()) << "camera follows the first target";
  }
}

// The gate is a match on two states, not a threshold: truckFollow starts the trucks, truckReached
// and factoryUpdated do not, and tutorialEnd does again.
INSTANTIATE_TEST_SUITE_P(States, EnableTrucksGateTest,
                         ::testing::Values(GateCase{"Start", State::start, false},
                                           GateCase{"CrusherUpdated", State::crusherUpdated, false},
                                           GateCase{"TruckFollow", State::truckFollow, true},
                                           GateCase{"TruckReached", State::truckReached, false},
                                           GateCase{"FactoryUpdated", State::factoryUpdated, false},
                                           GateCase{"TutorialEnd", State::tutorialEnd, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Tries each way a second start could happen: another pyramid's first block, a repeated direct
// call and a fresh scene. In each case the trucks must stay as they are.
TEST_F(PyramidStackTest, EnableTrucksTakesEffectOnceWhileTheProgramRuns) {
  BuildBase(State::truckFollow);
  TransportTruck& truck = Truck("Truck", Vec3(0, 0, -20), 10);
  core.gameManager->allTrucks = {&truck.gameObject()};
  PyramidStack& first = Pyramid("First", Vec3(10, 0, 0));
  PyramidStack& second = Pyramid("Second", Vec3(30, 0, 0));
  // An empty pyramid starts nothing, and may succeed later.
  first.EnableTrucks();
  EXPECT_FALSE(truck.follower()->enabled());
  Stack(first, 1);
  ASSERT_TRUE(truck.follower()->enabled());
  // Switches the truck off and clears the camera target by hand, so that a repeated start would
  // leave a trace in either one.
  truck.follower()->SetEnabled(false);
  follower->target = nullptr;
  Stack(second, 1);
  first.EnableTrucks();
  EXPECT_FALSE(truck.follower()->enabled()) << "a second pyramid's first block starts nothing";
  EXPECT_FALSE(follower->target) << "nor moves the camera again";

  // A scene reload keeps the flag: the new scene's trucks are not started either.
  world().scenes().Register(0, "empty", [](World&) {});
  // Replaces the scene within the same world, after which base, truck and pyramid are built anew;
  // objects of the old scene are not used again below.
  world().LoadSceneNow(0);
  BuildBase(State::tutorialEnd);
  TransportTruck& reloaded = Truck("Truck", Vec3(0, 0, -20), 10);
  core.gameManager->allTrucks = {&reloaded.gameObject()};
  Stack(Pyramid("Again", Vec3(10, 0, 0)), 1);
  EXPECT_FALSE(reloaded.follower()->enabled());

  // The flag belongs to the run: a new world starts with it clear.
  MakeWorld();
  EXPECT_FALSE(PyramidStack::addedFirst());
}

}  // namespace
}  // namespace fy::testing
