/*
 * Checks the wallet: how it earns, spends and buys multiplier levels, and how the result reaches
 * the store, the counter and the multiplier button on each panel. A test seeds the store if it
 * needs to, builds the core scene so that the wallet reads those values, then calls the wallet or
 * presses a button. The balance, the stored keys and the level labels change within the call, but
 * whether a button can be pressed, and its tint, follow on the next frame, so tests step a frame
 * before they look at those. The table tests run the same checks over many balances and over every
 * panel.
 */
#include <climits>

#include "core/CoinsManager.h"
#include "core/CoreSceneTest.h"
#include "core/GameManager.h"
#include "core/MoneyManager.h"
#include "platform/core/RecordSink.h"
#include "platform/core/World.h"
#include "platform/store/KeyValueStore.h"
#include "platform/tween/AttentionPulse.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace fy {
namespace {

using Panel = UIRefs::TaskSpecificUI;

class CoinsManagerTest : public testing::CoreSceneTest {
 protected:
  /// A wallet whose store already holds a balance and a multiplier level.
  void BuildWith(int coins, int level, CoreFixtureOptions options = {}) {
    // Both keys are written before BuildCore, since the wallet takes its balance and level from
    // the store when it starts.
    world().store().SetInt("Coin", coins);
    world().store().SetInt("CoinLevel", level);
    BuildCore(options);
  }
  CoinsManager& wallet() { return *scene.coinsManager; }
  KeyValueStore& store() { return world().store(); }
  std::string counter() { return scene.coinsText->text; }

