/*
 * Runs the crusher yard with physics from the first junk to the unloaded truck. The machine drops
 * junk on the feed belt, the mouth turns it into piles of chunks, the press counts chunks into
 * blocks, and the pyramid collects these until a truck takes them to its area, where a recording
 * intake stands in. The first test follows one crusher through these stages in order, each wait
 * relying on the state left by the stage before. The second runs six crushers for 40 seconds and
 * limits the number of physics bodies.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "YardTestKit.h"
#include "logistics/Crusher.h"
#include "logistics/CrusherSceneManager.h"
#include "logistics/LinearConveyor.h"
#include "logistics/ObjectID.h"
#include "logistics/ScrapDetector.h"
#include "logistics/ScrapMachine.h"
#include "logistics/TruckLoader.h"
#include "logistics/TruckUnloading.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/store/KeyValueStore.h"

namespace fy::testing {
namespace {

using State = TutorialManager::TutorialState;
using Type = TransportTruck::TruckType;

class CrusherYardTest : public YardTest {
 protected:
  /// Stand-ins for the four receiving areas, each at its truck's intake point.
  std::vector<RecordingIntake*> Intakes() {
    // Reads yard.trucks, so Yard() must have run. The world owns the created components; the
    // returned pointers only refer to them.
    std::vector<RecordingIntake*> out;
    Build([&](World& w) {
      for (size_t i = 0; i < yard.trucks.size(); ++i) {
        GameObject& g = w.CreateGameObject("Intake" + std::to_string(i));
        // The box is 3 high and centred on its object, so lifting it by 1.5 makes it span from the
        // intake point to 3 above.
        g.transform().SetPosition(yard.trucks[i].intakePoint + Vec3(0, 1.5f, 0));
        auto& box = g.AddComponent<BoxCollider>();
        box.isTrigger = true;
        box.size = Vec3(3, 3, 4);
        auto& intake = g.AddComponent<RecordingIntake>();
        intake.takeBlocksAway = true;
        // The index becomes the truck type, so yard.trucks must be in the order of the TruckType
        // values.
        intake.truckType = static_cast<Type>(i);
        GameObject& drop = w.CreateGameObject("LoadingPosition", &g.transform());
        // The -1.5 cancels the parent's lift and puts the drop point back at intake height, 6 away
        // along z.
        drop.transform().SetLocalPosition(Vec3(0, -1.5f, -6));
        intake.loadingPosition = &drop.transform();
        out.push_back(&intake);
      }
    });
    return out;
  }
};

TEST_F(CrusherYardTest, ScrapRidesFromTheMachineToThePyramidAndTrucksCarryWholePyramidsToTheirArea) {
  world().store().SetInt("CoinLevel", 2);
  BuildBase(State::tutorialEnd);
  CrusherYardBalance balance;
  balance.chunksPerPile.fill(2);  // every pile: two chunks worth 1, so each junk makes one pressing
  balance.chunkValues.fill(1);
  balance.truckStartFractions = {0.0f, 0.3f, 0.55f, 0.8f};  // the vehicle truck waits just before the loader
  CrusherYard& y = Yard(balance);
  RecordingIntake* intake = nullptr;
  Build([&](World& w) {
    GameObject& g = w.CreateGameObject("CarFactoryIntake");
    g.transform().SetPosition(y.trucks[0].intakePoint + Vec3(0, 1.5f, 0));
    auto& box = g.AddComponent<BoxCollider>();
    box.isTrigger = true;
    box.size = Vec3(3, 3, 4);
    intake = &g.AddComponent<RecordingIntake>();
    intake->takeBlocksAway = true;
    GameObject& drop = w.CreateGameObject("LoadingPosition");
    drop.transform().SetPosition(y.trucks[0].intakePoint + Vec3(0, 0, -6));
    intake->loadingPosition = &drop.transform();
  });
  CrusherYardSlot& slot = y.slots[0];
  ScrapMachine& machine = *slot.machine;
  Crusher& mouth = *slot.mouth;
  ScrapDetector& press = *slot.press;
  PyramidStack& pyramid = *slot.pyramid;
  TransportTruck& truck = *y.trucks[0].truck;
  StepFrames(1);
  // 12 junk kinds with 7 copies each make 84 items, and 12 pile kinds with 5 copies each make 60
  // piles.
  ASSERT_EQ(machine.scrabableItemsList.size(), 84u);
  ASSERT_EQ(mouth.scrapItemsList1.size(), 60u);
  EXPECT_NEAR(slot.feedBelt->speed, balance.crusherSpeed, 1e-6f);

  // The belt really carries the junk: some item moves along it at about the belt speed.
  auto onBelt = [&]() -> GameObject* {
    for (const Ref<GameObject>& g : machine.scrabableItemsList) {
      const Vec3 p = g->transform().position();
      if (g->activeSelf() && g->CompareTag("Crusher1") && p.z > 1.5f && p.z < 3 && p.y < 1.2f) return g.get();
    }
    return nullptr;
  };
  ASSERT_TRUE(RunUntil([&] { return onBelt() != nullptr; }, 5)) << "no junk landed on the feed belt";
  Ref<GameObject> rider(onBelt());
  RunSeconds(0.8);  // let it settle after its fall
  const float z0 = rider->transform().position().z;
  RunSeconds(1);
  EXPECT_NEAR(rider->transform().position().z - z0, balance.crusherSpeed, 0.35f) << "carried at the belt speed";

  // The mouth swallows junk and releases piles; the press counts chunks and presses at 2.
  bool sawOne = false;
  ASSERT_TRUE(RunUntil(
      [&] {
        // The latch is updated inside the polled condition, because count stays at 1 only until
        // the next chunk arrives and a later look would miss it.
        sawOne |= press.count == 1;
        return pyramid.currentStackVal > 0;
      },
      20))
      << "no block reached the pyramid";
  EXPECT_TRUE(sawOne) << "a block only after the count passed 1 on its way to 2";
  EXPECT_TRUE(std::any_of(mouth.scrapItemsList1.begin(), mouth.scrapItemsList1.end(),
                          [](const Ref<GameObject>& pile) { return pile->activeSelf(); }));
  EXPECT_EQ(Coins(), 1000) << "stackDevelopmentBonus 500 times coin level 2 for the first block";
  Ref<GameObject> firstBlock = pyramid.PyramidStackTrash[0];
  RunSeconds(0.35);
  EXPECT_LT(glm::distance(firstBlock->transform().position(), pyramid.PyramidStackContainer[0]->position()), 1e-3f)
      << "the block jumps onto the first pyramid slot";
  for (const CrusherYardTruck& t : y.trucks) EXPECT_TRUE(t.follower->enabled()) << "the first block starts every truck";

  // The vehicle truck is halted at the newest crusher's loader and takes the whole pyramid.
  TruckLoader& loader = *slot.loader;
  ASSERT_TRUE(RunUntil([&] { return loader.loading(); }, 10)) << "the truck never reached the loader";
  // Taken as soon as loading begins, because the transfer empties the pyramid.
  const int onPyramid = pyramid.currentStackVal;
  ASSERT_GT(onPyramid, 0);
  ASSERT_TRUE(RunUntil([&] { return !loader.loading(); }, 5));
  EXPECT_EQ(truck.currentStackVal, onPyramid) << "a pyramid loads whole";
  EXPECT_LE(pyramid.currentStackVal, 1) << "only blocks pressed during the loading stay";
  EXPECT_TRUE(truck.follower()->enabled());

  // At its area it is unloaded by the common protocol.
  const int load = truck.currentStackVal;
  ASSERT_TRUE(RunUntil([&] { return intake->booked > 0; }, 40)) << "the truck never reached its area";
  // The whole load is booked on arrival, although the blocks leave the truck over the following
  // seconds.
  EXPECT_EQ(intake->booked, load);
  BoxCollider& trigger = *intake->gameObject().GetComponent<BoxCollider>();
  EXPECT_FALSE(trigger.enabled());
  EXPECT_FALSE(truck.follower()->enabled());
  // For a load of 4 this stops 0.9 s after the booking, just before the end at 1.0 s; the next 0.3
  // s carries it past, to 1.2 s.
  RunSeconds(0.25 * load - 0.1);
  EXPECT_FALSE(truck.follower()->enabled()) << "halted 0.25 s a block";
  EXPECT_LE(truck.currentStackVal, 1);
  RunSeconds(0.3);
  EXPECT_EQ(truck.currentStackVal, 0);
  EXPECT_TRUE(truck.follower()->enabled());
  EXPECT_EQ(intake->completions, 1);
  // The waits above add up to 0.25 * load + 0.2 s, so this one ends at 19.7 s and the next at 20.3
  // s, on both sides of the 20 s reopening.
  RunSeconds(20 - 0.25 * load - 0.5);
  EXPECT_FALSE(trigger.enabled());
  RunSeconds(0.6);
  EXPECT_TRUE(trigger.enabled()) << "the intake opens again 20 s after the unload began";
  EXPECT_FALSE(machine.stopProduction) << "the trucks kept the pyramid from overflowing";
}

TEST_F(CrusherYardTest, SixOpenCrushersStayWithinTheBodyBudget) {
  world().store().SetInt("UnlockedCrushers", 6);
  BuildBase(State::tutorialEnd);
  Yard();
  // The list is not needed here; the areas must exist so that trucks can unload and come back for
  // more blocks.
  Intakes();
  PhysicsWorld& physics = world().module<PhysicsWorld>();
  size_t most = 0;
  // Keeps each crusher's highest reading, since a truck may have emptied a pyramid by the time the
  // run ends.
  std::vector<int> stacked(yard.slots.size(), 0);
  for (int s = 0; s < 40; ++s) {
    RunSeconds(1);
    most = std::max(most, physics.bodyCount());
    for (size_t k = 0; k < yard.slots.size(); ++k)
      stacked[k] = std::max(stacked[k], yard.slots[k].pyramid->currentStackVal);
  }
  // RecordProperty puts the figure in the test report, so a drift towards the limit can be seen
  // before the check fails.
  RecordProperty("mostBodies", static_cast<int>(most));
  // The physics benchmark: about 0.8 ms a step for 300 boxes.
  EXPECT_LT(most, 300u) << "bodies in the world with all six crushers running";
  for (size_t k = 0; k < yard.slots.size(); ++k) EXPECT_GT(stacked[k], 0) << "crusher " << k << " pressed nothing";
}

}  // namespace
}  // namespace fy::testing
