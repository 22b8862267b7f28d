#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "view/PauseMenu.h"
#include "view/ScreenButtons.h"
#include "view/WidgetPainter.h"
#include "view/WindowSettings.h"

namespace fy {
namespace {

struct MenuCase {
  Vec2 window;      // drawable pixels
  bool confirming;  // the reset question instead of the menu
};

class PauseMenuFitTest : public ::testing::TestWithParam<MenuCase> {};

// The pause menu's frame and every row lie inside the screen with a margin, rows keep a
// size a finger can press, and no two pressable rows overlap.
TEST_P(PauseMenuFitTest, TheWholeMenuIsOnTheScreen) {
  const Vec2 screen = view::UiScreenFor(GetParam().window);
  view::PauseMenu menu;
  menu.Open();
  view::WindowSettings settings;
  if (GetParam().confirming) menu.Press(view::PauseMenu::kReset, settings);
  view::ScreenButtons out;
  menu.Layout(out, screen, settings);
  ASSERT_GT(out.buttons().size(), 3u);
  for (size_t i = 0; i < out.buttons().size(); ++i) {
    const view::ScreenButtons::Button& b = out.buttons()[i];
    if (b.min == Vec2(0, 0) && b.max == screen) continue;  // the shade over the whole game
    EXPECT_TRUE(b.min.x >= 20 && b.min.y >= 20 && b.max.x <= screen.x - 20 && b.max.y <= screen.y - 20)
        << "'" << b.text << "' [" << b.min.x << ", " << b.min.y << "] - [" << b.max.x << ", " << b.max.y << "] on "
        << screen.x << " x " << screen.y;
    if (b.id < 0) continue;
    EXPECT_GE(b.max.y - b.min.y, 70) << "'" << b.text << "' is too thin to press";
    for (size_t j = i + 1; j < out.buttons().size(); ++j) {
      const view::ScreenButtons::Button& c = out.buttons()[j];
      if (c.id < 0) continue;
      EXPECT_FALSE(b.min.x < c.max.x && c.min.x < b.max.x && b.min.y < c.max.y && c.min.y < b.max.y)
          << "'" << b.text << "' overlaps '" << c.text << "'";
    }
  }
}

// The frame stands in the middle of the screen with the title at its top and the rows inside
// it, as far in from its left edge as from its right; the rows read down a column, then down a
// second one from the same top when a wide screen is too short for one column of rows a finger
// can press, the first column holding the odd row; a screen that fits one column keeps one.
TEST_P(PauseMenuFitTest, TheRowsReadInOrderInsideTheFrame) {
  const Vec2 screen = view::UiScreenFor(GetParam().window);
  view::PauseMenu menu;
  menu.Open();
  view::WindowSettings settings;
  if (GetParam().confirming) menu.Press(view::PauseMenu::kReset, settings);
  view::ScreenButtons out;
  menu.Layout(out, screen, settings);
  using L = view::ScreenButtons::Look;
  const view::ScreenButtons::Button* panel = nullptr;
  const view::ScreenButtons::Button* title = nullptr;
  std::vector<const view::ScreenButtons::Button*> rows;  // each row's leftmost part, in order
  for (const view::ScreenButtons::Button& b : out.buttons()) {
    if (b.look == L::Shade) continue;
    if (b.look == L::Panel)
      panel = &b;
    else if (!title)
      title = &b;
    else if (rows.empty() || b.max.y != rows.back()->max.y)
      rows.push_back(&b);
    else
      EXPECT_GT(b.min.x, rows.back()->min.x) << "a stepper's parts go left to right";
  }
  ASSERT_TRUE(panel && title);
  ASSERT_EQ(rows.size(), GetParam().confirming ? 3u : 9u);
  EXPECT_NEAR((panel->min.x + panel->max.x) * 0.5f, screen.x * 0.5f, 0.5f);
  EXPECT_NEAR((panel->min.y + panel->max.y) * 0.5f, screen.y * 0.5f, 0.5f);
  EXPECT_TRUE(title->min.x >= panel->min.x && title->max.x <= panel->max.x && title->max.y <= panel->max.y)
      << "the title runs out of the frame";
  float left = screen.x, right = 0;
  std::vector<float> columnLefts;
  std::vector<int> perColumn;
  for (size_t i = 0; i < rows.size(); ++i) {
    const view::ScreenButtons::Button& r = *rows[i];
    SCOPED_TRACE("'" + r.text + "'");
    EXPECT_GE(title->min.y, r.max.y) << "the title sits over every row";
    EXPECT_GE(r.min.y, panel->min.y + 10) << "the last rows stay inside the frame";
    left = std::min(left, r.min.x);
    if (columnLefts.empty() || r.min.x > columnLefts.back() + 1) {
      if (!columnLefts.empty()) {
        EXPECT_FLOAT_EQ(r.max.y, rows.front()->max.y) << "a column starts at the top";
      }
      columnLefts.push_back(r.min.x);
      perColumn.push_back(0);
    } else {
      EXPECT_LT(r.max.y, rows[i - 1]->min.y) << "the rows of a column go down in order";
    }
    ++perColumn.back();
  }
  for (const view::ScreenButtons::Button& b : out.buttons())
    if (b.look != L::Shade && b.look != L::Panel) right = std::max(right, b.max.x);
  EXPECT_GE(left - panel->min.x, 10);
  EXPECT_NEAR(left - panel->min.x, panel->max.x - right, 0.5f) << "the rows are centred in the frame";
  ASSERT_LE(perColumn.size(), 2u);
  // One column's rows: 104 high with gaps of 22, squeezed to fit 230 pixels less than the screen.
  const float oneColumnRow = 104 * std::min(1.0f, (screen.y - 230) / (static_cast<float>(rows.size()) * 126));
  if (perColumn.size() == 2) {
    EXPECT_GT(screen.x, screen.y) << "only a wide screen takes two columns";
    EXPECT_LT(oneColumnRow, 75) << "two columns where one would do";
    EXPECT_EQ(perColumn[0], perColumn[1] + static_cast<int>(rows.size() % 2));
  } else {
    EXPECT_TRUE(screen.x <= screen.y || GetParam().confirming || oneColumnRow >= 70)
        << "one column of rows " << oneColumnRow << " high on a wide screen";
  }
}

INSTANTIATE_TEST_SUITE_P(Windows, PauseMenuFitTest,
                         ::testing::Values(MenuCase{{800, 600}, false}, MenuCase{{1280, 720}, false},
                                           MenuCase{{1920, 1080}, false}, MenuCase{{1920, 1061}, false},
                                           MenuCase{{540, 960}, false}, MenuCase{{360, 640}, false},
                                           MenuCase{{960, 540}, false}, MenuCase{{640, 360}, false},
                                           MenuCase{{854, 480}, false}, MenuCase{{1080, 2340}, false},
                                           MenuCase{{640, 360}, true}, MenuCase{{800, 600}, true},
                                           MenuCase{{360, 640}, true}));

}  // namespace
}  // namespace fy
