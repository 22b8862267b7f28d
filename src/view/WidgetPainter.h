#pragma once
#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace fy {
class World;
}

namespace fy::view {

class GuiLayer;

/// Height of the world's screen in UI pixels in a portrait window: widgets are authored for
/// a 1080 x 1920 phone and keep their proportions on any portrait window.
constexpr float kUiScreenHeight = 1920;
/// Height of the world's screen in a landscape window (a phone turned on its side).
constexpr float kUiLandscapeHeight = 1080;
/// Fewest drawable pixels per UI pixel: the smallest authored text (28) never falls below
/// kMinTextPixels. A small window gets a smaller UI screen instead of smaller text.
constexpr float kMinUiScale = 0.5f;
/// No text is drawn smaller than this many pixels.
constexpr float kMinTextPixels = 14;
/// The world's screen for a drawable of `pixels`: kUiScreenHeight high for a portrait window
/// (1080 x 1920 for 9:16), kUiLandscapeHeight for a landscape one, as wide as the aspect
/// makes it; smaller where that would scale below kMinUiScale.
inline Vec2 UiScreenFor(Vec2 pixels) {
  if (pixels.x <= 0 || pixels.y <= 0) return Vec2(1080, kUiScreenHeight);
  const float height = pixels.x > pixels.y ? kUiLandscapeHeight : kUiScreenHeight;
  const float scale = std::max(pixels.y / height, kMinUiScale);
  return pixels / scale;
}

/// What one Paint drew, for checks of legibility.
struct PaintStats {
  /// One text as drawn: its box in drawable pixels (top left origin) and its colour.
  struct Drawn {
    Vec2 min, max;
    Color color;
    std::string text;
    bool worldLabel;
  };
  /// Labels and texts drawn (empty ones not counted).
  int textsDrawn = 0;
  /// Every text drawn, in drawing order (contrast checks read the pixels in their boxes).
  std::vector<Drawn> texts;
  /// Height of the smallest of them in drawable pixels (a large number when none).
  float smallestTextPixels = 1e9f;
};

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
  /// What the last Paint drew.
  const PaintStats& stats() const { return stats_; }

 private:
  void Count(float textPixels);
  /// World labels: those drawn under the widgets, or (`overWidgets`) those drawn above them.
  void PaintWorldText(World& world, Vec2 pixels, bool overWidgets);
  void PaintCanvases(World& world, Vec2 pixels);

  GuiLayer& gui_;
  float scale_ = 1;  // drawable pixels per world screen pixel, this frame
  PaintStats stats_;
};

}  // namespace fy::view
