// The buttons along the bottom of the main scene's screen (the factory's merge and max-speed
// buttons, the window's area row) and the pause button, over the windows a phone or a
// desktop gives: each lies inside the screen and none overlaps another. The side scenes'
// header (title, hint, back button) stays clear of the pause button too.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/AreaJumps.h"
#include "app/AreaRow.h"
#include "content/MainScene.h"
#include "content/SideScenes.h"
#include "platform/core/GameObject.h"
#include "platform/scene/SceneManager.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "support/MainSceneLoad.h"
#include "support/WorldTest.h"
#include "view/WidgetPainter.h"
#include "view/WindowControls.h"
#include "view/WindowSettings.h"

namespace fy {
namespace {

struct Box {
  std::string name;
  Vec2 min, max;
};

bool Overlap(const Box& a, const Box& b) {
  return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

bool Inside(const Box& b, Vec2 screen) {
  return b.min.x >= 0 && b.min.y >= 0 && b.max.x <= screen.x && b.max.y <= screen.y;
}

std::string Describe(const Box& b) {
  return b.name + " [" + std::to_string(b.min.x) + ", " + std::to_string(b.min.y) + "] - [" + std::to_string(b.max.x) +
         ", " + std::to_string(b.max.y) + "]";
}

class ScreenButtonsFitTest : public testing::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    world().store().SetInt("TutorialShown", 1);
    ASSERT_EQ(testing::LoadMainScene(world(), scene), "");
    StepFrames(2);
  }
  void TearDown() override {
    scene.reset();
    WorldTest::TearDown();
  }

  /// The bottom buttons and the window's own, laid out for a window of `pixels`.
  std::vector<Box> LayOut(Vec2 pixels, Vec2& screen) {
    screen = view::UiScreenFor(pixels);
    world().SetScreenSize(screen);
    StepFrames(1);  // the widgets follow the screen's orientation
    std::vector<Box> out;
    for (Button* b : {scene->factory.mergeButton.get(), scene->factory.maxSpeedButton.get()}) {
      if (!b) continue;
      const Rect r = RectTransform::ScreenRectOf(b->gameObject());
      out.push_back({b->gameObject().name, r.min, r.max});
    }
    view::WindowHooks hooks;
    app::HookAreaRow(hooks, areas);
    view::WindowControls controls(world(), settings, "", std::move(hooks));
    controls.Layout(screen);
    for (const view::ScreenButtons::Button& b : controls.buttons().buttons())
      out.push_back({"window button '" + b.text + "'", b.min, b.max});
    return out;
  }

