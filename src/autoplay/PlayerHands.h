#pragma once
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace fy {

class ScreenView;
class World;

/// One thing the autoplayer did, as it stood at that moment.
struct PlayerAction {
  /// Game seconds since the run began.
  double t = 0;
  /// Player (wall-clock) seconds since the run began.
  double real = 0;
  /// "tap", "press" or "swipe".
  std::string kind;
  /// Object path of a tap or press ("" for a swipe).
  std::string target;
  /// Screen pixels: the tap point, or where a swipe starts and ends.
  Vec2 from{0, 0}, to{0, 0};
  /// tap: the point was inside the screen; press: the button was shown, pressable and not
  /// covered (pressed at a point where it is the widget on top).
  bool allowed = false;
  /// tap: path of what the press reached first; press: "accepted", "refused" or "covered".
  std::string outcome;
};

/// The autoplayer's finger: feeds taps and swipes into the world's input the way a touch
/// screen does, and presses buttons as the window does, one action at a time, recording
/// each. Call BeforeFrame before every frame.
class PlayerHands {
 public:
  PlayerHands(World& world, const ScreenView& view, double startTime);

  /// An action is still under way (a tap waits for its release, a swipe for its frames).
  bool busy() const { return releasePending_ || swipeFrames_ > 0; }
  /// Feeds what the running action needs this frame.
  void BeforeFrame();

  /// Presses the pointer at `screen` now and lifts it on the next frame.
  void Tap(const std::string& target, Vec2 screen);
  /// Presses the button at `path` where the screen shows it uncovered, through the UI
  /// system as the window does; true when it accepted. A covered button is not pressed.
  bool Press(const std::string& path);
  /// Drags one finger from `from` to `to` over a third of a second.
  void Swipe(Vec2 from, Vec2 to);

  const std::vector<PlayerAction>& actions() const { return actions_; }

 private:
  PlayerAction& Record(const char* kind, std::string target);

  World& world_;
  const ScreenView& view_;
  double startTime_ = 0;
  double realStart_ = 0;
  bool releasePending_ = false;
  int swipeFrames_ = 0;
  std::vector<PlayerAction> actions_;
};

}  // namespace fy
