/*
 * Drives trucks through the factory's intake and checks what they leave behind. Three blocks make
 * one resource in maxResources, and the remainder waits in currentScrapCount for the next
 * delivery. A test builds the factory before calling Truck, which places its truck by the intake
 * trigger, and then runs simulated time to either side of an expected moment. The last two tests
 * follow the melting machine, which depends on the same stock.
 */
#include <string>

#include "factory/FactorySceneTest.h"
#include "interaction/TutorialManager.h"
#include "logistics/TransportTruck.h"
#include "platform/animation/Animator.h"
#include "platform/motion/PathFollower.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

namespace fy {
namespace {

using Type = TransportTruck::TruckType;

class StockIntakeTest : public testing::FactorySceneTest {
 protected:
  void BuildWithStock(int startResources) {
    FactoryBalance b;
    b.startResources = startResources;
    BuildFactory(b);
  }

  /// A truck on the road through the intake, `blocks` blocks on its bed, driving from 12
  /// units before the intake at 10 units a second.
  TransportTruck& Truck(const std::string& name, int blocks, Type type, float startBefore = 12) {
    TransportTruck* made = nullptr;
    Build([&](World& w) {
      const Vec3 intake = factory.intakeTrigger->transform().position();
      GameObject& g = w.CreateGameObject(name);
      g.tag = "Truck";
      g.transform().SetPosition(intake - Vec3(0, 0, startBefore));
      g.AddComponent<BoxCollider>().size = Vec3(2, 2, 4);
      PathFollower& f = g.AddComponent<PathFollower>();
      f.points = {intake - Vec3(0, 0, startBefore), intake + Vec3(0, 0, 200)};
      f.speed = 10;
      made = &g.AddComponent<TransportTruck>();
      made->truckType = type;
      // Eight slots, from -1.5 to 1.3 along the bed; the tests load seven blocks at most.
      for (int i = 0; i < 8; ++i) {
        GameObject& slot = w.CreateGameObject(name + "Slot" + std::to_string(i), &g.transform());
        slot.transform().SetLocalPosition(Vec3(0, 1.5f, -1.5f + 0.4f * static_cast<float>(i)));
        made->PyramidStackContainer.emplace_back(&slot.transform());
      }
    });
    for (int i = 0; i < blocks; ++i) {
      GameObject& block = Make(name + "Block" + std::to_string(i));
      made->AddToStack(block);
    }
    return *made;
  }

