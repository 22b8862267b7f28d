#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "platform/core/Math.h"

namespace fy {

/// Keys the game reads. Left/Right/Up/Down pan (arrows, or W A S D in the window),
/// ZoomIn/ZoomOut zoom (+ and -), Home goes back to the first view.
enum class Key : uint8_t { Space, R, Escape, Return, Left, Right, Up, Down, ZoomIn, ZoomOut, Home, Count };

/// One finger on the screen, in pixels (origin bottom left).
struct Touch {
  int id = 0;
  Vec2 position{0, 0};
  Vec2 deltaPosition{0, 0};  // movement since the previous frame
  enum class Phase : uint8_t { Began, Moved, Stationary, Ended } phase = Phase::Began;
};

/// Input of one world, sampled once at the start of each frame. Sources (the window, the
/// headless runner, tests) feed raw events; game code reads the sampled state.
/// "Went down / went up this frame" edges last exactly one frame.
class Input {
 public:
  /// Primary pointer (mouse button 0 or the first touch) went down this frame.
  bool pointerWentDown() const { return pointerDown_; }
  /// Primary pointer went up this frame.
  bool pointerWentUp() const { return pointerUp_; }
  /// Primary pointer is held.
  bool pointerHeld() const { return pointerHeld_; }
  /// This frame's release is no tap: its source saw a drag or a release outside the screen
  /// (see FeedPointerUp). Taps on buildings ignore such a release.
  bool pointerReleaseCancelled() const { return pointerUp_ && !releaseIsTap_; }
  /// Primary pointer position in screen pixels.
  Vec2 pointerPosition() const { return pointerPos_; }
  /// Pointer movement since the previous frame, in pixels.
  Vec2 pointerDelta() const { return pointerDelta_; }

  int touchCount() const { return static_cast<int>(touches_.size()); }
  const Touch& GetTouch(int index) const { return touches_.at(static_cast<size_t>(index)); }
  const std::vector<Touch>& touches() const { return touches_; }

  /// Mouse wheel travel this frame, in notches (positive: away from the user, "zoom in").
  float wheelDelta() const { return wheel_; }

  /// Key went down this frame.
  bool KeyWentDown(Key k) const { return keyDown_[static_cast<int>(k)]; }
  bool KeyHeld(Key k) const { return keyHeld_[static_cast<int>(k)]; }

  // Raw sources. Events queue up and are applied at the next frame's sampling; an edge
  // that would undo one already applied in that frame waits for the frame after, so a press
  // and a release fed together still give one "down" frame and one "up" frame.
  /// Primary pointer goes down at a screen point.
  void FeedPointerDown(Vec2 pos);
  /// Primary pointer moves (held or hovering).
  void FeedPointerMove(Vec2 pos);
  /// Primary pointer goes up at its current position; `tap` false when the press is no tap
  /// (it was dragged past the source's threshold, or let go outside the screen).
  void FeedPointerUp(bool tap = true);
  /// Replaces the set of fingers on the screen (ids keep their identity across frames).
  /// The first finger also drives the primary pointer when no mouse is in use.
  void FeedTouches(const std::vector<std::pair<int, Vec2>>& fingers);
  /// Wheel travel in notches; what arrives between two samplings adds up for one frame.
  void FeedWheel(float notches) { pendingWheel_ += notches; }
  void FeedKeyDown(Key k);
  void FeedKeyUp(Key k);

  /// Feeds `action` at the first frame whose real time (seconds since start) reaches
  /// `realTime`: scripted input for tests and the headless runner.
  void ScheduleAt(double realTime, std::function<void(Input&)> action);
  /// Two fingers moving from a spread of `fromDistance` to `toDistance` pixels around
  /// `center` over `frames` frames, then lifted; scheduled from `realTime` on at 1/60 s steps.
  void SchedulePinch(double realTime, Vec2 center, float fromDistance, float toDistance, int frames);
  /// One finger dragged from `from` to `to` over `frames` frames (also as the primary
  /// pointer), then lifted.
  void ScheduleSwipe(double realTime, Vec2 from, Vec2 to, int frames);

  /// Applies scheduled actions due by `realTime`, then queued events, for a new frame
  /// (called by the world).
  void Sample(double realTime);
  void Sample() { Sample(0); }
  /// Forgets everything (scene load keeps input; a fresh world starts empty).
  void Reset();

 private:
  struct Event {
    enum class Kind : uint8_t { PointerDown, PointerMove, PointerUp, Touches, KeyDown, KeyUp } kind;
    Vec2 pos{0, 0};
    Key key = Key::Space;
    std::vector<std::pair<int, Vec2>> fingers;
    bool tap = true;
  };
  struct Scheduled {
    double t;
    uint64_t order;
    std::function<void(Input&)> action;
  };
  std::vector<Scheduled> timeline_;
  uint64_t timelineOrder_ = 0;
  std::deque<Event> queue_;
  std::vector<Touch> touches_;
  Vec2 pointerPos_{0, 0}, pointerDelta_{0, 0}, lastPointerPos_{0, 0};
  float wheel_ = 0, pendingWheel_ = 0;
  bool pointerDown_ = false, pointerUp_ = false, pointerHeld_ = false, releaseIsTap_ = true;
  bool keyDown_[static_cast<int>(Key::Count)] = {};
  bool keyHeld_[static_cast<int>(Key::Count)] = {};
};

}  // namespace fy
