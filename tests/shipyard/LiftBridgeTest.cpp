// The lifting bridge over the ships' water: its leaves stand up while a ship is within
// reach along the water, at the authored rate, and come down once none is.
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "shipyard/LiftBridge.h"
#include "support/WorldTest.h"

namespace fy {
namespace {

class LiftBridgeTest : public testing::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    Build([&](World& w) {
      GameObject& bridge = w.CreateGameObject("Bridge");
      bridge.transform().SetPosition(Vec3(0, 0, -40));
      west_ = &w.CreateGameObject("West", &bridge.transform()).transform();
      east_ = &w.CreateGameObject("East", &bridge.transform()).transform();
      ships_ = &w.CreateGameObject("Ships").transform();
      ship_ = &w.CreateGameObject("Ship", ships_).transform();
      lift_ = &bridge.AddComponent<LiftBridge>();
      lift_->leaves = {west_, east_};
      lift_->signs = {1, -1};
      lift_->ships = ships_;
      lift_->reach = 10;
      lift_->openAngle = 80;
      lift_->degreesPerSecond = 40;
    });
  }
  // The west leaf's lift: its local turn about z, -180..180.
  float WestAngle() const {
    const float z = west_->localEulerAngles().z;
    return z > 180 ? z - 360 : z;
  }
  float EastAngle() const {
    const float z = east_->localEulerAngles().z;
    return z > 180 ? z - 360 : z;
  }

  Transform *west_ = nullptr, *east_ = nullptr, *ships_ = nullptr, *ship_ = nullptr;
  LiftBridge* lift_ = nullptr;
};

TEST_F(LiftBridgeTest, OpensOnlyForAnActiveShipWithinReach) {
  struct Case {
    const char* what;
    float x, z;  // the ship's, world
    bool active;
    bool opens;
  };
  const Case cases[] = {
      {"right under it", 0, -40, true, true},
      {"at reach ahead", 0, -30, true, true},
      {"at reach behind", 0, -50, true, true},
      {"just past reach", 0, -29.9f, true, false},
      {"far off", 0, 0, true, false},
      {"under it but laid up", 0, -40, false, false},
      {"abreast of it, off to the side", 30, -40, true, true},
  };
  for (const Case& c : cases) {
    ship_->SetPosition(Vec3(c.x, 0, c.z));
    ship_->gameObject().SetActive(c.active);
    RunSeconds(3);  // 120 degrees' worth: fully open or fully shut
    EXPECT_FLOAT_EQ(lift_->angle(), c.opens ? 80.0f : 0.0f) << c.what;
    EXPECT_NEAR(WestAngle(), c.opens ? 80.0f : 0.0f, 1e-3f) << c.what;
    EXPECT_NEAR(EastAngle(), c.opens ? -80.0f : 0.0f, 1e-3f) << c.what;
    ship_->SetPosition(Vec3(0, 0, 500));
    RunSeconds(3);
    ASSERT_FLOAT_EQ(lift_->angle(), 0) << c.what << ": shut again once the ship is gone";
  }
}

TEST_F(LiftBridgeTest, SwingsAtItsRateAndStopsAtOpenAndShut) {
  StepFrames(1);  // the ship out on the water, far off
  ship_->SetPosition(Vec3(0, 0, -40));
  RunSeconds(1);
  EXPECT_NEAR(lift_->angle(), 40, 1.0f) << "40 degrees a second";
  RunSeconds(1);
  EXPECT_NEAR(lift_->angle(), 80, 1e-3f) << "all the way up after two seconds";
  RunSeconds(1);
  EXPECT_FLOAT_EQ(lift_->angle(), 80) << "never past open";
  ship_->SetPosition(Vec3(0, 0, 100));
  RunSeconds(0.5);
  EXPECT_NEAR(lift_->angle(), 60, 1.0f) << "coming down at the same rate";
  RunSeconds(2);
  EXPECT_FLOAT_EQ(lift_->angle(), 0) << "never past shut";
}

// A ship put on the water right by the bridge (a new one coming in) finds the leaves up in
// the same frame; one that was already out and sails into reach sees them swing.
TEST_F(LiftBridgeTest, AShipThatTurnsUpWithinReachFindsItOpenAtOnce) {
  ship_->gameObject().SetActive(false);
  ship_->SetPosition(Vec3(0, 0, -35));
  StepFrames(2);
  ASSERT_FLOAT_EQ(lift_->angle(), 0);
  ship_->gameObject().SetActive(true);
  StepFrames(1);
  EXPECT_FLOAT_EQ(lift_->angle(), 80) << "up at once for a ship that appears under it";
  ship_->SetPosition(Vec3(0, 0, 200));
  RunSeconds(3);
  ship_->SetPosition(Vec3(0, 0, -35));
  StepFrames(1);
  EXPECT_LT(lift_->angle(), 10) << "a ship already out sailing into reach makes it swing, not jump";
}

// Put on the water at the edge of reach or one step past it; and a ship that sailed off, was
// laid up and is put back by the bridge counts as new again.
TEST_F(LiftBridgeTest, OnlyAShipPutOnTheWaterWithinReachJumpsTheLeavesUp) {
  const struct {
    const char* what;
    float z;
    bool jumps;
  } cases[] = {{"at reach", -30, true}, {"just past reach", -29.9f, false}, {"at reach behind", -50, true}};
  for (const auto& c : cases) {
    ship_->gameObject().SetActive(false);
    ship_->SetPosition(Vec3(0, 0, c.z));
    RunSeconds(3);
    ASSERT_FLOAT_EQ(lift_->angle(), 0) << c.what;
    ship_->gameObject().SetActive(true);
    StepFrames(1);
    EXPECT_EQ(lift_->angle() == 80, c.jumps) << c.what << ": " << lift_->angle();
  }
  ship_->SetPosition(Vec3(0, 0, 200));
  RunSeconds(3);
  ship_->gameObject().SetActive(false);
  StepFrames(1);
  ship_->SetPosition(Vec3(0, 0, -40));
  ship_->gameObject().SetActive(true);
  StepFrames(1);
  EXPECT_FLOAT_EQ(lift_->angle(), 80) << "a ship laid up and put back under it is a new one";
}

// A leaf given no sign raises like one given +1; a hinge that is gone is passed over.
TEST_F(LiftBridgeTest, ALeafWithoutASignRisesAsPlusOneAndAMissingOneIsSkipped) {
  lift_->leaves = {west_, Ref<Transform>(), east_};
  lift_->signs = {-1};
  ship_->SetPosition(Vec3(0, 0, -40));
  RunSeconds(3);
  EXPECT_NEAR(WestAngle(), -80, 1e-3f);
  EXPECT_NEAR(EastAngle(), 80, 1e-3f);
}

TEST_F(LiftBridgeTest, WithoutShipsItStaysShut) {
  lift_->ships = Ref<Transform>();
  ship_->SetPosition(Vec3(0, 0, -40));
  RunSeconds(1);
  EXPECT_FLOAT_EQ(lift_->angle(), 0);
}

}  // namespace
}  // namespace fy
