/*
 * Runs a move and a fade side by side on one object, then destroys the object under a third tween
 * to see that its completion callback stays silent.
 */
#include "platform/tween/Tweens.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/WidgetTweens.h"
#include "support/WorldTest.h"

namespace fy {
namespace {

class WidgetTweensTest : public testing::WorldTest {};

TEST_F(WidgetTweensTest, MessageRisesAndFadesThenEndsSilentlyWhenGone) {
  GameObject& msg = Make("message");
  auto& rect = RectTransform::Of(msg);
  auto& image = msg.AddComponent<Image>();
  bool risen = false;
  WidgetTweens::AnchoredPosition(rect, Vec2(0, 500), 2).OnComplete([&] { risen = true; });
  // The one-second delay plus one second of fading ends together with the two-second rise, so 2.05
  // s of running covers both.
  WidgetTweens::Fade(image, 0, 1).SetDelay(1);
  RunSeconds(1);
  EXPECT_FLOAT_EQ(image.color().a, 1);  // still waiting out its delay
  EXPECT_GT(rect.anchoredPosition().y, 0);
  RunSeconds(1.05);
  EXPECT_TRUE(risen);
  EXPECT_FLOAT_EQ(rect.anchoredPosition().y, 500);
  EXPECT_FLOAT_EQ(image.color().a, 0);
  EXPECT_FLOAT_EQ(image.color().r, 1);

  bool called = false;
  WidgetTweens::ColorOf(image, Color{1, 0, 0, 1}, 1).OnComplete([&] { called = true; });
  world().Destroy(msg);
  RunSeconds(2);
  EXPECT_FALSE(called);
}

}  // namespace
}  // namespace fy
