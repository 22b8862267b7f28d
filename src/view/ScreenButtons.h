#pragma once
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace fy::view {

class GuiLayer;

/// The window's own buttons (pause, area jumps, the pause menu), laid out afresh each frame
/// in world screen pixels (origin bottom left, like the game's widgets) and drawn over them.
/// They take presses before the game does: a press on one never reaches the world.
class ScreenButtons {
 public:
  enum class Look : uint8_t { Plain, Accent, Locked, Panel, Label, Shade, Idle };
  struct Button {
    int id = -1;         ///< what a press reports; -1 for a shape that only shows
    Vec2 min{0, 0};      ///< bottom left corner, screen pixels
    Vec2 max{0, 0};      ///< top right corner
    std::string text;    ///< main line, centred
    std::string detail;  ///< second, smaller line under it (a price, a value)
    std::string badge;   ///< a small count in the top right corner (empty: none)
    Look look = Look::Plain;
  };

  /// One button of a row.
  struct RowItem {
    std::string text, detail, badge;
    bool locked = false;
    bool idle = false;  ///< shown faded: a press does nothing now
  };
  /// Adds a row of equal buttons across the screen just above the game's bottom bar, with
  /// ids firstId, firstId + 1, ... in order.
  void AddBottomRow(Vec2 screen, const std::vector<RowItem>& items, int firstId);

  /// Forgets the last frame's buttons.
  void Clear() { buttons_.clear(); }
  /// Adds a button (or, with id -1, a panel or label drawn in the same order).
  void Add(Button b) { buttons_.push_back(std::move(b)); }
  /// The id of the top-most pressable button under a screen point, or -1.
  int HitTest(Vec2 screen) const;
  /// True when a screen point is on any shape (pressable or not).
  bool Covers(Vec2 screen) const;
  const std::vector<Button>& buttons() const { return buttons_; }

  /// Queues the buttons on the GuiLayer's front list for a drawable of `pixels` showing a
  /// world screen of `screen`.
  void Paint(GuiLayer& gui, Vec2 pixels, Vec2 screen) const;

 private:
  std::vector<Button> buttons_;
};

}  // namespace fy::view
