/*
 * Builds ready-made tweens for widgets: a getter lambda reads the current value, a setter lambda
 * writes it back, and the widget itself goes along as the target. The engine comes from the world
 * that the widget belongs to, so a caller needs nothing but the widget.
 */
#include "platform/ui/WidgetTweens.h"

#include "platform/core/World.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/WorldText.h"

namespace fy::WidgetTweens {

// The widgets are components: the tween targets them, so the raw pointer in each lambda is
// never used after the widget is gone.
Tween AnchoredPosition(RectTransform& rect, Vec2 to, float duration) {
  RectTransform* r = &rect;
  return rect.world().module<Tweens>().TweenVec2(
      Ref<Object>(r), [r] { return r->anchoredPosition(); }, [r](Vec2 v) { r->SetAnchoredPosition(v); }, to, duration);
}

Tween ColorOf(Graphic& graphic, Color to, float duration) {
  Graphic* g = &graphic;
  return graphic.world().module<Tweens>().TweenColor(
      Ref<Object>(g), [g] { return g->color(); }, [g](Color c) { g->SetColor(c); }, to, duration);
}

Tween Fade(Graphic& graphic, float alpha, float duration) {
  Graphic* g = &graphic;
  return graphic.world().module<Tweens>().TweenFloat(
      Ref<Object>(g), [g] { return g->color().a; },
      [g](float a) {
        // The whole colour is read again on every write and only its alpha replaced, so red, green
        // and blue set by other code while the fade runs are kept.
        Color c = g->color();
        c.a = a;
        g->SetColor(c);
      },
      alpha, duration);
}

Tween ColorOf(WorldText& text, Color to, float duration) {
  WorldText* t = &text;
  return text.world().module<Tweens>().TweenColor(
      Ref<Object>(t), [t] { return t->color(); }, [t](Color c) { t->SetColor(c); }, to, duration);
}

}  // namespace fy::WidgetTweens
