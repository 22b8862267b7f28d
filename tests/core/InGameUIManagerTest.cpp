/*
 * Tests the not-enough-cash message and the building panels of the UI manager in the core scene.
 * ShowNotEnoughText starts a rise and a fade that end together with the message after 2 s; the
 * tests run the clock and read its position, colour and active flag. The panel tests open and
 * close by building kind and read which panel roots are active.
 */
#include "core/CoreSceneTest.h"
#include "core/InGameUIManager.h"
#include "platform/core/World.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace fy {
namespace {

class InGameUIManagerTest : public testing::CoreSceneTest {
 protected:
  void SetUp() override {
    CoreSceneTest::SetUp();
    BuildCore();
  }
  InGameUIManager& ui() { return *InGameUIManager::Instance(); }
  Text& message() { return *scene.notEnoughCashTxt; }
  Vec2 messagePosition() { return RectTransform::Of(message().gameObject()).anchoredPosition(); }
  bool messageShown() { return message().gameObject().activeSelf(); }
  /// Index of the only shown panel, -1 for none, -2 for several.
  int shownPanel() {
    // Only -1 is ever replaced by an index, so a second active panel gives -2 and a third leaves
    // it there.
    int shown = -1;
    for (size_t k = 0; k < scene.panels.size(); ++k)
      if (scene.panels[k].root->activeSelf()) shown = shown == -1 ? static_cast<int>(k) : -2;
    return shown;
  }
};

TEST_F(InGameUIManagerTest, TheMessageRisesFadesAndHidesBackAtTheStart) {
  // Alpha 0 and an uneven colour make the next check tell "alpha raised" from "colour
  // overwritten".
  message().SetColor(Color{1, 0.2f, 0.2f, 0});
  ui().ShowNotEnoughText();
  EXPECT_TRUE(messageShown());
  EXPECT_EQ(message().color(), (Color{1, 0.2f, 0.2f, 1})) << "alpha 1, colour kept";
  RunSeconds(0.9);
  EXPECT_GT(messagePosition().y, 0);
  EXPECT_LT(messagePosition().y, 500);
  EXPECT_EQ(messagePosition().x, 0);
  EXPECT_FLOAT_EQ(message().color().a, 1) << "the fade waits 1 s";
  // Now 1.4 s after the call: the fade began at 1 s and ends at 2 s, so alpha lies strictly
  // between. The 0.7 s below brings the total to 2.1 s, past the end.
  RunSeconds(0.5);
  EXPECT_GT(message().color().a, 0);
  EXPECT_LT(message().color().a, 1);
  EXPECT_FLOAT_EQ(message().color().r, 1);
  RunSeconds(0.7);
  EXPECT_FALSE(messageShown());
  EXPECT_EQ(messagePosition(), Vec2(0, 0));
}

TEST_F(InGameUIManagerTest, TwoCallsWithinTwoSecondsShowOneRisingMessage) {
  ui().ShowNotEnoughText();
  RunSeconds(0.5);
  const float y = messagePosition().y;
  ui().ShowNotEnoughText();
  EXPECT_EQ(messagePosition().y, y) << "the running message is not restarted";
  // 1.5 s after the first call but only 1 s after the second, when a restarted message would still
  // have full alpha.
  RunSeconds(1.0);
  EXPECT_GT(messagePosition().y, y);
  EXPECT_LT(message().color().a, 1) << "still on the first call's fade";
  // Ends 2 s after the first call; a restarted message would still show for 0.5 s more.
  RunSeconds(0.55);
  EXPECT_FALSE(messageShown());
  EXPECT_EQ(messagePosition(), Vec2(0, 0));
}

TEST_F(InGameUIManagerTest, AfterItEndsTheMessageCanShowAgain) {
  ui().ShowNotEnoughText();
  RunSeconds(2.1);
  ASSERT_FALSE(messageShown());
  ui().ShowNotEnoughText();
  EXPECT_TRUE(messageShown());
  EXPECT_FLOAT_EQ(message().color().a, 1);
  RunSeconds(1);
  EXPECT_GT(messagePosition().y, 0);
}

TEST_F(InGameUIManagerTest, AMessageHiddenFromOutsideAndShownAgainRunsItsFullTime) {
  ui().ShowNotEnoughText();
  RunSeconds(1.5);
  message().gameObject().SetActive(false);
  ui().ShowNotEnoughText();
  // 2.5 s after the first call, past its end, but 1 s into the second. The further 1.1 s completes
  // the second message's own 2 s.
  RunSeconds(1.0);
  EXPECT_TRUE(messageShown()) << "the first message's fade must not hide the second one early";
  RunSeconds(1.1);
  EXPECT_FALSE(messageShown());
}

struct PanelCase {
  ObjectType type;
  int shown;   // panel shown by EnablePanels, -1 for none
  int hidden;  // panel hidden by DisablePanels, -1 for none
};

class PanelMappingTest : public InGameUIManagerTest, public ::testing::WithParamInterface<PanelCase> {};

TEST_P(PanelMappingTest, EachBuildingKindOpensAndClosesItsPanel) {
  const PanelCase& c = GetParam();
  ui().EnablePanels(c.type);
  EXPECT_EQ(shownPanel(), c.shown);

  // All panels start open, so closing a wrong one is noticed; with `hidden` at -1 no index matches
  // and every panel must stay open.
  for (auto& p : scene.panels) p.root->SetActive(true);
  ui().DisablePanels(c.type);
  for (size_t k = 0; k < scene.panels.size(); ++k)
    EXPECT_EQ(scene.panels[k].root->activeSelf(), static_cast<int>(k) != c.hidden) << "panel " << k;
  EXPECT_EQ(log.errorCount(), 0);
}

// The ship and plane kinds open panels 3 and 4, yet DisablePanels leaves those open. Kinds without
// a panel change nothing and log no error.
INSTANTIATE_TEST_SUITE_P(Kinds, PanelMappingTest,
                         ::testing::Values(PanelCase{ObjectType::Crusher, 0, 0}, PanelCase{ObjectType::Factory, 1, 1},
                                           PanelCase{ObjectType::Powerhouse, 2, 2},
                                           PanelCase{ObjectType::ShipBuilder, 3, -1},
                                           PanelCase{ObjectType::PlaneBuilder, 4, -1},
                                           PanelCase{ObjectType::Truck, -1, -1},
                                           PanelCase{ObjectType::CrusherUnlock, -1, -1}));

TEST_F(InGameUIManagerTest, AMissingPanelIsReportedNotIndexed) {
  // PlaneBuilder maps to index 4, which a list of two no longer has.
  ui().upgradePanels.resize(2);
  ui().EnablePanels(ObjectType::PlaneBuilder);
  EXPECT_EQ(log.errorCount(), 1);
  EXPECT_EQ(shownPanel(), -1);
}

}  // namespace
}  // namespace fy
