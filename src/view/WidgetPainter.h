#pragma once
#include "platform/core/Math.h"

namespace fy {
class World;
}

namespace fy::view {

class GuiLayer;

/// Height of the world's screen in UI pixels, whatever the window's size: widgets are
/// authored for a 1080 x 1920 portrait phone and keep their proportions on any window.
constexpr float kUiScreenHeight = 1920;
/// The world's screen for a drawable of `pixels`: kUiScreenHeight high, as wide as the
/// window's aspect makes it (1080 for a 9:16 window).
inline Vec2 UiScreenFor(Vec2 pixels) {
  return pixels.y > 0 ? Vec2(kUiScreenHeight * pixels.x / pixels.y, kUiScreenHeight) : Vec2(1080, kUiScreenHeight);
}

/// Draws a world's text and widgets through the GuiLayer's draw lists: WorldText labels
/// where the main camera sees them, then every active Canvas (sortingOrder, then creation
/// order) with its Images and Texts in hierarchy order, the same order UiSystem hit-tests
/// in. Widget rects are world screen pixels (see UiScreenFor) with the origin at the bottom
/// left; they are scaled to the drawable, whose origin in ImGui is the top left.
class WidgetPainter {
 public:
  explicit WidgetPainter(GuiLayer& gui) : gui_(gui) {}

  /// Queues this frame's labels and widgets of `world` on a drawable of `pixels`.
  void Paint(World& world, Vec2 pixels);

 private:
  void PaintWorldText(World& world, Vec2 pixels);
  void PaintCanvases(World& world, Vec2 pixels);

  GuiLayer& gui_;
  float scale_ = 1;  // drawable pixels per world screen pixel, this frame
};

}  // namespace fy::view
