// The window's own buttons answer a press with one click sound and their action; a press on
// nothing of theirs makes no sound, and neither does one on the shade of the open menu.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "support/WorldTest.h"
#include "view/PauseMenu.h"
#include "view/WindowControls.h"

namespace fy {
namespace {

using view::PauseMenu;
using view::WindowControls;

const Vec2 kWindow(540, 960);
const Vec2 kScreen(1080, 1920);
const Vec2 kGameButtonMin(100, 800), kGameButtonMax(300, 900);

class WindowClickTest : public testing::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    view::WindowHooks hooks;
    hooks.clickSound = [this] { ++clicks; };
    hooks.gameButtons = [](World&, Vec2, view::ScreenButtons& out) {
      view::ScreenButtons::Button b;
      b.id = 5;
      b.min = kGameButtonMin;
      b.max = kGameButtonMax;
      out.Add(b);
    };
    hooks.gamePress = [this](World&, int id) { pressed.push_back(id); };
    controls = std::make_unique<WindowControls>(world(), settings, "", std::move(hooks));
  }
  void TearDown() override {
    controls.reset();
    WorldTest::TearDown();
  }
  /// A left click at a world screen point.
  void ClickAt(Vec2 ui) {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = static_cast<int>(ui.x * kWindow.x / kScreen.x);
    e.button.y = static_cast<int>((kScreen.y - ui.y) * kWindow.y / kScreen.y);
    controls->Handle(e, kWindow, kScreen);
    e.type = SDL_MOUSEBUTTONUP;
    controls->Handle(e, kWindow, kScreen);
  }
  Vec2 Centre(int id) const {
    for (const auto& b : controls->buttons().buttons())
      if (b.id == id) return (b.min + b.max) * 0.5f;
    ADD_FAILURE() << "no button " << id;
    return Vec2(-1);
  }

  view::WindowSettings settings;
  std::unique_ptr<WindowControls> controls;
  int clicks = 0;
  std::vector<int> pressed;
};

TEST_F(WindowClickTest, AButtonClicksOnceAndNothingElseClicks) {
  ClickAt((kGameButtonMin + kGameButtonMax) * 0.5f);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(pressed, std::vector<int>{5});
  ClickAt(Vec2(700, 500));  // nothing of the window's there: the game's own
  EXPECT_EQ(clicks, 1) << "a press beside every button clicked";
  EXPECT_EQ(pressed, std::vector<int>{5});

  ClickAt(Centre(WindowControls::kPauseButton));
  EXPECT_EQ(clicks, 2);
  ASSERT_TRUE(controls->paused());
  ClickAt(Vec2(10, 10));  // on the shade of the open menu
  EXPECT_EQ(clicks, 2) << "a press on the shade clicked";
  EXPECT_TRUE(controls->paused());
  ClickAt(Centre(PauseMenu::kResume));
  EXPECT_EQ(clicks, 3);
  EXPECT_FALSE(controls->paused());
  EXPECT_EQ(pressed, std::vector<int>{5}) << "a press in the menu reached the game's buttons";
}

}  // namespace
}  // namespace fy
