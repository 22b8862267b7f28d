#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "platform/core/Math.h"

namespace fy {

class Button;
class GameObject;
class World;
struct MainScene;

/// What a player sees of the running main scene: the labels and signs that are shown, the
/// buttons that are shown and pressable, and where an object appears on the screen. The
/// autoplayer decides from this alone; it never reads the game's components.
class ScreenView {
 public:
  /// `scene` must stay loaded while the view is used.
  ScreenView(World& world, const MainScene& scene);

  /// Text of the shown label or world sign at `path`; nothing when hidden or missing.
  std::optional<std::string> Label(const std::string& path) const;
  /// The object at `path` exists and is shown.
  bool Shown(const std::string& path) const;
  /// The button at `path` is shown and pressable, and some point of it is not covered by
  /// another widget (a press there reaches it), as the screen stood when this frame was
  /// first asked about it.
  bool Pressable(const std::string& path) const;
  /// A point on the screen where a press reaches the pressable button at `path`: its centre
  /// when that is clear, else a clear point across it. False when there is none.
  bool PressPoint(const std::string& path, Vec2& screen) const;
  /// Coins as the counter shows them (rounded as it rounds: "3.38K$" is 3380).
  long long Coins() const;

  /// Where `path` appears on the screen (its collider's centre), also off screen; false when
  /// it is missing or behind the camera.
  bool Project(const std::string& path, Vec2& screen) const;
  /// A point where a tap reaches `path`: its projection, inside the screen's playable part
  /// (clear of the counter and the bottom buttons), over no widget, and the first thing a
  /// ray from there meets is the target. False when there is none now.
  bool TapPoint(const std::string& path, Vec2& screen) const;
  /// A press at `screen` reaches no tappable object and no widget (the start of a swipe, a
  /// tap that only speeds the line up).
  bool IsFreeGround(Vec2 screen) const;
  /// Path of what a press at `screen` reaches first ("" when nothing).
  std::string LandsOn(Vec2 screen) const;
  /// The point is inside the playable part of the screen.
  bool InPlayArea(Vec2 screen) const;

  Vec2 size() const;

  /// Reads an amount as labels show it ("250", "25000$", "12K", "3.38K$", "1.2M"); -1 when
  /// the text is no amount (a maxed level's "-" or "").
  static long long ParseAmount(std::string_view text);

 private:
  GameObject* HitAt(Vec2 screen) const;
  bool FindPressPoint(const GameObject& obj, const Button& button, Vec2& screen) const;

  /// Pressable's answers of the current frame.
  struct PressAnswer {
    bool found = false;
    Vec2 at{0, 0};
  };
  mutable uint64_t answersFrame_ = ~0ull;
  mutable std::map<std::string, PressAnswer, std::less<>> answers_;

  World& world_;
  /// Paths of every tappable object and button of the scene (fixed once it is built).
  std::set<std::string> targets_;
};

}  // namespace fy
