#pragma once
#include "platform/core/Math.h"

namespace fy {
class World;
}

namespace fy::view {

class GuiLayer;

/// Draws a world's text and widgets through the GuiLayer's draw lists: WorldText labels
/// where the main camera sees them, then every active Canvas (sortingOrder, then creation
/// order) with its Images and Texts in hierarchy order, the same order UiSystem hit-tests
/// in. Widget rects are pixels with the origin at the bottom left; ImGui's is the top left.
class WidgetPainter {
 public:
  explicit WidgetPainter(GuiLayer& gui) : gui_(gui) {}

  /// Queues this frame's labels and widgets of `world` on a screen of `pixels`.
  void Paint(World& world, Vec2 pixels);

 private:
  void PaintWorldText(World& world, Vec2 pixels);
  void PaintCanvases(World& world, Vec2 pixels);

  GuiLayer& gui_;
};

}  // namespace fy::view
