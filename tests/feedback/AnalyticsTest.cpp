/*
 * Checks the analytics events that the upgrades and area unlocks send, by reading them back from
 * the in-memory sink. The fixture creates the two upgrade managers and publishes them as the
 * static instances. A test puts levels in the store, calls a sender, and compares the status, area
 * and step of what arrived. The levels come from the store at the moment of sending, so they have
 * to be written first. Further tests cover renamed store keys, missing managers and the start of
 * the service.
 */
#include <functional>

#include "feedback/AnalyticsInitialize.h"
#include "feedback/AnalyticsManager.h"
#include "platform/analytics/Analytics.h"
#include "platform/core/World.h"
#include "platform/store/KeyValueStore.h"
#include "support/WorldTest.h"
#include "upgrades/AddRobotUpgradeManager.h"
#include "upgrades/RobotUpgradeManager.h"

namespace fy {
namespace {

class AnalyticsTest : public testing::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    Build([&](World& w) {
      addRobot = &w.CreateGameObject("AddRobotUpgradeManager").AddComponent<AddRobotUpgradeManager>();
      robotSpeed = &w.CreateGameObject("RobotUpgradeManager").AddComponent<RobotUpgradeManager>();
    });
    // Set once Build has returned, because the pointers are filled inside its callback.
    AddRobotUpgradeManager::instance = addRobot;
    RobotUpgradeManager::instance = robotSpeed;
  }
  const std::vector<AnalyticsEvent>& events() {
    // The cast is to a reference, so a world with another kind of sink throws std::bad_cast here
    // instead of giving a null.
    return dynamic_cast<MemoryAnalyticsSink&>(world().analytics().sink()).events;
  }
  AddRobotUpgradeManager* addRobot = nullptr;
  RobotUpgradeManager* robotSpeed = nullptr;
};

// The level events as the upgrades send them: the level read from the store first.
void SendRobots(World& w) { AnalyticsManager::RobotsProgressionEvent(AddRobotUpgradeManager::StoredLevel(w)); }
void SendSpeed(World& w) { AnalyticsManager::SpeedProgressionEvent(RobotUpgradeManager::StoredLevel(w)); }

struct EventCase {
  const char* name;
  // Left null by the unlock events, which need no stored level; the test checks for that, since
  // calling an empty std::function throws.
  std::function<void(KeyValueStore&)> stored;
  void (*send)(World&);
  int status;
  const char* area;
  const char* step;
};

class ProgressionEventTest : public AnalyticsTest, public ::testing::WithParamInterface<EventCase> {};

TEST_P(ProgressionEventTest, SendsOneEventWithItsStatusAndStrings) {
  const EventCase& c = GetParam();
  if (c.stored) c.stored(world().store());
  c.send(world());
  // An ASSERT, so that a missing event ends the test before events()[0] is read.
  ASSERT_EQ(events().size(), 1u);
  EXPECT_EQ(events()[0].status, c.status);
  EXPECT_EQ(events()[0].area, c.area);
  EXPECT_EQ(events()[0].step, c.step);
  EXPECT_EQ(log.errorCount(), 0);
}

// The robot event reports the stored level plus one (1 gives "Robots unlocked2"), while the speed
// event reports the stored level as it is (2 gives "Speed Level2").
INSTANTIATE_TEST_SUITE_P(
    Events, ProgressionEventTest,
    ::testing::Values(EventCase{"FirstExtraRobot", [](KeyValueStore& s) { s.SetInt("AddRobotLevel", 1); }, &SendRobots,
                                4, "RobotWorld", "Robots unlocked2"},
                      EventCase{"SpeedLevel", [](KeyValueStore& s) { s.SetInt("RobotLevel", 2); }, &SendSpeed, 5,
                                "RobotWorld", "Speed Level2"},
                      EventCase{"ShipSpeedReportsTheCarLinesLevel",
                                [](KeyValueStore& s) {
                                  // The two keys hold different levels, so the 2 in the expected
                                  // text proves which one was read; the other key would give 7.
                                  s.SetInt("RobotLevel", 2);
                                  s.SetInt("speedLevel", 7);
                                },
                                &SendSpeed, 5, "RobotWorld", "Speed Level2"},
                      EventCase{"ShipArea", nullptr, [](World&) { AnalyticsManager::ShipAreaUnlockEvent(); }, 6,
                                "ShipWorld", "ShipArea unlocked"},
                      EventCase{"PowerHouse", nullptr, [](World&) { AnalyticsManager::PowerHouseUnlockEvent(); }, 7,
                                "PowerHouse", "PowerHouse unlocked"},
                      EventCase{"PlaneFactory", nullptr, [](World&) { AnalyticsManager::PlaneFactoryUnlockEvent(); }, 8,
                                "PlaneFactory", "PlaneFactory unlocked"},
                      EventCase{"Crusher", nullptr, [](World&) { AnalyticsManager::CrusherUnlockEvent(); }, 9,
                                "Crusher", "Crusher unlocked"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AnalyticsTest, LevelsAreReadThroughTheManagersKeyNames) {
  addRobot->addRobotLevelId = "BotsBought";
  robotSpeed->robotLevelId = "BotSpeed";
  world().store().SetInt("BotsBought", 4);
  world().store().SetInt("BotSpeed", 6);
  // A decoy under the default key: reading it would give "Robots unlocked2" instead of 4 + 1 = 5.
  world().store().SetInt("AddRobotLevel", 1);
  SendRobots(world());
  SendSpeed(world());
  ASSERT_EQ(events().size(), 2u);
  EXPECT_EQ(events()[0].step, "Robots unlocked5");
  EXPECT_EQ(events()[1].step, "Speed Level6");
}

TEST_F(AnalyticsTest, WithoutTheUpgradeManagersTheEventStillGoesOut) {
  // Switched off before their first frame, so they never load or store their levels.
  addRobot->gameObject().SetActive(false);
  robotSpeed->gameObject().SetActive(false);
  Destroy(addRobot->gameObject());
  Destroy(robotSpeed->gameObject());
  StepFrames(1);
  world().store().SetInt("AddRobotLevel", 2);
  SendRobots(world());
  SendSpeed(world());
  ASSERT_EQ(events().size(), 2u);
  // The default key name still works with the manager gone: 2 + 1 = 3. No speed level was stored,
  // so that one goes out as 0, and the two sends together log two errors.
  EXPECT_EQ(events()[0].step, "Robots unlocked3");
  EXPECT_EQ(events()[1].step, "Speed Level0");
  EXPECT_EQ(log.errorCount(), 2);
}

TEST_F(AnalyticsTest, AnalyticsInitializeStartsTheServiceOnCreation) {
  ASSERT_FALSE(world().analytics().initialized());
  Make("Analytics").AddComponent<AnalyticsInitialize>();
  // No frame is stepped in between, so the service has to start while the component is being
  // added.
  EXPECT_TRUE(world().analytics().initialized());
}

}  // namespace
}  // namespace fy