  /// The multiplier button of every panel that UIRefs lists.
  std::vector<Button*> multiplierButtons() {
    std::vector<Button*> out;
    for (const Panel& p : scene.uiRefs->taskSpecificUIs) out.push_back(p.ButtonAt(Panel::kCoinButton));
    return out;
  }
  // The argument true includes images on inactive objects. The button's own image comes first, so
  // index 1 is the first child image.
  static std::vector<Image*> ImagesOf(Button& b) { return b.gameObject().GetComponentsInChildren<Image>(true); }
};

// The fallback -1 is neither expected value, so these checks fail if the wallet only assumes its
// defaults without storing them.
TEST_F(CoinsManagerTest, FirstRunStoresDefaultsAndLabelsEveryPanel) {
  BuildCore();
  EXPECT_TRUE(store().HasKey("Coin"));
  EXPECT_EQ(store().GetInt("Coin", -1), 0);
  EXPECT_EQ(store().GetInt("CoinLevel", -1), 1);
  EXPECT_EQ(counter(), "0$");
  ASSERT_EQ(scene.uiRefs->taskSpecificUIs.size(), 5u);
  for (const Panel& p : scene.uiRefs->taskSpecificUIs) {
    EXPECT_EQ(p.TextAt(Panel::kCoinButtonLevelText)->text, "Lvl: 1 / 3") << p.taskName;
    EXPECT_EQ(p.TextAt(Panel::kCoinButtonPriceText)->text, "25000$") << p.taskName << ": no money shortening";
    EXPECT_EQ(p.TextAt(Panel::kLevelButtonLevelText)->text, "") << "other upgrades' texts are left alone";
  }
}

TEST_F(CoinsManagerTest, TheStoredBalanceWinsOverTheAuthoredOne) {
  store().SetInt("Coin", 777);
  CoreFixtureOptions o;
  o.startingCoins = 5;
  BuildCore(o);
  EXPECT_EQ(wallet().coins, 777);
  EXPECT_EQ(counter(), "777$");
}

struct CounterCase {
  int balance;
  const char* text;
};

// Nothing is stored under "Coin" here, so the authored starting balance becomes the wallet's
// balance.
class CoinCounterTest : public CoinsManagerTest, public ::testing::WithParamInterface<CounterCase> {};

TEST_P(CoinCounterTest, ShowsTheShortMoneyTextWithADollar) {
  CoreFixtureOptions o;
  o.startingCoins = GetParam().balance;
  BuildCore(o);
  EXPECT_EQ(counter(), GetParam().text);
}

// The text keeps at most two decimals and drops trailing zeros: 123456789 is 123.456789 million
// and shows as 123.46M, 2000000 shows as 2M, and 999 stays unshortened.
INSTANTIATE_TEST_SUITE_P(Balances, CoinCounterTest,
                         ::testing::Values(CounterCase{0, "0$"}, CounterCase{999, "999$"}, CounterCase{1500, "1.5K$"},
                                           CounterCase{2000000, "2M$"}, CounterCase{123456789, "123.46M$"},
                                           CounterCase{INT_MAX, "2.15B$"}));

enum class Op { Increase, Decrease };

// `level` is the stored multiplier level, by which earnings are multiplied; `amount` is what is
// passed to the call, before any multiplying.
struct WalletCase {
  const char* name;
  int start;
  int level;
  Op op;
  int amount;
  int expected;
};

class WalletArithmeticTest : public CoinsManagerTest, public ::testing::WithParamInterface<WalletCase> {};

// The field, the stored key, the getter and the counter must agree after a single call, with no
// frame stepped in between. The expected counter text comes from MoneyManager itself, so this test
// does not pin the format.
TEST_P(WalletArithmeticTest, BalanceIsStoredAndShown) {
  const WalletCase& c = GetParam();
  BuildWith(c.start, c.level);
  if (c.op == Op::Increase)
    wallet().IncreaseCoins(c.amount);
  else
    wallet().DecreaseCoins(c.amount);
  EXPECT_EQ(wallet().coins, c.expected);
  EXPECT_EQ(store().GetInt("Coin"), c.expected);
  EXPECT_EQ(wallet().GetCoins(), c.expected);
  EXPECT_EQ(counter(), MoneyManager::Instance()->ChangeCurrency(static_cast<float>(c.expected)) + "$");
}

// Earning multiplies by the level (500 at level 3 gives 1500), spending does not (1000 less 100
// gives 900 at level 3). Results are held between 0 and INT_MAX. Spending INT_MIN from 5 would
// give 5 + 2147483648 = 2147483653, which is past INT_MAX and so ends at INT_MAX instead of
// wrapping to a negative balance.
INSTANTIATE_TEST_SUITE_P(
    Cases, WalletArithmeticTest,
    ::testing::Values(WalletCase{"EarnAtLevel1", 100, 1, Op::Increase, 500, 600},
                      WalletCase{"EarnAtLevel3", 0, 3, Op::Increase, 500, 1500},
                      WalletCase{"StackBonusAtLevel2", 0, 2, Op::Increase, 500, 1000},
                      WalletCase{"SpendBelowZeroStopsAtZero", 40, 1, Op::Decrease, 100, 0},
                      WalletCase{"SpendExactly", 25000, 1, Op::Decrease, 25000, 0},
                      WalletCase{"SpendingIsNotMultiplied", 1000, 3, Op::Decrease, 100, 900},
                      WalletCase{"EarningSaturatesAtTheTop", INT_MAX - 10, 1, Op::Increase, 100, INT_MAX},
                      WalletCase{"MultipliedEarningSaturates", 1000, 3, Op::Increase, INT_MAX, INT_MAX},
                      WalletCase{"NegativeSpendingSaturates", INT_MAX - 1, 1, Op::Decrease, -100, INT_MAX},
                      WalletCase{"SpendingIntMinDoesNotWrap", 5, 1, Op::Decrease, INT_MIN, INT_MAX}),
    [](const auto& info) { return std::string(info.param.name); });

// Pins the literal text, which the table test above derives through MoneyManager.
TEST_F(CoinsManagerTest, SpendingBelowZeroShowsZeroDollars) {
  BuildWith(40, 1);
  wallet().DecreaseCoins(100);
  EXPECT_EQ(counter(), "0$");
}

// Ties the bonus set in GameManager to the multiplier: the 1000 at level 2 holds only while the
// bonus is 500.
TEST_F(CoinsManagerTest, StackBonusIsMultipliedByTheWallet) {
  BuildWith(0, 2);
  wallet().IncreaseCoins(GameManager::instance->stackDevelopmentBonus);
  EXPECT_EQ(wallet().GetCoins(), 1000);
}

// The price is 25000 at level 2 as well, so this purchase leaves exactly 0 coins and reaches the
// top level, 3. The buttons are then disabled for two reasons at once, level and balance; other
// tests take these apart.
TEST_F(CoinsManagerTest, ExactPricePurchaseAtLevel2DisablesTheMultiplierOnEveryPanel) {
  CoreFixtureOptions o;
  o.panelsShown = true;
  BuildWith(25000, 2, o);
  for (Button* b : multiplierButtons()) {
    EXPECT_TRUE(b->interactable);
    EXPECT_EQ(ImagesOf(*b)[1]->color(), Color::White());
    EXPECT_TRUE(b->gameObject().GetComponent<AttentionPulse>()->enabled());
  }

  // Pressed on one panel only; the loop below shows that the labels of all the panels follow at
  // once.
  ASSERT_TRUE(scene.uiPanel(UIRefs::kShipPanel).ButtonAt(Panel::kCoinButton)->Press());
  EXPECT_EQ(wallet().coins, 0);
  EXPECT_EQ(store().GetInt("Coin", -1), 0);
  EXPECT_EQ(store().GetInt("CoinLevel"), 3);
  EXPECT_EQ(counter(), "0$");
  for (const Panel& p : scene.uiRefs->taskSpecificUIs)
    EXPECT_EQ(p.TextAt(Panel::kCoinButtonLevelText)->text, "Lvl: 3 / 3");

  // The buttons are checked again once a frame, so the disabled look appears only after this step.
  StepFrames(1);
  for (Button* b : multiplierButtons()) {
    EXPECT_FALSE(b->interactable) << b->gameObject().transform().parent()->gameObject().name;
    const auto images = ImagesOf(*b);
    EXPECT_NE(images[0]->color(), scene.gameManager->disabledUicolor) << "the button's own image is never tinted";
    // Starts at 1 to leave out the button's own image, which keeps its colour.
    for (size_t k = 1; k < images.size(); ++k) EXPECT_EQ(images[k]->color(), scene.gameManager->disabledUicolor);
    EXPECT_FALSE(b->gameObject().GetComponent<AttentionPulse>()->enabled());
    EXPECT_FALSE(b->Press());
  }
}

TEST_F(CoinsManagerTest, BelowThePriceTheButtonIsDisabledAndBuyingDoesNothing) {
  BuildWith(24999, 1);
  for (Button* b : multiplierButtons()) EXPECT_FALSE(b->interactable);
  // Calls the purchase directly, past the disabled button: BuyBonus has to refuse by itself when
  // the coins fall short.
  wallet().BuyBonus();
  EXPECT_EQ(wallet().GetCoins(), 24999);
  EXPECT_EQ(store().GetInt("CoinLevel"), 1);
}

// The pulse is switched off when the button is first shown as too expensive, and becoming
// affordable again does not switch it back on. At level 1 the single coin is not multiplied, so
// 24999 becomes exactly the price.
TEST_F(CoinsManagerTest, ComingBackIntoPriceReenablesTheButtonButNotItsPulse) {
  BuildWith(24999, 1);
  Button* b = multiplierButtons()[0];
  EXPECT_FALSE(b->gameObject().GetComponent<AttentionPulse>()->enabled());
  wallet().IncreaseCoins(1);
  StepFrames(1);
  EXPECT_TRUE(b->interactable);
  EXPECT_EQ(ImagesOf(*b)[1]->color(), Color::White());
  EXPECT_FALSE(b->gameObject().GetComponent<AttentionPulse>()->enabled());
}

TEST_F(CoinsManagerTest, TwoPressesInOneFrameNeverBuyPastTheTopLevel) {
  CoreFixtureOptions o;
  o.panelsShown = true;
  BuildWith(100000, 2, o);
  Button* a = scene.uiPanel(UIRefs::kCarFactoryPanel).ButtonAt(Panel::kCoinButton);
  Button* b = scene.uiPanel(UIRefs::kCrusherPanel).ButtonAt(Panel::kCoinButton);
  a->Press();
  b->Press();  // still pressable until the next frame's check
  EXPECT_EQ(store().GetInt("CoinLevel"), 3);
  // 100000 less one price of 25000: the second press neither raised the level past 3 nor took
  // coins.
  EXPECT_EQ(wallet().GetCoins(), 75000);
}

/// Every panel object the scene shows, in InGameUIManager's order, so that a panel the
/// wallet does not know would show here.
/// The "why" of the last refused press recorded, or "" when none was.
std::string RefusedWhy(const RecordSink& records) {
  // Goes from the newest record back, so an earlier refusal cannot stand in for the latest. A
  // refused record without a "why" is passed over and the search goes on.
  for (auto it = records.records.rbegin(); it != records.records.rend(); ++it) {
    if (it->kind != "refused") continue;
    for (const RecordField& f : it->fields)
      if (f.name == "why") return std::get<std::string>(f.value);
  }
  return "";
}

// The parameter is an index into the scene's own list of panels, not into the list in UIRefs that
// the wallet works from. A panel left out of UIRefs would therefore fail here.
class MultiplierOnEveryPanelTest : public CoinsManagerTest, public ::testing::WithParamInterface<int> {
 protected:
  const Panel& panel() { return scene.panels.at(static_cast<size_t>(GetParam())).ui; }
  Button& button() { return *panel().ButtonAt(Panel::kCoinButton); }
  std::string levelText() { return panel().TextAt(Panel::kCoinButtonLevelText)->text; }
  std::string priceText() { return panel().TextAt(Panel::kCoinButtonPriceText)->text; }
  static CoreFixtureOptions Shown() {
    CoreFixtureOptions o;
    o.panelsShown = true;
    return o;
  }
};

TEST_P(MultiplierOnEveryPanelTest, BelowThePriceShowsTextsAndRefuses) {
  BuildWith(24999, 1, Shown());
  // Attached after the scene is built, so the refusal read below comes from the press and not from
  // the start.
  RecordSink records(world().time());
  world().SetRecordSink(&records);
  EXPECT_EQ(levelText(), "Lvl: 1 / 3");
  EXPECT_EQ(priceText(), "25000$");
  EXPECT_FALSE(button().interactable);
  EXPECT_FALSE(button().Press());
  EXPECT_EQ(wallet().GetCoins(), 24999);
  EXPECT_EQ(store().GetInt("CoinLevel"), 1);
  EXPECT_EQ(RefusedWhy(records), "not enough coins") << "the refusal says why, as on every panel";
  // The world outlives this local sink, so the pointer is taken back before `records` is
  // destroyed.
  world().SetRecordSink(nullptr);
}

TEST_P(MultiplierOnEveryPanelTest, AffordableItBuysOneLevelAndRelabelsEveryPanel) {
  // Starts one coin short so that the button is first disabled; the purchase then also proves that
  // it comes back within reach after one frame.
  BuildWith(24999, 1, Shown());
  wallet().IncreaseCoins(1);
  StepFrames(1);
  EXPECT_TRUE(button().interactable);
  ASSERT_TRUE(button().Press());
  EXPECT_EQ(wallet().GetCoins(), 0);
  EXPECT_EQ(store().GetInt("CoinLevel"), 2);
  for (const CoreFixturePanel& p : scene.panels)
    EXPECT_EQ(p.ui.TextAt(Panel::kCoinButtonLevelText)->text, "Lvl: 2 / 3") << p.ui.taskName;
}

TEST_P(MultiplierOnEveryPanelTest, AtTheTopLevelItIsDisabledWhateverTheBalance) {
  // 100000 would pay for four more levels, so the refusal can only come from the level, and the
  // recorded reason must say so.
  BuildWith(100000, 3, Shown());
  RecordSink records(world().time());
  world().SetRecordSink(&records);
  EXPECT_EQ(levelText(), "Lvl: 3 / 3");
  EXPECT_FALSE(button().interactable);
  EXPECT_FALSE(button().Press());
  EXPECT_EQ(RefusedWhy(records), "at the top level");
  world().SetRecordSink(nullptr);
  // BuyBonus checks the top level too, so a direct call takes no coins.
  wallet().BuyBonus();
  EXPECT_EQ(wallet().GetCoins(), 100000);
  EXPECT_EQ(store().GetInt("CoinLevel"), 3);
}

// The names are in the order of the scene's panels, and the parameter indexes them directly. A
// longer range below needs a name added here, or the lookup runs past the array.
std::string PanelName(const ::testing::TestParamInfo<int>& info) {
  static const char* const kNames[] = {"Crusher", "CarFactory", "PowerHouse", "Ship", "Plane"};
  return kNames[info.param];
}

INSTANTIATE_TEST_SUITE_P(Panels, MultiplierOnEveryPanelTest, ::testing::Range(0, 5), PanelName);

// Reset clears the field and the stored balance but does not redraw the counter. The next earning
// counts from 0, so it shows 10$ and not 510$.
TEST_F(CoinsManagerTest, ResetKeepsTheCounterUntilTheNextChange) {
  BuildWith(500, 1);
  wallet().Reset();
  EXPECT_EQ(wallet().coins, 0);
  EXPECT_EQ(store().GetInt("Coin", -1), 0);
  EXPECT_EQ(counter(), "500$");
  wallet().IncreaseCoins(10);
  EXPECT_EQ(counter(), "10$");
}

// GetCoins reads the store while `coins` is the wallet's own field, so after this call the two
// differ: 9000 against 500.
TEST_F(CoinsManagerTest, SaveLevelProgressStoresWithoutTouchingFieldOrCounter) {
  BuildWith(500, 1);
  wallet().SaveLevelProgress(9000);
  EXPECT_EQ(wallet().GetCoins(), 9000);
  EXPECT_EQ(wallet().coins, 500);
  EXPECT_EQ(counter(), "500$");
}

TEST_F(CoinsManagerTest, BalanceAndLevelSurviveASceneReload) {
  // The loader assigns `scene` anew on each load, so after the reload `scene.coinsText` is the new
  // scene's counter and not a pointer into the old one.
  world().scenes().Register(0, "Core", [this](World& w) { scene = BuildCoreFixture(w); });
  world().LoadSceneNow(0);
  StepFrames(1);
  scene.coinsManager->IncreaseCoins(30000);
  scene.coinsManager->BuyBonus();
  world().scenes().LoadScene(0);
  StepFrames(2);
  // 30000 earned less the 25000 price leaves 5000. It is read through `instance`, which must now
  // be the wallet of the reloaded scene.
  EXPECT_EQ(CoinsManager::instance->coins, 5000);
  EXPECT_EQ(CoinsManager::instance->coinsLevel, 2);
  EXPECT_EQ(scene.coinsText->text, "5K$");
}

}  // namespace
}  // namespace fy
