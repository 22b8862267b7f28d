#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/ui/Rect.h"

namespace fy {

/// Base of drawn widgets (Text, Image): a colour and whether it catches pointer hits.
/// Its place is its object's RectTransform (or its parent rect without one).
/// Not a component of its own.
class Graphic : public Component {
 public:
  /// Tint in 0..1 per channel; alpha 0 hides it but it still catches hits.
  Color color() const { return color_; }
  void SetColor(const Color& c) { color_ = c; }
  /// Caught by UiSystem::RaycastAt (and so routes presses to the Button above it).
  bool raycastTarget = true;

  /// The widget's rect on the screen.
  Rect screenRect() const;

 private:
  Color color_ = Color::White();
};

}  // namespace fy
