/*
 * Checks the manager of the six crusher slots: which slot is open, for sale or locked, what an
 * unlock or upgrade costs, and how saved levels change belt speeds. A test writes its save values
 * first, then calls BuildBase() for the tutorial state and coins, then Yard(), then steps a frame
 * so that the manager has applied the save. After that it calls the manager or presses a panel
 * button and compares store, coins, texts and slot objects. Button states are worked out per
 * frame, so those checks need one more step.
 */
#include <cmath>
#include <string>

#include "YardTestKit.h"
#include "logistics/CrusherSceneManager.h"
#include "logistics/LinearConveyor.h"
#include "logistics/ScrapMachine.h"
#include "logistics/TruckLoader.h"
#include "platform/analytics/Analytics.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/WorldText.h"

namespace fy::testing {
namespace {

using State = TutorialManager::TutorialState;

// The accessors look up the yard and panel on each call and dereference without a check, so use
// them only after BuildBase() and Yard().
class CrusherSceneManagerTest : public YardTest {
 protected:
  CrusherSceneManager& Manager() { return *yard.manager; }
  const UIRefs::TaskSpecificUI& Panel() { return core.uiPanel(UIRefs::kCrusherPanel); }
  Text& PanelText(int index) { return *Panel().TextAt(index); }
  Button& PanelButton(int index) { return *Panel().ButtonAt(index); }
};

TEST_F(CrusherSceneManagerTest, AFreshSaveOpensTheFirstCrusherAndOffersTheSecond) {
  BuildBase();
  Yard();
  StepFrames(1);
  EXPECT_EQ(world().store().GetInt("UnlockedCrushers"), 1);
  // The keys use crusher numbers 0, 5 and 3, so defaults must be written for locked crushers too,
  // not just for the open one.
  EXPECT_TRUE(world().store().HasKey("CrusherLevel0"));
  EXPECT_TRUE(world().store().HasKey("CrusherSpeedLevel5"));
  EXPECT_TRUE(world().store().HasKey("CrusherIncomeLevel3"));
  ASSERT_EQ(yard.slots.size(), 6u);
  // A slot shows one of three faces: root when open, buy spot when next for sale, locked marker
  // otherwise. With one crusher open, slot 1 is for sale and slots 2 to 5 are locked.
  EXPECT_TRUE(yard.slots[0].root->activeSelf());
  EXPECT_FALSE(yard.slots[0].buySpot->activeSelf());
  EXPECT_FALSE(yard.slots[0].lockedMarker->activeSelf());
  EXPECT_FALSE(yard.slots[1].root->activeSelf());
  EXPECT_TRUE(yard.slots[1].buySpot->activeSelf());
  EXPECT_FALSE(yard.slots[1].lockedMarker->activeSelf());
  for (int k = 2; k < 6; ++k) {
    EXPECT_FALSE(yard.slots[k].root->activeSelf()) << k;
    EXPECT_FALSE(yard.slots[k].buySpot->activeSelf()) << k;
    EXPECT_TRUE(yard.slots[k].lockedMarker->activeSelf()) << k;
  }
  EXPECT_EQ(yard.slots[1].priceSign->text, "15K") << "price signs use the short money text";
  EXPECT_EQ(Manager().crusherPanel.get(), core.panels[0].root.get());
  EXPECT_EQ(CrusherSceneManager::Instance(), &Manager()) << "found by the scene search though never registered";
}

TEST_F(CrusherSceneManagerTest, WithThreeOpenOnlyTheNewestKeepsItsTruckLoader) {
  // The count 3 opens indices 0 to 2, which makes index 3 the one for sale.
  world().store().SetInt("UnlockedCrushers", 3);
  BuildBase();
  Yard();
  StepFrames(1);
  for (int k = 0; k < 3; ++k) EXPECT_TRUE(yard.slots[k].root->activeSelf()) << k;
  EXPECT_FALSE(yard.slots[0].loader->gameObject().activeSelf());
  EXPECT_FALSE(yard.slots[1].loader->gameObject().activeSelf());
  EXPECT_TRUE(yard.slots[2].loader->gameObject().activeInHierarchy());
  EXPECT_TRUE(yard.slots[3].buySpot->activeSelf());
  // Three loaders were reached above but the search returns one, because it leaves out inactive
  // objects.
  EXPECT_EQ(world().FindObjectsOfType<TruckLoader>().size(), 1u);
}

struct SpeedCase {
  int level;
  float beltFactor;
};

class CrusherSpeedLevelTest : public CrusherSceneManagerTest, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(CrusherSpeedLevelTest, BeltsRunAtTheBaseSpeedTimesOnePlusLevelOverThirty) {
  world().store().SetInt("CrusherSpeedLevel0", GetParam().level);
  BuildBase();
  CrusherYardBalance balance;
  // A base speed of 2 instead of the usual 1.5 shows that the belts follow the balance. At level
  // 15 both belts run at 2 * 1.5 = 3 and the machine's factor is 3 * 1.5 = 4.5.
  balance.crusherSpeed = 2;
  Yard(balance);
  StepFrames(1);
  const float f = GetParam().beltFactor;
  EXPECT_NEAR(yard.slots[0].feedBelt->speed, 2 * f, 1e-5f);
  EXPECT_NEAR(yard.slots[0].chunkBelt->speed, 2 * f, 1e-5f);
  EXPECT_NEAR(yard.slots[0].machine->speedFactor, 3 * f, 1e-5f);
}

// Level 19 is the highest the panel can show, as "20 / 20"; 30.0f keeps 19 / 30 from becoming the
// integer 0.
INSTANTIATE_TEST_SUITE_P(Levels, CrusherSpeedLevelTest,
                         ::testing::Values(SpeedCase{0, 1.0f}, SpeedCase{15, 1.5f}, SpeedCase{19, 1 + 19 / 30.0f}),
                         [](const auto& info) { return "Level" + std::to_string(info.param.level); });

TEST_F(CrusherSceneManagerTest, AnOverflowedCrusherRestartsAtItsUpgradedBeltSpeed) {
  world().store().SetInt("CrusherSpeedLevel0", 15);
  BuildBase(State::crusherClicked);
  Yard();
  StepFrames(1);
  CrusherYardSlot& slot = yard.slots[0];
  // Fifteen blocks bring the machine to a stop, which sets its belt to 0. Removing a single one is
  // enough to restart it, at base 1.5 times the level 15 factor 1.5, so 2.25.
  Stack(*slot.pyramid, 15);
  ASSERT_TRUE(slot.machine->stopProduction);
  EXPECT_EQ(slot.feedBelt->speed, 0);
  slot.pyramid->RemoveFromStack(*slot.pyramid->PyramidStackTrash[0]);
  EXPECT_FALSE(slot.machine->stopProduction);
  EXPECT_NEAR(slot.feedBelt->speed, 1.5f * 1.5f, 1e-5f) << "speed level 15, not the machine's plain restart speed";
  EXPECT_NEAR(slot.machine->speedFactor, 4.5f, 1e-5f);
}

struct UnlockGateCase {
  const char* name;
  State state;
  bool allowed;
};

class CrusherUnlockGateTest : public CrusherSceneManagerTest, public ::testing::WithParamInterface<UnlockGateCase> {};

TEST_P(CrusherUnlockGateTest, TheNextCrusherSellsOnlyOnceTheTutorialHasReachedFactoryUpdated) {
  // 100000 coins cover the 15000 price several times, so a refusal can come only from the tutorial
  // state.
  BuildBase(State::tutorialEnd, 100000);
  Yard();
  StepFrames(1);
  // After the manager's first step, so that the state is not collapsed by "TutorialShown".
  world().store().DeleteKey("TutorialShown");
  tutorial->tutorialState = GetParam().state;
  Manager().UnlockCrusher();
  EXPECT_EQ(Manager().unlockedCrushers, GetParam().allowed ? 2 : 1);
  EXPECT_EQ(Coins(), GetParam().allowed ? 100000 - 15000 : 100000);
  // A refusal by the tutorial shows the same cash text as a lack of coins.
  EXPECT_EQ(core.notEnoughCashTxt->gameObject().activeSelf(), !GetParam().allowed);
}

INSTANTIATE_TEST_SUITE_P(States, CrusherUnlockGateTest,
                         ::testing::Values(UnlockGateCase{"Start", State::start, false},
                                           UnlockGateCase{"TruckFollow", State::truckFollow, false},
                                           UnlockGateCase{"ClickFactory", State::clickFactory, false},
                                           UnlockGateCase{"FactoryUpdated", State::factoryUpdated, true},
                                           UnlockGateCase{"TutorialEnd", State::tutorialEnd, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CrusherSceneManagerTest, CrushersUnlockInOrderAndTheYardRefreshesASecondLater) {
  BuildBase(State::tutorialEnd, 100000);
  Yard();
  StepFrames(1);
  Manager().UnlockCrusher();
  EXPECT_EQ(world().store().GetInt("UnlockedCrushers"), 2);
  EXPECT_EQ(Coins(), 85000);
  // The cast is unchecked and holds only while the test world's sink really is a
  // MemoryAnalyticsSink.
  auto& sink = static_cast<MemoryAnalyticsSink&>(world().analytics().sink());
  ASSERT_EQ(sink.events.size(), 1u);
  EXPECT_EQ(sink.events[0].area, "Crusher");
  EXPECT_FALSE(yard.slots[1].root->activeSelf()) << "the yard changes only at the refresh";
  RunSeconds(1.05);
  EXPECT_TRUE(yard.slots[1].root->activeSelf());
  EXPECT_FALSE(yard.slots[1].buySpot->activeSelf());
  EXPECT_TRUE(yard.slots[2].buySpot->activeSelf());
  EXPECT_FALSE(yard.slots[2].lockedMarker->activeSelf());
  EXPECT_FALSE(yard.slots[0].loader->gameObject().activeSelf()) << "the older loader is switched off";
  EXPECT_TRUE(yard.slots[1].loader->gameObject().activeInHierarchy());

  // The third crusher costs 60000: the next tap with 85000 buys it, then the money runs out.
  Manager().UnlockCrusher();
  EXPECT_EQ(Manager().unlockedCrushers, 3);
  EXPECT_EQ(Coins(), 25000);
  Manager().UnlockCrusher();
  EXPECT_EQ(Manager().unlockedCrushers, 3);
  EXPECT_TRUE(core.notEnoughCashTxt->gameObject().activeSelf());
}

TEST_F(CrusherSceneManagerTest, TappingTheBuySpotAfterTheLastCrusherSellsNothing) {
  // Five are open, so one purchase reaches the limit of six and the following tap must find
  // nothing left to sell.
  world().store().SetInt("UnlockedCrushers", 5);
  BuildBase(State::tutorialEnd, 5000000);
  Yard();
  StepFrames(1);
  Manager().UnlockCrusher();
  ASSERT_EQ(Manager().unlockedCrushers, 6);
  const int coins = Coins();
  Manager().UnlockCrusher();  // the buy spot is still shown until the refresh
  EXPECT_EQ(Manager().unlockedCrushers, 6);
  EXPECT_EQ(Coins(), coins);
}

TEST_F(CrusherSceneManagerTest, TheTopCrusherLevelReadsFourOfFourAndItsButtonStaysOff) {
  // Levels are saved from 0 but displayed from 1, so a saved 3 reads as 4 / 4 and selects
  // levelModels[3].
  world().store().SetInt("CrusherLevel0", 3);
  BuildBase(State::tutorialEnd, 10000000);
  Yard();
  StepFrames(1);
  Manager().OpenCrusherPanel(0);
  EXPECT_TRUE(core.panels[0].root->activeSelf());
  EXPECT_EQ(PanelText(UIRefs::TaskSpecificUI::kLevelButtonLevelText).text, "Lvl : 4 / 4");
  StepFrames(1);
  EXPECT_FALSE(PanelButton(UIRefs::TaskSpecificUI::kLevelButton).interactable);
  ASSERT_NE(PanelButton(UIRefs::TaskSpecificUI::kLevelButton).refusedWhy, nullptr);
  EXPECT_STREQ(PanelButton(UIRefs::TaskSpecificUI::kLevelButton).refusedWhy, "at the top level")
      << "the press is refused for the level, not for the coins";
  EXPECT_TRUE(PanelButton(UIRefs::TaskSpecificUI::kSpeedButton).interactable);
  EXPECT_TRUE(yard.slots[0].levelModels[3]->activeSelf());
  EXPECT_FALSE(yard.slots[0].levelModels[0]->activeSelf());
  const int coins = Coins();
  // Calling the handler directly skips the disabled button, so the manager itself must refuse.
  Manager().CrusherUpgradeButton();
  EXPECT_EQ(Coins(), coins) << "an upgrade at the top level changes nothing";
  EXPECT_EQ(world().store().GetInt("CrusherLevel0"), 3);
}

TEST_F(CrusherSceneManagerTest, ASpeedLevelChargesThePriceThePanelShowedAndOnlyOncePerBalance) {
  // 300 coins pay for the first price of 250 but leave 50, too little for the next one of 400.
  BuildBase(State::tutorialEnd, 300);
  Yard();
  StepFrames(1);
  Manager().OpenCrusherPanel(0);
  EXPECT_EQ(PanelText(UIRefs::TaskSpecificUI::kSpeedButtonPriceText).text, "250");
  EXPECT_EQ(PanelText(UIRefs::TaskSpecificUI::kSpeedButtonLevelText).text, "Lvl : 1 / 20");
  StepFrames(1);
  ASSERT_TRUE(PanelButton(UIRefs::TaskSpecificUI::kSpeedButton).interactable);
  // Two presses inside one frame, before the button is checked again.
  ASSERT_TRUE(PressButton("Canvas/CrusherPanel/SpeedButton"));
  // PressButton returns true here although no second level is bought: the button takes the press,
  // and the handler has to compare the remaining 50 coins with the new price itself.
  ASSERT_TRUE(PressButton("Canvas/CrusherPanel/SpeedButton")) << "still pressable within the frame";
  EXPECT_EQ(world().store().GetInt("CrusherSpeedLevel0"), 1);
  EXPECT_EQ(Coins(), 50) << "price entry 1, once";
  EXPECT_EQ(PanelText(UIRefs::TaskSpecificUI::kSpeedButtonLevelText).text, "Lvl : 2 / 20");
  EXPECT_EQ(PanelText(UIRefs::TaskSpecificUI::kSpeedButtonPriceText).text, "400");
  // Saved level 1 gives 1.5 * (1 + 1 / 30) = 1.55; the belt changes at once, without a frame step.
  EXPECT_NEAR(yard.slots[0].feedBelt->speed, 1.5f * (1 + 1 / 30.0f), 1e-5f);
  EXPECT_EQ(tutorial->tutorialState, State::tutorialEnd) << "with the tutorial done the step collapses back";
  StepFrames(1);
  EXPECT_FALSE(PanelButton(UIRefs::TaskSpecificUI::kSpeedButton).interactable);
}

/// Which of the panel's two upgrades a coin-edge case looks at: its button and price text.
struct PriceEdgeCase {
  const char* name;
  int button;
  int priceText;
};

class CrusherPriceEdgeTest : public CrusherSceneManagerTest, public ::testing::WithParamInterface<PriceEdgeCase> {};

TEST_P(CrusherPriceEdgeTest, TheButtonWakesOnTheFrameTheCoinsReachItsPrice) {
  BuildBase(State::tutorialEnd, 0);
  Yard();
  StepFrames(1);
  Manager().OpenCrusherPanel(0);
  // Reading the price from the panel keeps the test valid when the balance changes. stoi takes
  // leading digits only: a short form such as "15K" would come back as 15, so the panel has to
  // show full numbers.
  const int price = std::stoi(PanelText(GetParam().priceText).text);
  ASSERT_GT(price, 1);
  // The balance starts at 0, so with the speed price of 250 this makes it 249.
  CoinsManager::instance->IncreaseCoins(price - 1);
  StepFrames(1);
  EXPECT_FALSE(PanelButton(GetParam().button).interactable) << "one coin short of " << price;
  CoinsManager::instance->IncreaseCoins(1);
  StepFrames(1);
  EXPECT_TRUE(PanelButton(GetParam().button).interactable) << "exactly " << price;
}

INSTANTIATE_TEST_SUITE_P(Upgrades, CrusherPriceEdgeTest,
                         ::testing::Values(PriceEdgeCase{"Level", UIRefs::TaskSpecificUI::kLevelButton,
                                                         UIRefs::TaskSpecificUI::kLevelButtonPriceText},
                                           PriceEdgeCase{"Speed", UIRefs::TaskSpecificUI::kSpeedButton,
                                                         UIRefs::TaskSpecificUI::kSpeedButtonPriceText}),
                         [](const auto& info) { return std::string(info.param.name); });

/// The crusher level a purchase starts from (the top is 3 of 0..3).
class CrusherLevelPriceTest : public CrusherSceneManagerTest, public ::testing::WithParamInterface<int> {};

TEST_P(CrusherLevelPriceTest, ALevelChargesThePriceOfTheLevelBoughtAsThePanelShowed) {
  const int from = GetParam();
  world().store().SetInt("CrusherLevel0", from);
  BuildBase(State::tutorialEnd, 100000);
  Yard();
  StepFrames(1);
  Manager().OpenCrusherPanel(0);
  // Prices are indexed by the level being bought: from level 2 the test expects entry 3. at()
  // throws when the table is too short, and the cast to int keeps decimals out of the expected
  // text.
  const int price = static_cast<int>(Manager().crusherUpgradePrices.at(static_cast<size_t>(from + 1)));
  EXPECT_EQ(PanelText(UIRefs::TaskSpecificUI::kLevelButtonPriceText).text, std::to_string(price));
  StepFrames(1);
  ASSERT_TRUE(PressButton("Canvas/CrusherPanel/LevelButton"));
  EXPECT_EQ(world().store().GetInt("CrusherLevel0"), from + 1);
  EXPECT_EQ(Coins(), 100000 - price);
  // Plus 2 is one for the level just bought and one for the display counting from 1, so a start at
  // 2 ends at "Lvl : 4 / 4".
  EXPECT_EQ(PanelText(UIRefs::TaskSpecificUI::kLevelButtonLevelText).text,
            "Lvl : " + std::to_string(from + 2) + " / 4");
}

// These are the levels that still have a next one; level 3 is the top and has its own test.
INSTANTIATE_TEST_SUITE_P(Levels, CrusherLevelPriceTest, ::testing::Values(0, 1, 2),
                         [](const auto& info) { return "From" + std::to_string(info.param); });

TEST_F(CrusherSceneManagerTest, TheFirstUpgradePressMovesTheTutorialToCrusherUpdated) {
  BuildBase(State::crusherClicked, 1000);
  Yard();
  StepFrames(1);
  Manager().CrusherUpgradeButton();
  EXPECT_EQ(tutorial->tutorialState, State::crusherUpdated);
  // Put back by hand, so that a second report would show. The second press uses the other upgrade,
  // which proves that both share the one-time report.
  tutorial->tutorialState = State::crusherClicked;
  Manager().CrusherSpeedUpgradeButton();
  EXPECT_EQ(tutorial->tutorialState, State::crusherClicked) << "only the first press is reported";
}

}  // namespace
}  // namespace fy::testing
