/*
 * Checks how the tutorial moves from step to step: which hints, camera target, panels, trucks and
 * stored flag go with each step, and how it ends. Tests reach a step either through input, by
 * tapping buildings and closing panels, or through Advance, which writes the step directly. Timing
 * carries much of the meaning: several tests first run 2.1 seconds to get past the two-second wait
 * for hint 0, and delays are checked just before and just after they run out. The last test builds
 * the game twice on one save file to see what survives a quit.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "interaction/InteractionScene.h"
#include "support/TempDir.h"

namespace fy {
namespace {

using testing::InteractionScene;
using State = TutorialManager::TutorialState;

// Leaves BuildScene to each test, because some need other arguments, such as a completed tutorial
// or 5000 coins.
class TutorialStateTest : public InteractionScene {};

TEST_F(TutorialStateTest, FreshInstallReleasesSixBlocksAtOnceAndShowsHintZeroAfterTwoSeconds) {
  BuildScene();
  EXPECT_EQ(TutorialManager::instance.get(), tutorial.manager.get());
  EXPECT_EQ(state(), State::start);
  EXPECT_FALSE(rig.swipe->enabled()) << "the follower has the camera during the tutorial";
  EXPECT_TRUE(rig.follower->enabled());
  RunSeconds(0.4);
  EXPECT_EQ(pyramid->currentStackVal, 6) << "six blocks, all from one press, at once";
  EXPECT_EQ(HintsShown(), "");
  RunSeconds(1.5);
  EXPECT_EQ(HintsShown(), "") << "1.9 s";
  // The clock reaches 0.4 + 1.5 + 0.2 = 2.1 s, so the two-second mark lies between this check and
  // the one before.
  RunSeconds(0.2);
  EXPECT_EQ(HintsShown(), "0");
  EXPECT_FALSE(truckFollower->enabled()) << "the trucks wait for the tutorial";
  EXPECT_FALSE(world().store().HasKey("TutorialShown"));
}

// Hints are written as single digits separated by spaces. hintsAfter is compared as a whole
// string, so it must match the order and spacing of HintsShown.
struct StepCase {
  const char* name;
  State state;
  std::string hintsBefore;  // shown before the step runs
  double wait;              // seconds after GetTutorial
  std::string hintsAfter;
};

class TutorialStepTest : public InteractionScene, public ::testing::WithParamInterface<StepCase> {
 protected:
  void SetUp() override {
    InteractionScene::SetUp();
    BuildScene();
    // Lets hint 0's delayed showing happen first, then clears the hints, so it can't appear in the
    // middle of a case.
    RunSeconds(2.1);
    for (auto& h : tutorial.hints) h->SetActive(false);
  }
};

TEST_P(TutorialStepTest, ShowsAndHidesItsHints) {
  const StepCase& c = GetParam();
  // Each character is one hint index: '4' - '0' gives 4. An index of two digits would be read as
  // two hints.
  for (char ch : c.hintsBefore)
    if (ch != ' ') tutorial.hints[static_cast<size_t>(ch - '0')]->SetActive(true);
  Advance(c.state);
  RunSeconds(c.wait);
  EXPECT_EQ(HintsShown(), c.hintsAfter);
}

// TruckFollow starts with 1 2 3 4 and leaves 3, so 1, 2 and 4 were hidden. The two TruckReached
// rows stand on either side of a 2.5 s delay: at 2.4 nothing has changed, by 2.6 hint 2 has given
// way to 4.
INSTANTIATE_TEST_SUITE_P(
    Steps, TutorialStepTest,
    ::testing::Values(StepCase{"CrusherClicked", State::crusherClicked, "0 2 3 4 5", 0, "1"},
                      StepCase{"CrusherUpdated", State::crusherUpdated, "0 1 4 5", 0, "2 3"},
                      StepCase{"CrusherClosedDoesNothing", State::crusherClosed, "0 1 2", 0, "0 1 2"},
                      StepCase{"TruckFollow", State::truckFollow, "1 2 3 4", 0, "3"},
                      StepCase{"TruckReachedBeforeItsDelay", State::truckReached, "2 3", 2.4, "2 3"},
                      StepCase{"TruckReachedAfterItsDelay", State::truckReached, "2 3", 2.6, "3 4"},
                      StepCase{"ClickFactoryKeepsOnlyThreeAndFive", State::clickFactory, "3 4", 0, "3"},
                      StepCase{"FactoryUpdatedAfterItsDelay", State::factoryUpdated, "3 4", 0.2, "3 5"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TutorialStateTest, CameraMarkersFollowTheSteps) {
  BuildScene();
  RunSeconds(1);
  // Kept as a plain pointer because the follower's target is replaced later, and the test still
  // has to compare against the first one.
  Transform* startMarker = rig.follower->target.get();
  ASSERT_EQ(startMarker, rig.startMarker.get());
  const float markerHeight = startMarker->position().y;

  Advance(State::crusherClicked);
  EXPECT_EQ(startMarker->position(), Vec3(0, markerHeight, -6)) << "moved to the crusher view, height kept";
  RunSeconds(3);
  EXPECT_NEAR(glm::length(rig.rig->transform().position() - Vec3(0, 47.5f, -6)), 0, 1e-2f);

  Advance(State::truckReached);
  RunSeconds(2.4);
  EXPECT_EQ(rig.follower->target.get(), startMarker) << "the new target waits 2.5 s";
  RunSeconds(0.2);
  EXPECT_EQ(rig.follower->target.get(), &tutorial.targets[2]->transform());

  Advance(State::clickFactory);
  Transform& factoryMarker = tutorial.targets[1]->transform();
  EXPECT_FLOAT_EQ(factoryMarker.position().y, 47.5f);
  EXPECT_EQ(rig.follower->target.get(), &factoryMarker);
  // With startRotation off the rig must land exactly on the marker, hence the equality check
  // below, where the crusher view was allowed 0.01.
  EXPECT_FALSE(rig.follower->startRotation);
  RunSeconds(4);
  EXPECT_EQ(rig.rig->transform().position(), factoryMarker.position()) << "plain mode ends exactly on the marker";
}

TEST_F(TutorialStateTest, FactoryUpdatedEndsTheTutorialAfterATenthOfASecond) {
  BuildScene();
  RunSeconds(0.5);
  Advance(State::factoryUpdated);
  EXPECT_EQ(state(), State::factoryUpdated);
  EXPECT_FALSE(world().store().HasKey("TutorialShown"));
  // The end comes 0.1 s after the step is written: the checks above see it still pending, and 0.15
  // s is past it.
  RunSeconds(0.15);
  EXPECT_EQ(state(), State::tutorialEnd);
  EXPECT_EQ(world().store().GetInt("TutorialShown"), 1);
  EXPECT_TRUE(rig.swipe->enabled());
  EXPECT_FALSE(rig.follower->enabled());
  const Vec3 here = rig.rig->transform().position();
  RunSeconds(1);
  EXPECT_EQ(rig.rig->transform().position(), here) << "the follower lets go; the swipe holds still";
}

TEST_F(TutorialStateTest, OnceCompletedEveryStepWriteCollapsesToTheEnd) {
  BuildScene(/*completed=*/true);
  StepFrames(1);
  EXPECT_EQ(state(), State::tutorialEnd);
  EXPECT_TRUE(rig.swipe->enabled());
  EXPECT_FALSE(rig.follower->enabled());
  TapOn(*taps.crusher);
  EXPECT_TRUE(PanelShown(0));
  EXPECT_EQ(state(), State::tutorialEnd) << "crusherClicked was written and collapsed at once";
  // Longer than the two-second wait for hint 0, so a hint that was merely late would show up here.
  RunSeconds(3);
  EXPECT_EQ(HintsShown(), "");
  EXPECT_EQ(pyramid->currentStackVal, 0);
}

