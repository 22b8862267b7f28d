// The tutorial's spotlight over a widget in a screen corner: the ring around the widget runs
// past the screen's edges, and the four shades still tile what is left of the screen without
// a band of negative size. Headless, on a bare canvas.
#include <gtest/gtest.h>

#include <string>

#include "interaction/TutorialFocus.h"
#include "interaction/TutorialHint.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "support/WorldTest.h"

namespace fy {
namespace {

RectTransform& Widget(World& w, const std::string& name, Transform& parent, Vec2 at, Vec2 size) {
  GameObject& obj = w.CreateGameObject(name, &parent);
  RectTransform& rt = RectTransform::Of(obj);
  rt.SetAnchor(Vec2(0, 0));
  rt.SetPivot(Vec2(0, 0));
  rt.SetAnchoredPosition(at);
  rt.SetSize(size);
  obj.AddComponent<Image>();
  return rt;
}

struct CornerCase {
  const char* name;
  Vec2 at;  // the target widget's lower left corner; it is 100 x 100
};

class TutorialFocusCornerTest : public testing::WorldTest, public ::testing::WithParamInterface<CornerCase> {};

TEST_P(TutorialFocusCornerTest, ShadesTileTheScreenAroundARingThatRunsPastItsEdges) {
  TutorialFocus* focus = nullptr;
  Build([&](World& w) {
    GameObject& canvas = w.CreateGameObject("Canvas");
    canvas.AddComponent<Canvas>();
    RectTransform::Of(canvas);
    RectTransform& target = Widget(w, "Target", canvas.transform(), GetParam().at, Vec2(100, 100));
    GameObject& hint = w.CreateGameObject("Hint");
    hint.AddComponent<TutorialHint>().target = &target.gameObject();
    GameObject& root = w.CreateGameObject("Focus", &canvas.transform());
    RectTransform::Of(root);
    focus = &root.AddComponent<TutorialFocus>();
    focus->hints = {&hint};
    for (int k = 0; k < 4; ++k)
      focus->shades.emplace_back(&Widget(w, "Shade" + std::to_string(k), root.transform(), Vec2(0), Vec2(1)));
    focus->ring = &Widget(w, "Ring", root.transform(), Vec2(0), Vec2(1));
  });
  StepFrames(2);
  ASSERT_TRUE(focus->pointing());
  const Vec2 screen = world().screenSize();
  const RectTransform& ring = *focus->ring;
  const Rect hole{ring.anchoredPosition(), ring.anchoredPosition() + ring.size()};
  const Rect target{GetParam().at, GetParam().at + Vec2(100)};
  EXPECT_TRUE(hole.Contains(target.min) && hole.Contains(target.max)) << "the ring rings its target";
  EXPECT_TRUE(hole.min.x < 0 || hole.min.y < 0 || hole.max.x > screen.x || hole.max.y > screen.y)
      << "the case puts the ring past an edge";
  // What the shades cover on the screen, plus the part of the hole on it, is the screen.
  const auto onScreen = [&](const Rect& r) {
    const Vec2 lo = glm::max(r.min, Vec2(0)), hi = glm::min(r.max, screen);
    return hi.x > lo.x && hi.y > lo.y ? static_cast<double>(hi.x - lo.x) * (hi.y - lo.y) : 0.0;
  };
  double covered = onScreen(hole);
  for (const Ref<RectTransform>& shade : focus->shades) {
    const Vec2 size = shade->size();
    EXPECT_GE(size.x, 0) << shade->gameObject().name;
    EXPECT_GE(size.y, 0) << shade->gameObject().name;
    covered += onScreen(Rect{shade->anchoredPosition(), shade->anchoredPosition() + size});
  }
  EXPECT_NEAR(covered, static_cast<double>(screen.x) * screen.y, 1.0);
}

INSTANTIATE_TEST_SUITE_P(Corners, TutorialFocusCornerTest,
                         ::testing::Values(CornerCase{"BottomLeft", Vec2(0, 0)},
                                           CornerCase{"TopRight", Vec2(980, 1820)},
                                           CornerCase{"LeftEdge", Vec2(-20, 900)},
                                           CornerCase{"BottomEdge", Vec2(500, -20)}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace fy
