/*
 * Computes screen rects on demand by recursing up the hierarchy until a Canvas or the root
 * supplies the whole screen; nothing is cached, so a moved parent shows at the next call.
 */
#include "platform/ui/RectTransform.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/ui/Canvas.h"

namespace fy {

namespace {
Rect ScreenOf(const GameObject& obj) { return Rect{{0, 0}, obj.world().screenSize()}; }

// The rect a widget on `obj` is laid out in.
Rect ParentRect(const GameObject& obj) {
  if (obj.GetComponent<Canvas>()) return ScreenOf(obj);
  for (Transform* p = obj.transform().parent(); p; p = p->parent()) {
    const GameObject& g = p->gameObject();
    // Tested before RectTransform, so a canvas's own RectTransform never affects its children.
    if (g.GetComponent<Canvas>()) return ScreenOf(obj);
    if (const RectTransform* rt = g.GetComponent<RectTransform>()) return rt->screenRect();
  }
  return ScreenOf(obj);
}
}  // namespace

Rect RectTransform::screenRect() const {
  const GameObject& obj = gameObject();
  if (obj.GetComponent<Canvas>()) return ScreenOf(obj);
  const Rect parent = ParentRect(obj);
  // On a 1000x800 parent at the origin, anchor and pivot (1,0), position (-20,30) and size
  // (100,100) give pivotPoint (980,30) and min (880,30).
  const Vec2 pivotPoint = parent.min + anchor_ * parent.size() + anchoredPosition_;
  const Vec2 min = pivotPoint - pivot_ * size_;
  return Rect{min, min + size_};
}

Rect RectTransform::ScreenRectOf(const GameObject& obj) {
  if (const RectTransform* rt = obj.GetComponent<RectTransform>()) return rt->screenRect();
  return ParentRect(obj);
}

RectTransform& RectTransform::Of(GameObject& obj) {
  if (RectTransform* rt = obj.GetComponent<RectTransform>()) return *rt;
  return obj.AddComponent<RectTransform>();
}

}  // namespace fy
