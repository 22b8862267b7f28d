#pragma once
#include <string>

#include "platform/ui/Graphic.h"

namespace fy {

/// A coloured rectangle, optionally showing a named sprite.
class Image final : public Behaviour<Image, Graphic> {
 public:
  /// Sprite id the view looks up ("" draws a plain rectangle in the colour).
  std::string sprite;
  /// Share of the image drawn, 0..1, filled left to right (progress bars).
  float fillAmount = 1;
};

}  // namespace fy
