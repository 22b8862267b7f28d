// A layout of three placements as the screen turns and narrows: every widget sits where the
// screen's layout puts it, and comes back to it after the screen has been another shape.
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/OrientationLayout.h"
#include "platform/ui/RectTransform.h"
#include "support/WorldTest.h"

namespace fy {
namespace {

constexpr Vec2 kPortrait{0, 400}, kLandscape{-300, 200}, kNarrow{0, 520};

class OrientationLayoutTest : public testing::WorldTest {
 protected:
  // A panel with all three placements, a label with a narrow one only, and a badge with a
  // landscape one only; narrow below 1040 pixels.
  void SetUp() override {
    WorldTest::SetUp();
    Build([&](World& w) {
      GameObject& canvas = w.CreateGameObject("Canvas");
      canvas.AddComponent<Canvas>();
      const auto widget = [&](const char* name) -> RectTransform& {
        RectTransform& rt = w.CreateGameObject(name, &canvas.transform()).AddComponent<RectTransform>();
        rt.SetAnchoredPosition(kPortrait);
        return rt;
      };
      panel = &widget("Panel");
      label = &widget("Label");
      badge = &widget("Badge");
      layout = &canvas.AddComponent<OrientationLayout>();
      layout->narrowBelow = 1040;
      layout->Add(*panel, WidgetPlacement{Vec2(1, 0), Vec2(1, 0), kLandscape, Vec2(1000, 500)});
      layout->AddNarrow(*panel, WidgetPlacement{Vec2(0.5f, 0), Vec2(0.5f, 0.5f), kNarrow, Vec2(680, 620)});
      layout->AddNarrow(*label, WidgetPlacement{Vec2(0.5f, 0.5f), Vec2(0.5f, 0.5f), kNarrow, Vec2(300, 50)});
      layout->Add(*badge, WidgetPlacement{Vec2(0.5f, 0.5f), Vec2(0.5f, 0.5f), kLandscape, Vec2(100, 100)});
    });
  }
  RectTransform *panel = nullptr, *label = nullptr, *badge = nullptr;
  OrientationLayout* layout = nullptr;
};

TEST_F(OrientationLayoutTest, EachScreenShapeGetsItsPlacements) {
  const struct {
    Vec2 screen;
    Vec2 panel, label, badge;  // anchored positions
    Vec2 panelSize;
  } steps[] = {
      {{1080, 1920}, kPortrait, kPortrait, kPortrait, {100, 100}},  // as authored
      {{1040, 1920}, kPortrait, kPortrait, kPortrait, {100, 100}},  // the narrowest wide portrait
      {{1039, 1920}, kNarrow, kNarrow, kPortrait, {680, 620}},      // one pixel narrower
      {{1280, 720}, kLandscape, kPortrait, kLandscape, {1000, 500}},
      {{720, 1280}, kNarrow, kNarrow, kPortrait, {680, 620}},       // straight from landscape
      {{1920, 1920}, kPortrait, kPortrait, kPortrait, {100, 100}},  // square counts as portrait
      {{1039, 1039}, kNarrow, kNarrow, kPortrait, {680, 620}},
      {{1080, 1920}, kPortrait, kPortrait, kPortrait, {100, 100}},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(std::to_string(int(s.screen.x)) + " x " + std::to_string(int(s.screen.y)));
    world().SetScreenSize(s.screen);
    StepFrames(1);
    EXPECT_EQ(panel->anchoredPosition(), s.panel);
    EXPECT_EQ(panel->size(), s.panelSize);
    EXPECT_EQ(label->anchoredPosition(), s.label);
    EXPECT_EQ(badge->anchoredPosition(), s.badge);
    EXPECT_EQ(layout->narrow(), s.panel == kNarrow);
    EXPECT_EQ(layout->landscape(), s.panel == kLandscape);
  }
}

// A narrow placement given while the narrow layout is in use applies at once.
TEST_F(OrientationLayoutTest, ANarrowPlacementAddedOnANarrowScreenAppliesAtOnce) {
  world().SetScreenSize(Vec2(720, 1280));
  StepFrames(1);
  ASSERT_TRUE(layout->narrow());
  layout->AddNarrow(*badge, WidgetPlacement{Vec2(0.5f, 0.5f), Vec2(0.5f, 0.5f), Vec2(7, 7), Vec2(10, 10)});
  EXPECT_EQ(badge->anchoredPosition(), Vec2(7, 7));
  world().SetScreenSize(Vec2(1080, 1920));
  StepFrames(1);
  EXPECT_EQ(badge->anchoredPosition(), kPortrait);
}

// A landscape placement given on a landscape screen applies at once, and given on a narrow one
// leaves the widget where it is until the screen turns.
TEST_F(OrientationLayoutTest, ALandscapePlacementAddedLateAppliesWhenItsLayoutIsInUse) {
  const struct {
    Vec2 screen;
    Vec2 at;  // the new widget's anchored position at once
  } cases[] = {{{1280, 720}, kLandscape}, {{720, 1280}, kPortrait}, {{1080, 1920}, kPortrait}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(int(c.screen.x)) + " x " + std::to_string(int(c.screen.y)));
    world().SetScreenSize(c.screen);
    StepFrames(1);
    RectTransform& late = world()
                              .CreateGameObject("Late", &panel->transform().parent()->gameObject().transform())
                              .AddComponent<RectTransform>();
    late.SetAnchoredPosition(kPortrait);
    layout->Add(late, WidgetPlacement{Vec2(0.5f, 0.5f), Vec2(0.5f, 0.5f), kLandscape, Vec2(10, 10)});
    EXPECT_EQ(late.anchoredPosition(), c.at);
    world().SetScreenSize(Vec2(1280, 720));
    StepFrames(1);
    EXPECT_EQ(late.anchoredPosition(), kLandscape);
  }
}

}  // namespace
}  // namespace fy
