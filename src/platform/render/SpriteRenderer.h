#pragma once
#include <string>

#include "platform/core/Math.h"
#include "platform/render/Renderer.h"

namespace fy {

/// Draws a named sprite as a flat rectangle on the object's XY plane, tinted by `color`.
class SpriteRenderer final : public Behaviour<SpriteRenderer, Renderer> {
 public:
  /// Sprite id the view looks up ("" draws a plain rectangle in `color`).
  std::string sprite;
  Color color = Color::White();
  /// World units at scale 1.
  Vec2 size{1, 1};
  bool flipX = false;
  bool flipY = false;
  /// Higher draws later (on top) among sprites.
  int sortingOrder = 0;

  Bounds localBounds() const override;
};

}  // namespace fy
