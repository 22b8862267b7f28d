#pragma once
#include "platform/core/Math.h"
#include "platform/tween/Tween.h"

namespace fy {

class Graphic;
class RectTransform;
class WorldText;

/// Tweens of widgets, on the current world's tween engine. Each ends silently once its
/// widget is destroyed; the usual Tween setters (ease, delay, clock, callback) apply.
namespace WidgetTweens {
/// Anchored position of a widget to `to` pixels over `duration` seconds.
Tween AnchoredPosition(RectTransform& rect, Vec2 to, float duration);
/// Colour of an image or a label.
Tween ColorOf(Graphic& graphic, Color to, float duration);
/// Alpha only of an image or a label (red, green and blue as they are when it starts).
Tween Fade(Graphic& graphic, float alpha, float duration);
/// Colour of a 3D sign.
Tween ColorOf(WorldText& text, Color to, float duration);
}  // namespace WidgetTweens

}  // namespace fy
