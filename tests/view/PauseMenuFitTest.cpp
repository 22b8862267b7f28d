#include <gtest/gtest.h>

#include <string>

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

INSTANTIATE_TEST_SUITE_P(Windows, PauseMenuFitTest,
                         ::testing::Values(MenuCase{{800, 600}, false}, MenuCase{{1280, 720}, false},
                                           MenuCase{{1920, 1080}, false}, MenuCase{{1920, 1061}, false},
                                           MenuCase{{540, 960}, false}, MenuCase{{360, 640}, false},
                                           MenuCase{{960, 540}, false}, MenuCase{{640, 360}, false},
                                           MenuCase{{1080, 2340}, false}, MenuCase{{640, 360}, true},
                                           MenuCase{{800, 600}, true}, MenuCase{{360, 640}, true}));

}  // namespace
}  // namespace fy