  Material* machineMaterial() { return factory.meltingMachine->GetComponent<MeshRenderer>()->sharedMaterial().get(); }
};

TEST_F(StockIntakeTest, SevenBlocksMakeTwoResourcesAndKeepOneOver) {
  BuildWithStock(0);
  line().currentScrapCount = 1;
  TransportTruck& truck = Truck("Truck", 7, Type::vehicleDeliever);
  // The first block leaving marks the arrival, and the time taken from it serves both the 1.75 s
  // halt and the 20 s closure.
  ASSERT_TRUE(RunUntil([&] { return truck.currentStackVal < 7; }, 5));
  EXPECT_EQ(line().maxResources, 2) << "(7 + 1) / 3, counted as the truck arrives";
  EXPECT_EQ(line().currentScrapCount, 2) << "(7 + 1) mod 3";
  EXPECT_EQ(truck.currentStackVal, 6) << "only the first block has left";
  EXPECT_FALSE(factory.intakeTrigger->enabled()) << "closed while the delivery is taken";
  const double arrived = now();
  EXPECT_FALSE(truck.follower()->enabled());
  // 1.70 s is just short of the halt's 1.75 s, and the 0.1 s after it goes just past.
  RunSeconds(1.70);
  EXPECT_FALSE(truck.follower()->enabled()) << "halted for 7 x 0.25 s";
  RunSeconds(0.1);
  EXPECT_TRUE(truck.follower()->enabled());
  EXPECT_TRUE(truck.enabled());
  EXPECT_EQ(truck.currentStackVal, 0);
  // About 1.8 s have gone, so this runs some 18.1 s, to 19.9 s after arrival; the next 0.2 s cross
  // the 20 s mark.
  RunSeconds(20 - (now() - arrived) - 0.1);
  EXPECT_FALSE(factory.intakeTrigger->enabled());
  RunSeconds(0.2);
  EXPECT_TRUE(factory.intakeTrigger->enabled()) << "open again 20 s after the delivery began";
}

TEST_F(StockIntakeTest, AfterUnloadingAVehicleIsCalledIn) {
  BuildWithStock(0);
  RunSeconds(4);  // the start-up intake found no stock
  const Vec3 waiting = frontVehicle().transform().position();
  ASSERT_EQ(line().maxResources, 0);
  Truck("Truck", 3, Type::vehicleDeliever);
  ASSERT_TRUE(RunUntil([&] { return line().maxResources == 1; }, 5));
  const double booked = now();
  ASSERT_TRUE(RunUntil([&] { return frontVehicle().transform().position() != waiting; }, 8));
  // Three blocks take 0.75 s to unload, so the vehicle moves 3.75 s after the booking, give or
  // take three frames.
  EXPECT_NEAR(now() - booked, 3 * 0.25 + 3, 3.0 / 60) << "3 s after the unloading ends";
}

struct PassCase {
  Type type;
  int blocks;
};

class StockPassTest : public StockIntakeTest, public ::testing::WithParamInterface<PassCase> {};

TEST_P(StockPassTest, TrucksThatDoNotDeliverPassWithoutEffect) {
  BuildWithStock(1);
  TransportTruck& truck = Truck("Truck", GetParam().blocks, GetParam().type);
  // In 2.5 s the truck covers 25 units, from 12 before the intake to 13 past it. That is also
  // before the first vehicle uses the one resource, at about 4 s.
  RunSeconds(2.5);
  EXPECT_EQ(line().maxResources, 1);
  EXPECT_EQ(line().currentScrapCount, 0);
  EXPECT_EQ(truck.currentStackVal, GetParam().blocks);
  EXPECT_TRUE(factory.intakeTrigger->enabled());
  EXPECT_FALSE(line().clickedFirst);
}

INSTANTIATE_TEST_SUITE_P(Trucks, StockPassTest,
                         ::testing::Values(PassCase{Type::cargoDeliever, 4}, PassCase{Type::powerHouseDeliever, 4},
                                           PassCase{Type::planeDeliever, 4}, PassCase{Type::vehicleDeliever, 0}));

TEST_F(StockIntakeTest, ASecondTruckWithinTwentySecondsPassesByAndOnlyTheFirstTellsTheTutorial) {
  TutorialManager* tutorial = nullptr;
  Build([&](World& w) { tutorial = &w.CreateGameObject("Tutorial").AddComponent<TutorialManager>(); });
  BuildWithStock(0);
  Truck("First", 3, Type::vehicleDeliever);
  ASSERT_TRUE(RunUntil([&] { return line().maxResources == 1; }, 5));
  EXPECT_TRUE(line().clickedFirst);
  EXPECT_EQ(tutorial->tutorialState, TutorialManager::TutorialState::truckReached);
  // Put into another state, so that a second message to the tutorial would show as truckReached.
  tutorial->tutorialState = TutorialManager::TutorialState::clickFactory;
  TransportTruck& second = Truck("Second", 6, Type::vehicleDeliever, 30);
  RunSeconds(5);
  EXPECT_EQ(second.currentStackVal, 6) << "the intake is closed";
  // At most 1, not exactly 1: the first delivery's vehicle may have used its resource by now. Six
  // more blocks would have added two.
  EXPECT_LE(line().maxResources, 1);
  EXPECT_EQ(tutorial->tutorialState, TutorialManager::TutorialState::clickFactory);
}

TEST_F(StockIntakeTest, TheMeltingMachineRunsWhileStockIsThere) {
  BuildWithStock(1);
  StepFrames(1);  // the first fixed step
  EXPECT_EQ(machineMaterial(), factory.line->lavaMaterial.get()) << "on at once";
  RunSeconds(2.6);
  EXPECT_TRUE(line().lavaOut->activeSelf());
  // Euler angles read back from 0 to 360, so -45 shows as 315.
  EXPECT_NEAR(line().tiltMachine->transform().localEulerAngles().z, 315, 0.5f) << "tilted to -45";
  // The first vehicle takes the one resource about 4.15 s in; 3 s later the machine stops.
  ASSERT_TRUE(RunUntil([&] { return line().maxResources == 0; }, 3));
  // The waits of 0.5 and 2.2 s add up to 2.7 s, still within the 3 s; another 0.5 s makes 3.2 s,
  // past it.
  RunSeconds(0.5);
  EXPECT_TRUE(line().meltingMetal->GetBool("EnableMeltingSteel"));
  RunSeconds(2.2);
  EXPECT_EQ(machineMaterial(), factory.line->lavaMaterial.get()) << "still on within the 3 s";
  RunSeconds(0.5);
  EXPECT_EQ(machineMaterial(), factory.line->normalMaterial.get());
  RunSeconds(5);
  EXPECT_FALSE(line().lavaOut->activeSelf());
  EXPECT_FALSE(line().meltingMetal->GetBool("EnableMeltingSteel"));
  EXPECT_NEAR(line().tiltMachine->transform().localEulerAngles().z, 0, 0.5f);
}

TEST_F(StockIntakeTest, ADeliveryWithinThreeSecondsOfRunningOutKeepsTheMachineOn) {
  BuildWithStock(1);
  ASSERT_TRUE(RunUntil([&] { return line().maxResources == 0; }, 6));
  RunSeconds(1);
  // One block makes no resource, as 1 / 3 = 0, and stays as scrap. Starting only 4 units off, the
  // truck arrives well within the 3 s.
  Truck("Truck", 1, Type::vehicleDeliever, 4);
  ASSERT_TRUE(RunUntil([&] { return line().currentScrapCount == 1; }, 2));
  // By the end of this at least 5 s have passed since the stock ran out, so a stop that was not
  // called off would show.
  RunSeconds(4);
  EXPECT_EQ(machineMaterial(), factory.line->lavaMaterial.get()) << "a block in hand counts as stock";
}

}  // namespace
}  // namespace fy
