// The window's own buttons as shapes: which one a press lands on, what hides the game
// under it, the bottom row's layout at both window shapes, and the pause menu's steppers.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "view/PauseMenu.h"
#include "view/ScreenButtons.h"
#include "view/WidgetPainter.h"
#include "view/WindowSettings.h"

namespace fy::view {
namespace {

using Look = ScreenButtons::Look;

ScreenButtons::Button Shape(int id, Vec2 min, Vec2 max, Look look = Look::Plain) {
  ScreenButtons::Button b;
  b.id = id;
  b.min = min;
  b.max = max;
  b.look = look;
  return b;
}

// A press lands on the top-most (last added) pressable button under it, edges included; a
// shape with id -1 (a panel, a label) is never what a press lands on.
TEST(ScreenButtonsTest, APressLandsOnTheTopMostButtonEdgesIncluded) {
  ScreenButtons b;
  b.Add(Shape(1, Vec2(100, 100), Vec2(300, 200)));
  b.Add(Shape(2, Vec2(250, 150), Vec2(400, 250)));
  b.Add(Shape(-1, Vec2(0, 0), Vec2(1080, 90), Look::Panel));
  struct Case {
    Vec2 at;
    int hit;
  };
  const Case cases[] = {
      {Vec2(150, 150), 1},     {Vec2(100, 100), 1},     {Vec2(300, 200), 2}, {Vec2(99.9f, 150), -1},
      {Vec2(300.1f, 120), -1}, {Vec2(260, 160), 2},     {Vec2(400, 250), 2}, {Vec2(400.1f, 250), -1},
      {Vec2(50, 50), -1},      {Vec2(200, 200.1f), -1},
  };
  for (const Case& c : cases) EXPECT_EQ(b.HitTest(c.at), c.hit) << c.at.x << ", " << c.at.y;
}

// What hides the game under it: every drawn shape but a label and the shade, edges included.
TEST(ScreenButtonsTest, LabelsAndTheShadeCoverNothing) {
  struct Case {
    Look look;
    int id;
    bool covers;
  };
  const Case cases[] = {{Look::Plain, 1, true},  {Look::Accent, 1, true}, {Look::Locked, 1, true},
                        {Look::Idle, 1, true},   {Look::Panel, -1, true}, {Look::Label, -1, false},
                        {Look::Shade, -1, false}};
  for (const Case& c : cases) {
    ScreenButtons b;
    b.Add(Shape(c.id, Vec2(10, 10), Vec2(20, 30), c.look));
    EXPECT_EQ(b.Covers(Vec2(15, 20)), c.covers) << "look " << static_cast<int>(c.look);
    EXPECT_EQ(b.Covers(Vec2(10, 30)), c.covers) << "corner, look " << static_cast<int>(c.look);
    EXPECT_FALSE(b.Covers(Vec2(20.1f, 20))) << "past the edge, look " << static_cast<int>(c.look);
  }
  ScreenButtons none;
  EXPECT_FALSE(none.Covers(Vec2(0, 0)));
  none.Clear();
  EXPECT_EQ(none.HitTest(Vec2(0, 0)), -1);
}

struct RowCase {
  Vec2 window;  // drawable pixels
  int items;
};

class BottomRowTest : public ::testing::TestWithParam<RowCase> {};

// The row's buttons are equal, evenly spaced, in order left to right with ids counting up,
// inside the screen and clear of the game's bottom bar (portrait) or of the corner
// buttons (landscape: the middle 1080 - 2 x 330 of the bottom edge).
TEST_P(BottomRowTest, EqualButtonsInOrderInsideTheirBand) {
  const Vec2 screen = UiScreenFor(GetParam().window);
  const bool landscape = screen.x > screen.y;
  std::vector<ScreenButtons::RowItem> items(static_cast<size_t>(GetParam().items));
  for (size_t k = 0; k < items.size(); ++k) {
    items[k].text = "Area " + std::to_string(k);
    items[k].locked = k == 1;
    items[k].idle = k == 2;
  }
  ScreenButtons row;
  row.AddBottomRow(screen, items, 40);
  ASSERT_EQ(row.buttons().size(), items.size());
  const ScreenButtons::Button& first = row.buttons().front();
  const float width = first.max.x - first.min.x, height = first.max.y - first.min.y;
  EXPECT_GT(height, 70) << "too thin to press";
  const float margin = landscape ? 330 : 24;
  EXPECT_NEAR(first.min.x, margin, 0.5f);
  EXPECT_NEAR(row.buttons().back().max.x, screen.x - margin, 0.5f) << "the row does not end at its margin";
  for (size_t k = 0; k < items.size(); ++k) {
    const ScreenButtons::Button& b = row.buttons()[k];
    SCOPED_TRACE(b.text);
    EXPECT_EQ(b.id, 40 + static_cast<int>(k));
    EXPECT_EQ(b.text, items[k].text);
    EXPECT_EQ(b.look, k == 1 ? Look::Locked : k == 2 ? Look::Idle : Look::Plain);
    EXPECT_NEAR(b.max.x - b.min.x, width, 0.01f);
    EXPECT_NEAR(b.max.y - b.min.y, height, 0.01f);
    EXPECT_EQ(b.min.y, first.min.y) << "not on one line";
    EXPECT_GE(b.min.y, landscape ? 20 : 200) << "over the bottom bar or off the screen";
    if (k > 0) {
      EXPECT_NEAR(b.min.x - row.buttons()[k - 1].max.x, 14, 0.01f) << "uneven gap";
    }
    // A press in its middle finds it.
    EXPECT_EQ(row.HitTest((b.min + b.max) * 0.5f), b.id);
  }
}

INSTANTIATE_TEST_SUITE_P(Windows, BottomRowTest,
                         ::testing::Values(RowCase{{540, 960}, 5}, RowCase{{360, 640}, 5}, RowCase{{540, 960}, 3},
                                           RowCase{{1280, 720}, 5}, RowCase{{960, 540}, 4}));

TEST(ScreenButtonsTest, AnEmptyRowAddsNoButtons) {
  ScreenButtons row;
  row.AddBottomRow(Vec2(1080, 1920), {}, 0);
  EXPECT_TRUE(row.buttons().empty());
}

// Each of the menu's two steppers is one row: its - at the left end, its + at the right end,
// the value between them without touching either, all three the row's height.
TEST(PauseMenuStepperTest, MinusValueAndPlusShareOneRow) {
  for (const Vec2 window : {Vec2(540, 960), Vec2(1280, 720)}) {
    const Vec2 screen = UiScreenFor(window);
    PauseMenu menu;
    menu.Open();
    ScreenButtons out;
    WindowSettings settings;
    settings.soundVolume = 0.3f;
    settings.musicVolume = 0.7f;
    menu.Layout(out, screen, settings);
    const ScreenButtons::Button* resume = nullptr;
    for (const auto& b : out.buttons())
      if (b.id == PauseMenu::kResume) resume = &b;
    ASSERT_NE(resume, nullptr);
    for (const auto& [down, up, name, value] :
         {std::tuple{PauseMenu::kSoundDown, PauseMenu::kSoundUp, "Sound", "30%"},
          std::tuple{PauseMenu::kMusicDown, PauseMenu::kMusicUp, "Music", "70%"}}) {
      SCOPED_TRACE(name);
      const ScreenButtons::Button *minus = nullptr, *plus = nullptr, *shown = nullptr;
      for (const auto& b : out.buttons()) {
        if (b.id == down) minus = &b;
        if (b.id == up) plus = &b;
        if (b.text == name) shown = &b;
      }
      ASSERT_TRUE(minus && plus && shown);
      EXPECT_EQ(minus->text, "-");
      EXPECT_EQ(plus->text, "+");
      EXPECT_EQ(shown->detail, value);
      EXPECT_EQ(shown->id, -1) << "the value itself is not a button";
      for (const auto* b : {minus, plus, shown}) {
        EXPECT_LT(b->min.x, b->max.x);
        EXPECT_EQ(b->min.y, minus->min.y);
        EXPECT_EQ(b->max.y, minus->max.y);
      }
      EXPECT_EQ(minus->min.x, resume->min.x) << "- is not at the row's left end";
      EXPECT_EQ(plus->max.x, resume->max.x) << "+ is not at the row's right end";
      EXPECT_GT(shown->min.x, minus->max.x);
      EXPECT_LT(shown->max.x, plus->min.x);
      EXPECT_NEAR(minus->max.x - minus->min.x, plus->max.x - plus->min.x, 0.01f) << "- and + differ in size";
      EXPECT_LT(minus->max.y, resume->min.y) << "the stepper is not under Resume";
    }
  }
}

// While the menu is open a press outside its panel lands on nothing (the game under the shade
// hears none), and every pressable shape is one of the menu's own buttons.
TEST(PauseMenuStepperTest, APressOutsideTheMenuLandsOnNothing) {
  for (const bool confirming : {false, true}) {
    SCOPED_TRACE(confirming ? "confirming" : "menu");
    const Vec2 screen = UiScreenFor(Vec2(540, 960));
    PauseMenu menu;
    menu.Open();
    WindowSettings settings;
    if (confirming) menu.Press(PauseMenu::kReset, settings);
    ScreenButtons out;
    menu.Layout(out, screen, settings);
    for (const Vec2 at : {Vec2(5, 5), Vec2(screen.x - 5, screen.y - 5), Vec2(5, screen.y * 0.5f)})
      EXPECT_EQ(out.HitTest(at), -1) << at.x << ", " << at.y;
    EXPECT_TRUE(out.Covers(Vec2(screen.x * 0.5f, screen.y * 0.5f))) << "the panel hides nothing";
    for (const auto& b : out.buttons()) {
      if (b.id < 0) continue;
      EXPECT_GE(b.id, PauseMenu::kResume) << "'" << b.text << "' has a game button's id";
    }
  }
}

}  // namespace
}  // namespace fy::view
