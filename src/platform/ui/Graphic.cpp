/*
 * Delegates a widget's rect to RectTransform, so nothing is stored here.
 */
#include "platform/ui/Graphic.h"

#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace fy {

Rect Graphic::screenRect() const { return RectTransform::ScreenRectOf(gameObject()); }

}  // namespace fy
