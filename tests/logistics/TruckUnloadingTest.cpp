/*
 * Sends loaded trucks through an intake trigger and checks how TruckUnloading empties them.
 * RecordingIntake passes what enters to TruckUnloading::Begin and counts booked blocks and
 * completions, so the tests need no production area. Three spans start together when a truck is
 * taken: a throw every 0.25 s, a halt of 0.25 s per block and 20 s with the trigger closed. Trucks
 * that are empty, of another type or late to a closed trigger drive through with what they carry.
 */
#include <string>
#include <vector>

#include "YardTestKit.h"
#include "logistics/TruckUnloading.h"

namespace fy::testing {
namespace {

using State = TutorialManager::TutorialState;
using Type = TransportTruck::TruckType;

class TruckUnloadingTest : public YardTest {
 protected:
  // The drop point lies 8 units beside the road, so a block found there was thrown and not carried
  // past.
  RecordingIntake& Intake(Type type) {
    RecordingIntake* made = nullptr;
    Build([&](World& w) {
      GameObject& g = w.CreateGameObject("Intake");
      g.transform().SetPosition(Vec3(0, 1.5f, 0));
      auto& box = g.AddComponent<BoxCollider>();
      box.isTrigger = true;
      box.size = Vec3(4, 3, 3);
      made = &g.AddComponent<RecordingIntake>();
      made->truckType = type;
      GameObject& drop = w.CreateGameObject("LoadingPosition");
      drop.transform().SetPosition(Vec3(8, 0, 0));
      made->loadingPosition = &drop.transform();
    });
    return *made;
  }
  // The follower is enabled before the return, so the truck drives from the next frame on; a test
  // has to build its intake first.
  TransportTruck& Loaded(const std::string& name, float z, int blocks, Type type) {
    TransportTruck& t = Truck(name, Vec3(0, 0, z), 10, {Vec3(0, 0, z), Vec3(0, 0, 300)}, type);
    for (int i = 0; i < blocks; ++i) t.AddToStack(Block(name + "_" + std::to_string(i)));
    t.follower()->SetEnabled(true);
    return t;
  }
  BoxCollider& TriggerOf(RecordingIntake& area) { return *area.gameObject().GetComponent<BoxCollider>(); }
};

TEST_F(TruckUnloadingTest, HaltsAQuarterSecondPerBlockThrowsThemOneByOneAndClosesTheTriggerTwentySeconds) {
  BuildBase(State::crusherClicked);
  RecordingIntake& area = Intake(Type::vehicleDeliever);
  TransportTruck& truck = Loaded("Truck", -10, 4, Type::vehicleDeliever);
  // A copy, because the truck's own list shrinks with each throw and the blocks are looked at
  // again after they have left.
  auto load = truck.PyramidStackTrash;
  // Caps the wait at 300 frames, 5 s; from -10 the truck needs about 1.1 s.
  int frames = 0;
  while (truck.currentStackVal == 4 && frames++ < 300) StepFrames(1);
  ASSERT_EQ(truck.currentStackVal, 3) << "the first block leaves as the truck arrives";
  EXPECT_EQ(area.booked, 4) << "the whole load is booked at once";
  EXPECT_FALSE(TriggerOf(area).enabled());
  EXPECT_FALSE(truck.follower()->enabled());
  EXPECT_FALSE(truck.enabled());
  EXPECT_EQ(load[0]->transform().parent(), nullptr);
  // With the first throw at 0, the next ones fall at 0.25 and 0.5 s, which leaves one of four.
  RunSeconds(0.5);
  EXPECT_EQ(truck.currentStackVal, 1) << "one block every 0.25 s";
  EXPECT_EQ(area.completions, 0);
  RunSeconds(0.25);
  EXPECT_EQ(truck.currentStackVal, 0);
  EXPECT_FALSE(truck.follower()->enabled()) << "the halt lasts 4 x 0.25 s";
  RunSeconds(0.3);
  EXPECT_TRUE(truck.follower()->enabled());
  EXPECT_TRUE(truck.enabled());
  EXPECT_EQ(area.completions, 1);
  // Now about 1.55 s after the first throw: the last block, thrown at 0.75 s, has landed, and the
  // first is not yet due to vanish at 3 s.
  RunSeconds(0.5);
  for (const Ref<GameObject>& block : load)
    EXPECT_LT(glm::distance(block->transform().position(), Vec3(8, 0, 0)), 1e-3f) << "thrown to loadingPosition";
  // Brings the total to about 19.75 s, just short of the reopening; the 0.4 s after it cross the
  // 20 s mark.
  RunSeconds(20 - 1.6 - 0.2);
  EXPECT_FALSE(TriggerOf(area).enabled());
  RunSeconds(0.4);
  EXPECT_TRUE(TriggerOf(area).enabled()) << "the trigger opens again 20 s after the unload began";
}

// A thrown block is melted where it lands: each one is gone three seconds after it leaves the
// bed, and not a frame before.
TEST_F(TruckUnloadingTest, EachThrownBlockIsGoneThreeSecondsAfterItLeavesTheBed) {
  BuildBase(State::crusherClicked);
  // takeBlocksAway stays false, so the intake destroys nothing itself and cannot be the cause of a
  // block's end.
  Intake(Type::vehicleDeliever);
  TransportTruck& truck = Loaded("Truck", -10, 4, Type::vehicleDeliever);
  // These references turn null once their block is destroyed, which is how the loop below notices
  // it.
  const std::vector<Ref<GameObject>> load(truck.PyramidStackTrash.begin(), truck.PyramidStackTrash.end());
  // -1 marks a moment not seen yet, so each time is written once, at the first frame that shows
  // the change.
  std::vector<double> left(load.size(), -1), gone(load.size(), -1);
  for (int frame = 0; frame < 60 * 12; ++frame) {
    StepFrames(1);
    const double now = world().time().gameTime;
    for (size_t k = 0; k < load.size(); ++k) {
      // The null test has to come first: the other branch reads the block's transform, which a
      // destroyed block no longer has.
      if (!load[k]) {
        if (gone[k] < 0) gone[k] = now;
      } else if (left[k] < 0 && load[k]->transform().parent() == nullptr) {
        left[k] = now;
      }
    }
  }
  const double frame = 1.0 / 60;
  for (size_t k = 0; k < load.size(); ++k) {
    ASSERT_GE(left[k], 0) << "block " << k << " never left the bed";
    ASSERT_GE(gone[k], 0) << "block " << k << " lies there for good";
    // Both moments are seen only at the end of a frame, hence the tolerance of one and a half
    // frames, 0.025 s.
    EXPECT_NEAR(gone[k] - left[k], 3.0, 1.5 * frame) << "block " << k;
  }
}

// A truck's body and the blocks on its bed may enter the intake in one physics step: only
// the first of those enters is taken, and the intake reopens on its own delayed call.
TEST_F(TruckUnloadingTest, SeveralCollidersOfOneTruckInOneStepMakeOneUnload) {
  BuildBase(State::crusherClicked);
  RecordingIntake& area = Intake(Type::vehicleDeliever);
  TransportTruck& truck = Loaded("Truck", -40, 2, Type::vehicleDeliever);
  // The truck's root has no collider of its own; its box sits on the Body child, created before
  // the bed slots that hold the blocks.
  Collider* body = truck.gameObject().GetComponentInChildren<Collider>();
  Collider* block = truck.PyramidStackTrash.front()->GetComponentInChildren<Collider>();
  ASSERT_TRUE(body && block);
  ASSERT_EQ(TruckUnloading::AcceptedTruck(*block, Type::vehicleDeliever), &truck)
      << "a block on the bed is the truck's";
  BoxCollider& intake = TriggerOf(area);
  EXPECT_EQ(TruckUnloading::Accept(area, &intake, *body, Type::vehicleDeliever), &truck);
  // No frame runs between the two calls, as with two enters in one physics step. The truck and its
  // load are unchanged, so it is the intake closed by the first call that turns the second away.
  EXPECT_EQ(TruckUnloading::Accept(area, &intake, *block, Type::vehicleDeliever), nullptr);
  EXPECT_FALSE(intake.enabled());
  RunSeconds(20.1);
  EXPECT_TRUE(intake.enabled());
  // Without an intake (a content mistake) the truck is still taken, and nothing is closed.
  EXPECT_EQ(TruckUnloading::Accept(area, nullptr, *body, Type::vehicleDeliever), &truck);
  EXPECT_TRUE(intake.enabled());
}

struct PassCase {
  const char* name;
  Type truckType;
  int blocks;
};

class TruckPassesTest : public TruckUnloadingTest, public ::testing::WithParamInterface<PassCase> {};

TEST_P(TruckPassesTest, ATruckOfAnotherKindOrAnEmptyOnePassesWithItsLoad) {
  BuildBase(State::crusherClicked);
  RecordingIntake& area = Intake(Type::vehicleDeliever);
  TransportTruck& truck = Loaded("Truck", -10, GetParam().blocks, GetParam().truckType);
  // Without a halt the truck covers 20 units in 4 s, from -10 to 10. The full count, nothing
  // booked and the open trigger show that it was not unloaded on the way.
  RunSeconds(4);
  EXPECT_GT(truck.transform().position().z, 5) << "it drove through";
  EXPECT_EQ(truck.currentStackVal, GetParam().blocks);
  EXPECT_EQ(area.booked, 0);
  EXPECT_TRUE(TriggerOf(area).enabled());
}

INSTANTIATE_TEST_SUITE_P(Trucks, TruckPassesTest,
                         ::testing::Values(PassCase{"PowerHouseTruckAtTheCarFactory", Type::powerHouseDeliever, 3},
                                           PassCase{"EmptyTruckOfTheRightKind", Type::vehicleDeliever, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// The first truck closes the trigger after about 1.1 s, until about 21 s. The second one's body
// gets there at about 7.1 s and its centre is near z = 20 after 12 s, so booked stays at 2 instead
// of rising to 5.
TEST_F(TruckUnloadingTest, ASecondTruckWithinTwentySecondsKeepsItsLoadForItsNextVisit) {
  BuildBase(State::crusherClicked);
  RecordingIntake& area = Intake(Type::vehicleDeliever);
  Loaded("First", -10, 2, Type::vehicleDeliever);
  TransportTruck& second = Loaded("Second", -40, 3, Type::vehicleDeliever);
  RunSeconds(12);
  EXPECT_GT(second.transform().position().z, 5) << "the second truck drove through";
  EXPECT_EQ(second.currentStackVal, 3);
  EXPECT_EQ(area.booked, 2);
}

}  // namespace
}  // namespace fy::testing