TEST_F(TutorialStateTest, CrusherTapsAreIgnoredWhileTheTruckIsFollowed) {
  BuildScene();
  RunSeconds(2.1);
  TapOn(*taps.crusher);
  EXPECT_EQ(state(), State::crusherClicked);
  ASSERT_TRUE(Close(0));
  EXPECT_EQ(state(), State::truckFollow);
  EXPECT_TRUE(truckFollower->enabled()) << "the first close starts the trucks: the pyramid holds the first blocks";
  EXPECT_EQ(rig.follower->target.get(), &truck->transform());
  // TapOn also checks that the ray reaches the crusher, so a hidden panel here means the tap was
  // turned down, not that it missed.
  TapOn(*taps.crusher);
  EXPECT_FALSE(PanelShown(0));
  EXPECT_EQ(state(), State::truckFollow);
}

TEST_F(TutorialStateTest, InTheFactoryStepTheNextCloseEndsTheTutorial) {
  BuildScene();
  RunSeconds(2.1);
  TapOn(*taps.crusher);
  ASSERT_TRUE(Close(0));  // the first close: truckFollow
  Advance(State::truckReached);
  // Covers the 2.5 s before the camera gets its new target and leaves time for the move, as TapOn
  // needs the factory on screen.
  RunSeconds(4);
  TapOn(*taps.factory);
  EXPECT_EQ(state(), State::clickFactory);
  EXPECT_TRUE(PanelShown(1));
  RunSeconds(1.1);
  ASSERT_TRUE(Close(1));
  EXPECT_EQ(state(), State::factoryUpdated);
  RunSeconds(0.2);
  EXPECT_EQ(state(), State::tutorialEnd);
  EXPECT_TRUE(world().store().HasKey("TutorialShown"));
  // Once per scene: a later close with a stale clickFactory write changes nothing.
  manager().tutorialState = State::clickFactory;
  // Had this close acted like the first one, the step would have become factoryUpdated again.
  hub.main->ClosePanels();
  EXPECT_EQ(state(), State::clickFactory);
}

