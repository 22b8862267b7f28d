#pragma once
#include <vector>

#include "platform/core/Math.h"

struct ImDrawList;
struct ImFont;

namespace fy::view {

/// The Dear ImGui context the view draws widgets and labels with (draw lists only: no ImGui
/// windows, no ImGui input), its fonts and its OpenGL 3 renderer. Make it with the window's
/// GL context current; one at a time.
class GuiLayer {
 public:
  GuiLayer();
  ~GuiLayer();
  GuiLayer(const GuiLayer&) = delete;
  GuiLayer& operator=(const GuiLayer&) = delete;

  /// Starts a frame over a screen of `pixels` (ImGui coordinates are pixels, top left).
  void BeginFrame(Vec2 pixels, double deltaSeconds);
  /// Draws what this frame queued into the current framebuffer.
  void Render();

  /// Drawn under everything else of the frame's widgets (labels in the 3D scene).
  ImDrawList* backList() const;
  /// Drawn over everything (the screen-space widgets).
  ImDrawList* frontList() const;
  /// The loaded font that renders `pixels` high text sharpest.
  ImFont* FontFor(float pixels) const;

 private:
  std::vector<ImFont*> fonts_;  // by size, smallest first
};

}  // namespace fy::view
