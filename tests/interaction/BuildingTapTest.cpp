/*
 * Checks what a tap on a building does: which panel opens, where the camera rig flies, and whether
 * swiping and zooming stay free. BuildingTapTest plays in a scene with the tutorial completed,
 * while TutorialGateTest forces the tutorial into a given step and checks what that step lets
 * through. Taps go in as screen input at the building's place on screen, so they take the same
 * path as a player's. An open panel holds the camera and blocks further taps until its close
 * button is pressed, so tests that tap twice have to close in between.
 */
#include <gtest/gtest.h>

#include "core/InGameUIManager.h"
#include "interaction/InteractionScene.h"
#include "platform/ui/Text.h"

namespace fy {
namespace {

using testing::InteractionScene;
using Type = ClickDetection::ObjectType;
using State = TutorialManager::TutorialState;

/// Taps in a later run of the game (the tutorial completed), unless a test says otherwise.
class BuildingTapTest : public InteractionScene {
 protected:
  void SetUp() override {
    InteractionScene::SetUp();
    BuildScene(/*completed=*/true);
    StepFrames(2);
  }
  // The switch has no default, so a compiler can warn when a kind is added without its tap target;
  // the null is for values outside the enum.
  ClickDetection* TapOf(Type type) {
    switch (type) {
      case Type::Crusher: return taps.crusher;
      case Type::Factory: return taps.factory;
      case Type::Truck: return taps.truck;
      case Type::Powerhouse: return taps.powerhouse;
      case Type::CrusherUnlock: return taps.buySpot;
      case Type::ShipBuilder: return taps.ship;
      case Type::PlaneBuilder: return taps.plane;
    }
    return nullptr;
  }
};

TEST_F(BuildingTapTest, ALaterRunStartsWithTheCameraFree) {
  EXPECT_EQ(state(), State::tutorialEnd);
  EXPECT_TRUE(rig.swipe->enabled());
  EXPECT_FALSE(rig.follower->enabled());
  EXPECT_EQ(Time::targetFrameRate(), 60);
  EXPECT_EQ(pyramid->currentStackVal, 0) << "no free blocks after the tutorial";
}

struct HoldCase {
  double seconds;
  bool opens;
};

class BuildingTapWindowTest : public BuildingTapTest, public ::testing::WithParamInterface<HoldCase> {};

// 0.4 s still opens the powerhouse panel and 0.6 s no longer does. The camera controls are the
// mirror of the panel: locked when it opens, untouched when the hold was too long to be a tap.
TEST_P(BuildingTapWindowTest, OnlyAReleaseWithinHalfASecondCounts) {
  Hold(ScreenPointOf(*taps.powerhouse), GetParam().seconds);
  EXPECT_EQ(PanelShown(2), GetParam().opens);
  EXPECT_EQ(rig.swipe->canMove, !GetParam().opens);
  EXPECT_EQ(rig.zoom->enabled(), !GetParam().opens);
}

INSTANTIATE_TEST_SUITE_P(Holds, BuildingTapWindowTest,
                         ::testing::Values(HoldCase{0.0, true}, HoldCase{0.4, true}, HoldCase{0.6, false},
                                           HoldCase{2.0, false}));

struct KindCase {
  Type type;
  int panel;         // InGameUIManager index, -1: none
  int view;          // SwipeMovement::positions index, -1: none
  const char* line;  // debug line written, or ""
};

class BuildingTapKindTest : public BuildingTapTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(BuildingTapKindTest, EachKindOpensItsPanelAndFliesToItsViewingPoint) {
  const KindCase& c = GetParam();
  // Taken before the tap, because the flight keeps the rig's height and the expected end point
  // needs the old y.
  const Vec3 start = rig.rig->transform().position();
  TapOn(*TapOf(c.type));
  // Long enough for the flight to end; earlier the rig would still be on its way.
  RunSeconds(1.1);
  for (int k = 0; k < 5; ++k) EXPECT_EQ(PanelShown(k), k == c.panel) << "panel " << k;
  const Vec3 at = rig.rig->transform().position();
  // The crusher has no entry in `positions`, so its table row says -1; its viewing point comes
  // from the separate crusher list instead.
  if (c.type == Type::Crusher) {
    const Vec3 view = rig.crusherCampositions[0]->position();
    EXPECT_NEAR(glm::length(at - Vec3(view.x, start.y, view.z)), 0, 1e-3f);
  } else if (c.view >= 0) {
    const Vec3 view = rig.positions[static_cast<size_t>(c.view)]->position();
    EXPECT_NEAR(glm::length(at - Vec3(view.x, start.y, view.z)), 0, 1e-3f);
  } else {
    // Trucks and buy spots open no panel and start no flight, so the rig must not have moved at
    // all.
    EXPECT_EQ(at, start);
  }
  const bool opened = c.panel >= 0;
  EXPECT_EQ(rig.swipe->canMove, !opened);
  EXPECT_EQ(rig.zoom->enabled(), !opened);
  if (*c.line) {
    EXPECT_EQ(log.Count(c.line), 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, BuildingTapKindTest,
                         ::testing::Values(KindCase{Type::Crusher, 0, -1, ""}, KindCase{Type::Factory, 1, 1, ""},
                                           KindCase{Type::Powerhouse, 2, 2, ""},
                                           KindCase{Type::ShipBuilder, 3, 3, "clicked"},
                                           KindCase{Type::PlaneBuilder, 4, 4, "clicked"},
                                           KindCase{Type::Truck, -1, -1, ""},
                                           KindCase{Type::CrusherUnlock, -1, -1, "Here"}));

TEST_F(BuildingTapTest, TapsAreIgnoredWhileAPanelIsOpenAndCountAgainAfterTheClose) {
  TapOn(*taps.powerhouse);
  RunSeconds(1.1);
  ASSERT_TRUE(PanelShown(2));
  // Both buildings would open a panel of their own if the open one did not block them.
  TapOn(*taps.ship);
  TapOn(*taps.crusher);
  RunSeconds(1.1);
  EXPECT_FALSE(PanelShown(3));
  EXPECT_FALSE(PanelShown(0));
  const Vec3 powerhouseView = rig.positions[2]->position();
  EXPECT_NEAR(rig.rig->transform().position().z, powerhouseView.z, 1e-3f) << "no second flight";

  ASSERT_TRUE(Close(2));
  EXPECT_FALSE(PanelShown(2));
  EXPECT_TRUE(rig.swipe->canMove);
  EXPECT_TRUE(rig.zoom->enabled());
  TapOn(*taps.ship);
  EXPECT_TRUE(PanelShown(3));
}

TEST_F(BuildingTapTest, EveryCloseButtonHidesItsPanelAndFreesTheCamera) {
  for (int k = 0; k < 5; ++k) {
    // Opens the panel and locks the camera by hand, so the close button is checked apart from the
    // tap that normally does both.
    InGameUIManager::Instance()->upgradePanels[static_cast<size_t>(k)]->SetActive(true);
    rig.swipe->canMove = false;
    rig.zoom->SetEnabled(false);
    ASSERT_TRUE(Close(k));
    EXPECT_FALSE(PanelShown(k)) << "panel " << k;
    EXPECT_TRUE(rig.swipe->canMove);
    EXPECT_TRUE(rig.zoom->enabled());
  }
}

TEST_F(BuildingTapTest, BuySpotTapTriesTheUnlockWhichChecksPriceItself) {
  TapOn(*taps.buySpot);
  // Still the one crusher: the tap itself goes through, and the unlock then refuses for lack of
  // coins.
  EXPECT_EQ(yard->unlockedCrushers, 1);
  EXPECT_TRUE(core.notEnoughCashTxt->gameObject().activeSelf()) << "1000 coins needed, none held";
  EXPECT_TRUE(rig.swipe->canMove) << "a buy spot opens no panel";
}

TEST_F(BuildingTapTest, SwipeAfterTheTutorialMovesTheRigWithinBounds) {
  const Vec2 from(540, 600);
  world().input().ScheduleSwipe(world().time().realTime + 1e-6, from, from + Vec2(-3000, 0), 20);
  RunSeconds(3);
  // The swipe is far longer than the rig can follow, so x stops at the bound of 75.
  EXPECT_NEAR(rig.rig->transform().position().x, 75, 1e-3f);
  EXPECT_FALSE(AnyPanelShown()) << "a swipe that starts on the ground is no tap";
}

/// Taps during a first run, at a chosen tutorial step.
class TutorialGateTest : public InteractionScene, public ::testing::WithParamInterface<State> {
 protected:
  void SetUp() override {
    InteractionScene::SetUp();
    // 5000 coins cover the 1000 a crusher costs, so an unlock refused in these tests is down to
    // the tutorial step and not to the price.
    BuildScene(/*completed=*/false, /*startingCoins=*/5000);
    RunSeconds(2.5);  // the first blocks are stacked and hint 0 is up
    // Sets the step directly without playing the ones before it, so the checks below concern the
    // gates alone.
    manager().tutorialState = GetParam();
  }
};

TEST_P(TutorialGateTest, CrusherTapsWaitOnlyWhileTheTruckIsFollowed) {
  TapOn(*taps.crusher);
  EXPECT_EQ(PanelShown(0), GetParam() != State::truckFollow);
}

TEST_P(TutorialGateTest, FactoryTapsWaitForTheFirstDelivery) {
  TapOn(*taps.factory);
  // Being past the delivery is not enough: in clickFactory and factoryUpdated the tap is refused
  // as well.
  EXPECT_EQ(PanelShown(1), GetParam() == State::truckReached || GetParam() == State::tutorialEnd);
}

TEST_P(TutorialGateTest, CrusherUnlockWaitsForTheFactoryStep) {
  TapOn(*taps.buySpot);
  const bool allowed = GetParam() == State::factoryUpdated || GetParam() == State::tutorialEnd;
  EXPECT_EQ(yard->unlockedCrushers, allowed ? 2 : 1);
  // The same message appears when the tutorial refuses, even though there are coins enough.
  EXPECT_EQ(core.notEnoughCashTxt->gameObject().activeSelf(), !allowed);
}

TEST_P(TutorialGateTest, TrucksStartOnlyWhenTheTutorialLetsThem) {
  // With no blocks stacked, a truck that stays put would prove nothing about the tutorial step.
  ASSERT_GT(pyramid->currentStackVal, 0);
  pyramid->EnableTrucks();
  EXPECT_EQ(truckFollower->enabled(), GetParam() == State::truckFollow || GetParam() == State::tutorialEnd);
}

// Nine steps run through the four tests above, 36 cases in all. A new tutorial step has to be
// added here to be covered.
INSTANTIATE_TEST_SUITE_P(States, TutorialGateTest,
                         ::testing::Values(State::start, State::crusherClicked, State::crusherUpdated,
                                           State::crusherClosed, State::truckFollow, State::truckReached,
                                           State::clickFactory, State::factoryUpdated, State::tutorialEnd));

}  // namespace
}  // namespace fy