// The counterpart of the test above: the same kind of close in two earlier steps must neither
// change the step nor store the flag.
TEST_F(TutorialStateTest, PanelsClosedBeforeTheFactoryStepLeaveTheTutorialWhereItIs) {
  BuildScene();
  RunSeconds(2.1);
  TapOn(*taps.crusher);
  ASSERT_TRUE(Close(0));    // the first close: truckFollow
  hub.main->ClosePanels();  // what every other panel's close does
  EXPECT_EQ(state(), State::truckFollow);
  Advance(State::truckReached);
  hub.main->ClosePanels();
  EXPECT_EQ(state(), State::truckReached) << "only a close in the factory step ends the tutorial";
  EXPECT_FALSE(world().store().HasKey("TutorialShown"));
}

TEST_F(TutorialStateTest, QuittingMidTutorialStartsItAgainButKeepsWhatWasBought) {
  const testing::TempDir dir;
  const std::string path = dir.File("save.db");
  WorldOptions first;
  first.savePath = path;
  MakeWorld(std::move(first));
  // 5000 coins cover the level upgrade bought below, which is priced at 100.
  BuildScene(false, 5000);
  RunSeconds(2.1);
  TapOn(*taps.crusher);
  ASSERT_TRUE(core.panels[0].ui.allButtons[0]->Press()) << "crusher level upgrade";
  EXPECT_EQ(state(), State::crusherUpdated);
  ASSERT_TRUE(Close(0));
  EXPECT_EQ(state(), State::truckFollow);
  // Writes the store out before a second world opens the same file; the checks after the restart
  // depend on it.
  world().store().Flush();

  WorldOptions again;
  again.savePath = path;
  MakeWorld(std::move(again));
  // The default arguments preset neither the flag nor coins, so what the checks below find comes
  // from the save and a fresh start.
  BuildScene();
  StepFrames(1);
  EXPECT_EQ(state(), State::start);
  // BuildScene makes new yard records and sets no level on them; the level is the one bought in
  // the first run.
  EXPECT_EQ(yard->allCrushers[0].crusherLevel, 1);
  RunSeconds(0.4);
  EXPECT_EQ(pyramid->currentStackVal, 6);
  // Puts a world without this savePath in place before dir goes out of scope, so the fixture isn't
  // left with a world saving into that directory.
  MakeWorld();
}

}  // namespace
}  // namespace fy