  std::optional<MainScene> scene;
  AreaJumps areas;
  view::WindowSettings settings;
};

// Phones upright and on their side from the smallest supported window up, and desktop
// windows of other shapes.
const Vec2 kWindows[] = {{360, 640},   {360, 800}, {540, 960}, {720, 1280}, {1080, 1920}, {1080, 2400}, {600, 800},
                         {1000, 1000}, {640, 360}, {800, 600}, {960, 540},  {1280, 720},  {1920, 1080}, {2400, 1080}};

TEST_F(ScreenButtonsFitTest, BottomButtonsLieOnScreenAndApartAtEveryWindowSize) {
  for (const Vec2 pixels : kWindows) {
    SCOPED_TRACE(std::to_string(static_cast<int>(pixels.x)) + " x " + std::to_string(static_cast<int>(pixels.y)));
    Vec2 screen;
    const std::vector<Box> boxes = LayOut(pixels, screen);
    ASSERT_GE(boxes.size(), 2u + AreaJumps::kAreas + 1) << "merge, max speed, the area row and pause";
    for (size_t i = 0; i < boxes.size(); ++i) {
      EXPECT_TRUE(Inside(boxes[i], screen))
          << Describe(boxes[i]) << " runs off the " << screen.x << " x " << screen.y << " screen";
      for (size_t j = i + 1; j < boxes.size(); ++j)
        EXPECT_FALSE(Overlap(boxes[i], boxes[j])) << Describe(boxes[i]) << " overlaps " << Describe(boxes[j]);
    }
  }
}

// Moving the buttons keeps their words.
TEST_F(ScreenButtonsFitTest, BottomButtonsKeepTheirLabels) {
  const struct {
    Button* button;
    const char* label;
  } cases[] = {{scene->factory.mergeButton.get(), "Merge"}, {scene->factory.maxSpeedButton.get(), "Max speed"}};
  for (const auto& c : cases) {
    ASSERT_NE(c.button, nullptr) << c.label;
    const Text* text = c.button->gameObject().GetComponentInChildren<Text>();
    ASSERT_NE(text, nullptr) << c.label;
    EXPECT_EQ(text->text, c.label);
  }
}

// A side scene in a window: none of its header's title, hint and back button sits under the
// window's pause button, and the back button lies on the screen.
TEST(SideSceneHeaderFitTest, HeaderStaysClearOfThePauseButtonAtEveryWindowSize) {
  for (const Vec2 pixels : kWindows) {
    SCOPED_TRACE(std::to_string(static_cast<int>(pixels.x)) + " x " + std::to_string(static_cast<int>(pixels.y)));
    WorldOptions options;
    options.shownInWindow = true;
    options.screenSize = view::UiScreenFor(pixels);
    World world(std::move(options));
    RegisterSideScenes(world.scenes());
    world.LoadSceneNow(kFightSceneIndex);
    world.StepFrames(1);
    view::WindowSettings settings;
    view::WindowControls controls(world, settings, "");
    controls.Layout(world.screenSize());
    ASSERT_EQ(controls.buttons().buttons().size(), 1u);
    const view::ScreenButtons::Button& pause = controls.buttons().buttons()[0];
    const Box pauseBox{"the pause button", pause.min, pause.max};
    for (const char* path : {"HeaderCanvas/HeaderCard", "HeaderCanvas/HintCard", "HeaderCanvas/Title",
                             "HeaderCanvas/Hint", "HeaderCanvas/BackButton"}) {
      GameObject* obj = world.FindByPath(path);
      ASSERT_NE(obj, nullptr) << path;
      const Rect r = RectTransform::ScreenRectOf(*obj);
      const Box box{path, r.min, r.max};
      if (obj->GetComponent<Button>()) {
        EXPECT_TRUE(Inside(box, world.screenSize())) << Describe(box) << " runs off the screen";
      }
      EXPECT_FALSE(Overlap(box, pauseBox)) << Describe(box) << " lies under " << Describe(pauseBox);
    }
  }
}

// The header's texts sit inside their cards, the hint centred across its own, and the back
// button below the cards, at every window size.
TEST(SideSceneHeaderFitTest, TextsSitInsideTheirCardsAndTheBackButtonBelowThem) {
  for (const Vec2 pixels : kWindows) {
    SCOPED_TRACE(std::to_string(static_cast<int>(pixels.x)) + " x " + std::to_string(static_cast<int>(pixels.y)));
    WorldOptions options;
    options.shownInWindow = true;
    options.screenSize = view::UiScreenFor(pixels);
    World world(std::move(options));
    RegisterSideScenes(world.scenes());
    world.LoadSceneNow(kTrashSceneIndex);
    world.StepFrames(1);
    const auto rectOf = [&](const char* name) {
      GameObject* obj = world.FindByPath(std::string("HeaderCanvas/") + name);
      EXPECT_NE(obj, nullptr) << name;
      return obj ? RectTransform::ScreenRectOf(*obj) : Rect{};
    };
    const auto inside = [](const Rect& in, const Rect& out) {
      return in.min.x >= out.min.x && in.min.y >= out.min.y && in.max.x <= out.max.x && in.max.y <= out.max.y;
    };
    const Rect header = rectOf("HeaderCard"), hintCard = rectOf("HintCard");
    // Upright the header's card holds both texts; otherwise the hint has a card of its own.
    const Rect hintHome = hintCard.size().x > 0 ? hintCard : header;
    const Rect title = rectOf("Title"), hint = rectOf("Hint"), back = rectOf("BackButton");
    EXPECT_TRUE(inside(title, header)) << "the title runs off its card";
    EXPECT_TRUE(inside(hint, hintHome)) << "the hint runs off its card";
    EXPECT_NEAR(hint.center().x, hintHome.center().x, 0.5f) << "the hint is off the middle of its card";
    for (const Rect& card : {header, hintCard})
      if (card.size().x > 0) {
        EXPECT_LT(back.max.y, card.min.y) << "the back button is not below the cards";
      }
  }
}

}  // namespace
}  // namespace fy
