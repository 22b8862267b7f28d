#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/Math.h"

union SDL_Event;

namespace fy {
class World;
}

namespace fy::view {

/// Turns the window's SDL events into a world's input. The mouse is the primary pointer;
/// fingers are touches, and the first finger also drives the pointer while the mouse is
/// not held. A press (mouse or finger) that lands on a widget goes to UiSystem::PressAt
/// and is kept from the world (no pointer edge, no touch) until it is lifted.
/// Coordinates become world screen pixels (see UiScreenFor) with the origin at the bottom left.
/// A pointer press that travels past kTapSlop window points, or is let go outside the window,
/// is released as no tap (Input::pointerReleaseCancelled): dragging the view never opens a panel.
class InputBridge {
 public:
  /// How far (window points) a press may wander and still be a tap.
  static constexpr float kTapSlop = 10;

  explicit InputBridge(World& world) : world_(world) {}

  /// Feeds one event. `windowSize` is the window in SDL's coordinates (points) and
  /// `screenSize` the world's screen that the window shows (any scale of it).
  void Handle(const SDL_Event& event, Vec2 windowSize, Vec2 screenSize);
  /// After a batch of events, before the world's frame: feeds the fingers' state and runs
  /// the widget presses of the batch.
  void EndEvents();
  /// The window lost focus: a held mouse and held keys are released, since their releases
  /// will not come here.
  void ReleaseAll();

  /// A window point (SDL points from the top left, pixel centres) as world screen pixels.
  static Vec2 ToScreen(int x, int y, Vec2 windowSize, Vec2 screenSize);
  /// A finger point (0..1 across the window from the top left) as world screen pixels.
  static Vec2 FingerToScreen(float x, float y, Vec2 screenSize) { return {x * screenSize.x, (1 - y) * screenSize.y}; }

 private:
  struct Finger {
    int64_t sdlId;
    int id;
    Vec2 position;
  };
  void FeedFingers();
  /// Starts watching a pointer press at a window point for its travel.
  void PressBegan(Vec2 windowPoint);
  /// A held pointer at a window point: past the slop, the press is no tap any more.
  void PressMoved(Vec2 windowPoint);
  /// Releases the pointer at a window point: a tap unless it travelled or left the window.
  void PressEnded(Vec2 windowPoint, Vec2 windowSize);
  bool OverUi(Vec2 screen) const;

  World& world_;
  std::vector<Vec2> pendingPresses_;
  std::vector<Finger> fingers_;         // fed to the world, in the order they went down
  std::vector<int64_t> widgetFingers_;  // fingers that went down on a widget
  bool fingersChanged_ = false;
  bool fingerAddedSinceFeed_ = false;
  int nextFingerId_ = 1;
  int64_t pointerFinger_ = -1;   // SDL id of the finger driving the pointer, -1 none
  bool mouseHeld_ = false;       // held and fed to the world
  bool mouseOnWidget_ = false;   // held after pressing a widget
  Vec2 pressFrom_{0, 0};         // window point where the pointer went down
  bool pressTravelled_ = false;  // the pointer press went past kTapSlop
};

}  // namespace fy::view
