/*
 * Checks the crane, speed and chimney upgrades by pressing the real panel buttons and reading back
 * coins, stored levels, texts and scene objects. An Upgrade value selects the panel, and from it
 * the button and its two texts, so one test body serves many upgrades. Two tables drive the
 * parametrised tests: one for a purchase from a fresh level, one for an upgrade already at its
 * top. The remaining tests cover the starting state and the visible effects on cranes and
 * chimneys. Coins and stored levels must be set before BuildScene, which builds the scene from
 * them.
 */
#include <functional>
#include <string>

#include "platform/analytics/Analytics.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/store/KeyValueStore.h"
#include "platform/tween/AttentionPulse.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "powerhouse/PHManager.h"
#include "shipyard/CraneManager.h"
#include "shipyard/CraneUpgradeManager.h"
#include "shipyard/ProductionSceneTest.h"
#include "shipyard/SpeedUpgradeManager.h"

namespace fy {
namespace {

using Panel = UIRefs::TaskSpecificUI;

/// The six upgrades of the three production panels.
enum class Upgrade { ShipCrane, ShipSpeed, PlaneCrane, PlaneSpeed, Chimney, PowerSpeed };

class ProductionUpgradeTest : public testing::ProductionSceneTest {
 protected:
  // BuildScene hands `core` to the core fixture, so this must be set before it runs; the
  // constructor does it for all tests of the fixture.
  ProductionUpgradeTest() { core.panelsShown = true; }
  const Panel& PanelOf(Upgrade u) {
    switch (u) {
      case Upgrade::ShipCrane:
      case Upgrade::ShipSpeed: return scene.uiPanel(UIRefs::kShipPanel);
      case Upgrade::PlaneCrane:
      case Upgrade::PlaneSpeed: return scene.panels[4].ui;
      case Upgrade::Chimney:
      case Upgrade::PowerSpeed: return scene.uiPanel(UIRefs::kPowerHousePanel);
    }
    // An enum variable can hold a value outside its enumerators, so the function still needs a
    // return after the switch; it falls back to the ship panel.
    return scene.uiPanel(UIRefs::kShipPanel);
  }
  // Each panel carries two upgrades: the crane or chimney one sits on the level button, the speed
  // one on the speed button.
  static int ButtonIndex(Upgrade u) {
    return u == Upgrade::ShipCrane || u == Upgrade::PlaneCrane || u == Upgrade::Chimney ? Panel::kLevelButton
                                                                                        : Panel::kSpeedButton;
  }
  // Derived from ButtonIndex so that button and text cannot disagree: Chimney gives kLevelButton
  // and therefore kLevelButtonLevelText.
  static int LevelText(Upgrade u) {
    return ButtonIndex(u) == Panel::kLevelButton ? Panel::kLevelButtonLevelText : Panel::kSpeedButtonLevelText;
  }
  static int PriceText(Upgrade u) {
    return ButtonIndex(u) == Panel::kLevelButton ? Panel::kLevelButtonPriceText : Panel::kSpeedButtonPriceText;
  }
  Button& ButtonOf(Upgrade u) { return *PanelOf(u).ButtonAt(ButtonIndex(u)); }
  std::string LevelTextOf(Upgrade u) { return PanelOf(u).TextAt(LevelText(u))->text; }
  std::string PriceTextOf(Upgrade u) { return PanelOf(u).TextAt(PriceText(u))->text; }
  /// The purchase operation itself (what the button calls), for presses the button refuses.
  void Buy(Upgrade u) {
    // The ship and plane upgrades have a manager per upgrade, while the power house's single
    // manager sells both of its own through two different methods.
    switch (u) {
      case Upgrade::ShipCrane: ship.craneUpgrade->BuyLevel(); break;
      case Upgrade::ShipSpeed: ship.speedUpgrade->BuyLevel(); break;
      case Upgrade::PlaneCrane: plane.craneUpgrade->BuyLevel(); break;
      case Upgrade::PlaneSpeed: plane.speedUpgrade->BuyLevel(); break;
      case Upgrade::Chimney: power.manager->BuyLevel(); break;
      case Upgrade::PowerSpeed: power.manager->BuySpeedLevel(); break;
    }
  }
  const std::vector<AnalyticsEvent>& events() {
    // The cast is to a reference, so a sink of another type throws std::bad_cast instead of
    // passing for an empty event list.
    return dynamic_cast<MemoryAnalyticsSink&>(world().analytics().sink()).events;
  }
};

// One purchase from a fresh game with its expected results. Crane and chimney levels are stored
// from 0 and speed levels from 1, so a stored crane level of 1 and a stored speed level of 2 both
// show as level 2.
struct PurchaseCase {
  const char* name;
  Upgrade upgrade;
  const char* key;
  int stored;   // the level stored by the purchase
  int charged;  // the price the panel showed before the press
  const char* levelText;
  const char* priceText;  // the next level's price
  // True for the ship and plane speed upgrades; the power house's speed purchase is expected to
  // send no event.
  bool speedEvent;
};

class UpgradePurchaseTest : public ProductionUpgradeTest, public ::testing::WithParamInterface<PurchaseCase> {};

TEST_P(UpgradePurchaseTest, AButtonPressChargesTheShownPriceAndMovesThePanelOn) {
  const PurchaseCase& c = GetParam();
  // One coin more than the price makes the purchase affordable and leaves a balance of 1, too
  // little for the next level. For the ship crane that is 3001 - 3000 = 1, against a next price of
  // 7000.
  core.startingCoins = c.charged + 1;
  // Level 7 matches none of the levels bought here, so finding it in the event text proves that it
  // came from this key.
  world().store().SetInt("RobotLevel", 7);
  BuildScene();
  StepFrames(1);
  // Compares the start of the text, because the power house's prices end in a dollar sign: "2000$"
  // has "2000" at position 0.
  EXPECT_EQ(PriceTextOf(c.upgrade).find(std::to_string(c.charged)), 0u) << "shown before the press";
  EXPECT_TRUE(ButtonOf(c.upgrade).interactable);
  ASSERT_TRUE(ButtonOf(c.upgrade).Press());
  EXPECT_EQ(Coins(), 1);
  // The default of -1 tells a missing key from a stored level.
  EXPECT_EQ(world().store().GetInt(c.key, -1), c.stored);
  EXPECT_EQ(LevelTextOf(c.upgrade), c.levelText);
  EXPECT_EQ(PriceTextOf(c.upgrade), c.priceText);
  if (c.speedEvent) {
    ASSERT_EQ(events().size(), 1u);
    EXPECT_EQ(events()[0].area, "RobotWorld");
    EXPECT_EQ(events()[0].step, "Speed Level7") << "the event reports the car line's stored robot level";
  } else {
    EXPECT_TRUE(events().empty());
  }
  // The texts were already checked right after the press, but the button's state is read after
  // another frame has run.
  StepFrames(1);
  EXPECT_FALSE(ButtonOf(c.upgrade).interactable) << "1 coin left";
  const auto images = ButtonOf(c.upgrade).gameObject().GetComponentsInChildren<Image>(true);
  ASSERT_GE(images.size(), 2u);
  EXPECT_EQ(images[1]->color(), scene.gameManager->disabledUicolor);
}

// The lambda turns the row's name into the test's suffix, so names must be unique and hold
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Purchases, UpgradePurchaseTest,
    ::testing::Values(
        PurchaseCase{"ShipCrane", Upgrade::ShipCrane, "craneLevel", 1, 3000, "Lvl: 2 / 5", "7000", false},
        PurchaseCase{"ShipSpeed", Upgrade::ShipSpeed, "speedLevel", 2, 2500, "Lvl: 2 / 5", "6000", true},
        PurchaseCase{"PlaneCrane", Upgrade::PlaneCrane, "PlaneCraneLevel", 1, 5000, "Lvl: 2 / 5", "11000", false},
        PurchaseCase{"PlaneSpeed", Upgrade::PlaneSpeed, "PlaneSpeedLevel", 2, 4000, "Lvl: 2 / 5", "9000", true},
        PurchaseCase{"Chimney", Upgrade::Chimney, "ChimneyUpgrade", 1, 2000, "Lvl : 2 / 4", "5000$", false},
        PurchaseCase{"PowerSpeed", Upgrade::PowerSpeed, "PHSpeedUpgrade", 2, 1500, "Lvl : 2 / 10", "2500$", false}),
    [](const ::testing::TestParamInfo<PurchaseCase>& info) { return std::string(info.param.name); });

// An upgrade stored at its highest level. The stored number follows the same counting as in
// PurchaseCase: 4 for a crane and 5 for the ship speed both show "Lvl: 5 / 5".
struct TopCase {
  const char* name;
  Upgrade upgrade;
  const char* key;
  int storedLevel;
  const char* levelText;
  const char* priceText;
};

class UpgradeTopLevelTest : public ProductionUpgradeTest, public ::testing::WithParamInterface<TopCase> {};

TEST_P(UpgradeTopLevelTest, TheButtonStaysDisabledAndAPurchaseDoesNothing) {
  const TopCase& c = GetParam();
  // A million coins exceed all the prices in the table, so the disabled button can be put down to
  // the level and not to the balance.
  core.startingCoins = 1000000;
  world().store().SetInt(c.key, c.storedLevel);
  BuildScene();
  StepFrames(2);
  Button& button = ButtonOf(c.upgrade);
  EXPECT_FALSE(button.interactable);
  EXPECT_FALSE(button.gameObject().GetComponent<AttentionPulse>()->enabled()) << "its attention pulse is off";
  EXPECT_FALSE(button.Press());
  // The refused press never reaches the purchase, so it is called directly to show that it checks
  // the top level itself. Coins, store and both texts must then be unchanged.
  Buy(c.upgrade);
  EXPECT_EQ(Coins(), 1000000);
  EXPECT_EQ(world().store().GetInt(c.key), c.storedLevel);
  EXPECT_EQ(LevelTextOf(c.upgrade), c.levelText);
  EXPECT_EQ(PriceTextOf(c.upgrade), c.priceText);
}

INSTANTIATE_TEST_SUITE_P(
    TopLevels, UpgradeTopLevelTest,
    ::testing::Values(TopCase{"ShipCrane", Upgrade::ShipCrane, "craneLevel", 4, "Lvl: 5 / 5", "60000"},
                      TopCase{"PlaneCrane", Upgrade::PlaneCrane, "PlaneCraneLevel", 4, "Lvl: 5 / 5", "90000"},
                      TopCase{"ShipSpeed", Upgrade::ShipSpeed, "speedLevel", 5, "Lvl: 5 / 5", "50000"},
                      TopCase{"Chimney", Upgrade::Chimney, "ChimneyUpgrade", 3, "Lvl : 4 / 4", "25000$"},
                      TopCase{"PowerSpeed", Upgrade::PowerSpeed, "PHSpeedUpgrade", 10, "Lvl : 10 / 10", "30000$"}),
    [](const ::testing::TestParamInfo<TopCase>& info) { return std::string(info.param.name); });

TEST_F(ProductionUpgradeTest, AFreshGameStoresLevelOneSpeedAndCraneLevelZero) {
  BuildScene();
  KeyValueStore& store = world().store();
  EXPECT_EQ(store.GetInt("craneLevel", -1), 0);
  EXPECT_EQ(store.GetInt("speedLevel", -1), 1);
  EXPECT_EQ(store.GetInt("PlaneCraneLevel", -1), 0);
  EXPECT_EQ(store.GetInt("PlaneSpeedLevel", -1), 1);
  EXPECT_FALSE(store.HasKey("ChimneyUpgrade")) << "the power house writes its levels only on purchase";
  EXPECT_FALSE(store.HasKey("PHSpeedUpgrade"));
  EXPECT_EQ(LevelTextOf(Upgrade::ShipCrane), "Lvl: 1 / 5");
  EXPECT_EQ(LevelTextOf(Upgrade::ShipSpeed), "Lvl: 1 / 5");
  EXPECT_EQ(LevelTextOf(Upgrade::Chimney), "Lvl : 1 / 4");
  EXPECT_EQ(LevelTextOf(Upgrade::PowerSpeed), "Lvl : 1 / 10");
  for (const auto& c : ship.cranes) EXPECT_FLOAT_EQ(c->StepTime(), 2.5f) << "speed level 1";
  // The material index is the crane level, so level 0 means the first material on all of the
  // dock's cranes.
  const auto& materials = ship.craneUpgrade->allMaterials;
  for (MeshRenderer* r : ship.cranesGroup->GetComponentsInChildren<MeshRenderer>())
    EXPECT_EQ(r->sharedMaterial(), materials[0]);
  EXPECT_TRUE(power.chimneys[0]->activeSelf());
  for (size_t k = 1; k < power.chimneys.size(); ++k) EXPECT_FALSE(power.chimneys[k]->activeSelf());
}

TEST_F(ProductionUpgradeTest, PurchasesRecolourTheCranesSpeedThemUpAndShowTheNextChimney) {
  // Covers the three purchases below, which cost 3000 + 2500 + 2000 = 7500 in total.
  core.startingCoins = 100000;
  BuildScene();
  StepFrames(1);
  ASSERT_TRUE(ButtonOf(Upgrade::ShipCrane).Press());
  for (MeshRenderer* r : ship.cranesGroup->GetComponentsInChildren<MeshRenderer>())
    EXPECT_EQ(r->sharedMaterial(), ship.craneUpgrade->allMaterials[1]);
  for (MeshRenderer* r : plane.cranesGroup->GetComponentsInChildren<MeshRenderer>())
    EXPECT_EQ(r->sharedMaterial(), plane.craneUpgrade->allMaterials[0]) << "the hangar's cranes keep their level";
  ASSERT_TRUE(ButtonOf(Upgrade::ShipSpeed).Press());
  // Going from speed level 1 to 2 shortens a crane step from 2.5 s to 2.0 s.
  for (const auto& c : ship.cranes) EXPECT_FLOAT_EQ(c->StepTime(), 2.0f) << "speed level 2";
  for (const auto& c : plane.cranes) EXPECT_FLOAT_EQ(c->StepTime(), 2.5f) << "the hangar has its own speed";
  // The purchase stores chimney level 1, which shows the chimney at index 1; the one at index 2
  // has to wait for the next level.
  ASSERT_TRUE(ButtonOf(Upgrade::Chimney).Press());
  EXPECT_TRUE(power.chimneys[1]->activeSelf());
  EXPECT_FALSE(power.chimneys[2]->activeSelf());
}

}  // namespace
}  // namespace fy
