#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace fy {

/// A text label in the 3D scene (signs, price tags): drawn at its object's position and
/// facing, `characterSize` world units per em at scale 1.
class WorldText final : public Behaviour<WorldText> {
 public:
  std::string text;
  bool richText = true;
  /// World units of one em at scale 1.
  float characterSize = 0.1f;
  /// Glyph resolution the view renders at, in pixels.
  int fontSize = 64;
  /// Drawn over the screen's widgets rather than under them (a tutorial hint that must stay
  /// readable above the spotlight's shade).
  bool overWidgets = false;

  Color color() const { return color_; }
  void SetColor(const Color& c) { color_ = c; }

 private:
  Color color_ = Color::White();
};

}  // namespace fy
