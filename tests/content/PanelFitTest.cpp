// The main scene's upgrade panels over the windows a phone or a desktop gives: each panel
// lies inside the screen with everything on it, its buttons and words clear of each other and
// its words big enough to read, and the building it belongs to is shown beside it (landscape)
// or above it (portrait), not under it.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "content/CoreFixture.h"
#include "content/MainScene.h"
#include "interaction/ClickDetection.h"
#include "platform/camera/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "support/MainSceneLoad.h"
#include "support/WorldTest.h"
#include "view/WidgetPainter.h"

namespace fy {
namespace {

class PanelFitTest : public testing::WorldTest, public ::testing::WithParamInterface<Vec2> {
 protected:
  void SetUp() override {
    screen = view::UiScreenFor(GetParam());
    // As a window shows it: with the titles and the lines of what each upgrade gives.
    WorldOptions o;
    o.shownInWindow = true;
    o.screenSize = screen;
    MakeWorld(std::move(o));
    for (const char* key : {"TutorialShown", "ShipArea", "PowerHouseArea", "PlaneArea"}) world().store().SetInt(key, 1);
    ASSERT_EQ(testing::LoadMainScene(world(), scene), "");
    StepFrames(2);
  }
  void TearDown() override {
    scene.reset();
    WorldTest::TearDown();
  }
  std::optional<MainScene> scene;
  Vec2 screen;
};

bool Inside(const Rect& inner, const Rect& outer) {
  return inner.min.x >= outer.min.x && inner.min.y >= outer.min.y && inner.max.x <= outer.max.x &&
         inner.max.y <= outer.max.y;
}
bool Overlap(const Rect& a, const Rect& b) {
  return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}
std::string Show(const Rect& r) {
  return "[" + std::to_string(int(r.min.x)) + ", " + std::to_string(int(r.min.y)) + "] - [" +
         std::to_string(int(r.max.x)) + ", " + std::to_string(int(r.max.y)) + "]";
}

/// Everything on an open panel lies on it; its buttons do not overlap; its own words (the
/// labels not laid over a button) overlap neither a button nor each other; and every text is
/// drawn at a readable size on a window of `pixels`.
void ExpectTidy(GameObject& panel, Vec2 pixels, Vec2 screen) {
  const Rect area = RectTransform::ScreenRectOf(panel);
  std::vector<std::pair<std::string, Rect>> buttons, words;
  for (RectTransform* rt : panel.GetComponentsInChildren<RectTransform>()) {
    GameObject& obj = rt->gameObject();
    if (&obj == &panel || !obj.activeInHierarchy()) continue;
    const Rect r = rt->screenRect();
    EXPECT_TRUE(Inside(r, area)) << obj.name << " " << Show(r) << " sticks out of the panel " << Show(area);
    if (obj.GetComponent<Button>()) buttons.emplace_back(obj.name, r);
  }
  for (Text* t : panel.GetComponentsInChildren<Text>()) {
    if (!t->gameObject().activeInHierarchy()) continue;
    EXPECT_GE(static_cast<float>(t->fontSize) * pixels.y / screen.y, view::kMinTextPixels)
        << t->gameObject().name << " is too small to read";
    if (t->gameObject().transform().parent() != &panel.transform()) continue;
    const Rect r = RectTransform::ScreenRectOf(t->gameObject());
    bool onAButton = false;
    for (const auto& [name, b] : buttons) onAButton = onAButton || Inside(r, b);
    if (!onAButton) words.emplace_back(t->gameObject().name, r);
  }
  for (size_t i = 0; i < buttons.size(); ++i)
    for (size_t j = i + 1; j < buttons.size(); ++j)
      EXPECT_FALSE(Overlap(buttons[i].second, buttons[j].second))
          << buttons[i].first << " " << Show(buttons[i].second) << " overlaps " << buttons[j].first << " "
          << Show(buttons[j].second);
  for (size_t i = 0; i < words.size(); ++i) {
    for (const auto& [name, b] : buttons)
      EXPECT_FALSE(Overlap(words[i].second, b)) << words[i].first << " lies partly over " << name;
    for (size_t j = i + 1; j < words.size(); ++j)
      EXPECT_FALSE(Overlap(words[i].second, words[j].second)) << words[i].first << " overlaps " << words[j].first;
  }
}

TEST_P(PanelFitTest, EachPanelIsOnTheScreenAndBesideItsBuilding) {
  int opened = 0;
  for (const Ref<ClickDetection>& tap : scene->interaction.taps) {
    if (!tap || !tap->gameObject().activeInHierarchy()) continue;
    if (tap->type == ClickDetection::ObjectType::CrusherUnlock || tap->type == ClickDetection::ObjectType::Truck)
      continue;
    const std::string name = tap->gameObject().transform().parent()->gameObject().name;
    tap->PerformTap();
    RunSeconds(1.3);  // the flight to the viewing point
    GameObject* shown = nullptr;
    for (const CoreFixturePanel& p : scene->core.panels)
      if (p.root && p.root->activeInHierarchy()) shown = p.root.get();
    if (!shown) continue;  // a crusher slot not bought, or an area without a panel
    ++opened;
    const Rect r = RectTransform::ScreenRectOf(*shown);
    // A margin a thumb can rest on, as the pause menu keeps.
    constexpr float kMargin = 20;
    EXPECT_TRUE(r.min.x >= kMargin && r.min.y >= kMargin && r.max.x <= screen.x - kMargin &&
                r.max.y <= screen.y - kMargin)
        << name << "'s panel [" << r.min.x << ", " << r.min.y << "] - [" << r.max.x << ", " << r.max.y
        << "] runs off the " << screen.x << " x " << screen.y << " screen or into its edge";
    ExpectTidy(*shown, GetParam(), screen);
    const auto* box = tap->gameObject().GetComponent<BoxCollider>();
    const Vec3 s = Camera::main()->WorldToScreenPoint(box ? box->worldCenter() : tap->transform().position());
    EXPECT_FALSE(s.x >= r.min.x && s.x <= r.max.x && s.y >= r.min.y && s.y <= r.max.y)
        << name << " (" << s.x << ", " << s.y << ") lies under its own panel";
    EXPECT_TRUE(s.x >= 0 && s.x <= screen.x && s.y >= 0 && s.y <= screen.y) << name << " is off the screen";
    for (const Ref<Button>& close : scene->interaction.hub.closeButtons)
      if (close && close->gameObject().activeInHierarchy()) close->Press();
    RunSeconds(0.5);
  }
  EXPECT_GE(opened, 4) << "crusher, factory, power house, ships and planes";
}

// On a portrait screen too narrow for the panels' columns the panels stand taller: the hints
// of an open panel stand just over the tallest of them, on the screen, and the trucks' banner
// higher up, clear of them.
class NarrowPanelHintsTest : public PanelFitTest {};

TEST_P(NarrowPanelHintsTest, TheTutorialHintsStandOverThePanels) {
  ASSERT_TRUE(screen.x <= screen.y && screen.x < kPanelRowsBelow) << "a screen the panels keep their columns on";
  float panelTop = 0;
  for (const CoreFixturePanel& p : scene->core.panels)
    if (p.root) panelTop = std::max(panelTop, RectTransform::ScreenRectOf(*p.root).max.y);
  ASSERT_GT(panelTop, 0);
  const std::vector<Ref<GameObject>>& hints = scene->interaction.tutorial.hints;
  ASSERT_GE(hints.size(), 6u);
  const auto onScreen = [&](const Rect& r) {
    return r.min.x >= 0 && r.min.y >= 0 && r.max.x <= screen.x && r.max.y <= screen.y;
  };
  float overPanels = 0;
  for (size_t k : {1u, 2u, 5u}) {
    const Rect r = RectTransform::ScreenRectOf(*hints[k]);
    SCOPED_TRACE(hints[k]->name + " " + Show(r));
    EXPECT_TRUE(onScreen(r));
    EXPECT_GE(r.min.y, panelTop) << "lies over the panels at " << panelTop;
    EXPECT_LE(r.min.y, panelTop + r.size().y) << "stands off the panels' top at " << panelTop;
    overPanels = std::max(overPanels, r.max.y);
  }
  const Rect banner = RectTransform::ScreenRectOf(*hints[3]);
  EXPECT_TRUE(onScreen(banner)) << Show(banner);
  EXPECT_GT(banner.min.y, overPanels) << "the trucks' banner " << Show(banner) << " sits in the panels' hints";
}

// On a screen too narrow for three columns a panel only moves its widgets and narrows its
// words: every widget keeps the height it has on a wide screen, so its words stay the size
// they were made for, each image and button keeps its shape, and the narrow panel's lower
// edge stays where the wide one's is.
class NarrowPanelTest : public testing::WorldTest {};

TEST_F(NarrowPanelTest, TheRowsKeepEachWidgetsHeightAndThePanelsLowerEdge) {
  WorldOptions o;
  o.shownInWindow = true;
  MakeWorld(std::move(o));
  world().store().SetInt("TutorialShown", 1);
  std::optional<MainScene> scene;
  ASSERT_EQ(testing::LoadMainScene(world(), scene), "");
  ASSERT_GE(world().screenSize().x, kPanelRowsBelow) << "the panels are not built wide";
  for (const CoreFixturePanel& p : scene->core.panels) {
    ASSERT_TRUE(p.root);
    SCOPED_TRACE(p.root->name);
    ASSERT_FALSE(p.narrowLayout.empty());
    bool root = false;
    std::vector<std::string> placed;
    for (const auto& [widget, narrow] : p.narrowLayout) {
      ASSERT_TRUE(widget);
      GameObject& obj = widget->gameObject();
      placed.push_back(obj.name);
      const Vec2 wide = widget->size();
      if (&obj == p.root.get()) {
        root = true;
        const float wideFoot = widget->anchoredPosition().y - wide.y * widget->pivot().y;
        EXPECT_NEAR(narrow.position.y - narrow.size.y * narrow.pivot.y, wideFoot, 0.5f) << "the panel's foot moves";
        EXPECT_LT(narrow.size.x, kPanelRowsBelow) << "the narrow panel does not fit the screens it is for";
        continue;
      }
      EXPECT_EQ(narrow.size.y, wide.y) << obj.name << "'s height differs in rows";
      EXPECT_LE(narrow.size.x, wide.x + 30) << obj.name << " is wider in rows";
      if (obj.GetComponent<Button>() || !obj.GetComponent<Text>()) {
        EXPECT_EQ(narrow.size.x, wide.x) << obj.name << " changes shape in rows";
      }
    }
    EXPECT_TRUE(root) << "the panel itself has no narrow place";
    // Everything on the panel that a window shows has its place in the rows.
    for (const char* name : {"TitleIcon", "Title", "LevelButton", "LevelText0", "PriceText2", "Gives1", "Need2"})
      EXPECT_NE(std::find(placed.begin(), placed.end(), name), placed.end()) << name << " has no place in rows";
  }
}

INSTANTIATE_TEST_SUITE_P(Windows, PanelFitTest,
                         ::testing::Values(Vec2(800, 600), Vec2(1280, 720), Vec2(1920, 1080), Vec2(540, 960),
                                           Vec2(360, 640), Vec2(960, 540), Vec2(640, 360), Vec2(1080, 2340),
                                           // the narrowest screen for three columns, and one less
                                           Vec2(1040, 1920), Vec2(1039, 1920)),
                         [](const auto& info) {
                           return std::to_string(int(info.param.x)) + "x" + std::to_string(int(info.param.y));
                         });
// The narrow phones, and the widest screen that is still narrow.
INSTANTIATE_TEST_SUITE_P(Windows, NarrowPanelHintsTest,
                         ::testing::Values(Vec2(360, 640), Vec2(1080, 2340), Vec2(1039, 1920)), [](const auto& info) {
                           return std::to_string(int(info.param.x)) + "x" + std::to_string(int(info.param.y));
                         });

}  // namespace
}  // namespace fy
