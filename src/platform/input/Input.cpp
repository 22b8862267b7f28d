/*
 * Turns raw pointer, touch and key events into per-frame input state. The Feed methods only append
 * to queue_, and scheduled gestures go through the same methods when their time comes. Sample, run
 * once a frame, fires the due actions, resets the one-frame flags and then applies queued events
 * in order until one would hide an edge already shown in this frame. That event and those behind
 * it wait for the next Sample, so quick presses and releases are not lost.
 */
#include "platform/input/Input.h"

#include <algorithm>

namespace fy {

// Key::Space only fills the field here; Sample reads the key for key events alone.
void Input::FeedPointerDown(Vec2 pos) { queue_.push_back({Event::Kind::PointerDown, pos, Key::Space, {}}); }
void Input::FeedPointerMove(Vec2 pos) { queue_.push_back({Event::Kind::PointerMove, pos, Key::Space, {}}); }
void Input::FeedPointerUp(bool tap) { queue_.push_back({Event::Kind::PointerUp, {}, Key::Space, {}, tap}); }
// `fingers` is the whole set on the screen, not a change: an id left out counts as lifted, and an
// empty list ends every touch.
void Input::FeedTouches(const std::vector<std::pair<int, Vec2>>& fingers) {
  queue_.push_back({Event::Kind::Touches, {}, Key::Space, fingers});
}
void Input::FeedKeyDown(Key k) { queue_.push_back({Event::Kind::KeyDown, {}, k, {}}); }
void Input::FeedKeyUp(Key k) { queue_.push_back({Event::Kind::KeyUp, {}, k, {}}); }

// The running order number breaks ties, so actions set for the same time run in the order they
// were scheduled.
void Input::ScheduleAt(double realTime, std::function<void(Input&)> action) {
  timeline_.push_back({realTime, timelineOrder_++, std::move(action)});
}

// Feeds frames + 1 positions and lifts both fingers one frame later. From 100 to 200 in 2 frames,
// the distances are 100, 150 and 200, with each finger half of that from the center, and the lift
// comes at frame 3.
void Input::SchedulePinch(double realTime, Vec2 center, float fromDistance, float toDistance, int frames) {
  constexpr double kFrame = 1.0 / 60.0;
  frames = std::max(frames, 1);
  for (int i = 0; i <= frames; ++i) {
    const float d = fromDistance + (toDistance - fromDistance) * static_cast<float>(i) / static_cast<float>(frames);
    ScheduleAt(realTime + i * kFrame, [center, d](Input& in) {
      in.FeedTouches({{1, center - Vec2(d * 0.5f, 0)}, {2, center + Vec2(d * 0.5f, 0)}});
    });
  }
  ScheduleAt(realTime + (frames + 1) * kFrame, [](Input& in) { in.FeedTouches({}); });
}

void Input::ScheduleSwipe(double realTime, Vec2 from, Vec2 to, int frames) {
  constexpr double kFrame = 1.0 / 60.0;
  frames = std::max(frames, 1);
  ScheduleAt(realTime, [from](Input& in) {
    in.FeedTouches({{1, from}});
    // The move must come before the press: Sample holds back a move that follows a press until the
    // next frame.
    in.FeedPointerMove(from);
    in.FeedPointerDown(from);
  });
  for (int i = 1; i <= frames; ++i) {
    const Vec2 p = from + (to - from) * (static_cast<float>(i) / static_cast<float>(frames));
    ScheduleAt(realTime + i * kFrame, [p](Input& in) {
      in.FeedTouches({{1, p}});
      in.FeedPointerMove(p);
    });
  }
  ScheduleAt(realTime + (frames + 1) * kFrame, [](Input& in) {
    in.FeedTouches({});
    in.FeedPointerUp();
  });
}

// The pointer position stays as it was, as does the order counter.
void Input::Reset() {
  timeline_.clear();
  queue_.clear();
  touches_.clear();
  pointerDown_ = pointerUp_ = pointerHeld_ = false;
  pointerDelta_ = {0, 0};
  wheel_ = pendingWheel_ = 0;
  std::fill(std::begin(keyDown_), std::end(keyDown_), false);
  std::fill(std::begin(keyHeld_), std::end(keyHeld_), false);
}

namespace {

/// The touches after the fingers now on the screen: a known finger moved (or stayed), a new
/// one began, and one no longer there ended.
std::vector<Touch> NextTouches(const std::vector<Touch>& touches, const std::vector<std::pair<int, Vec2>>& fingers) {
  std::vector<Touch> next;
  for (const auto& [id, pos] : fingers) {
    auto it = std::find_if(touches.begin(), touches.end(), [&, id = id](const Touch& t) { return t.id == id; });
    Touch t;
    t.id = id;
    t.position = pos;
    // A finger not seen before skips this and keeps the default phase of Touch.
    if (it != touches.end()) {
      t.deltaPosition = pos - it->position;
      t.phase = t.deltaPosition == Vec2(0, 0) ? Touch::Phase::Stationary : Touch::Phase::Moved;
    }
    next.push_back(t);
  }
  // A lifted finger stays in the list at its last position for one frame as Ended; the next Sample
  // removes it.
  for (const auto& old : touches) {
    if (std::none_of(next.begin(), next.end(), [&](const Touch& t) { return t.id == old.id; })) {
      Touch gone = old;
      gone.phase = Touch::Phase::Ended;
      gone.deltaPosition = {0, 0};
      next.push_back(gone);
    }
  }
  return next;
}

}  // namespace

void Input::Sample(double realTime) {
  if (!timeline_.empty()) {
    // Due actions in time order; they only feed events, applied below.
    std::vector<Scheduled> due;
    // Due actions leave timeline_ before they run, so one that schedules more does not disturb the
    // loop below. The small tolerance absorbs rounding in times built from sums of 1/60 s.
    std::erase_if(timeline_, [&](Scheduled& s) {
      if (s.t > realTime + 1e-9) return false;
      due.push_back(std::move(s));
      return true;
    });
    std::sort(due.begin(), due.end(),
              [](const Scheduled& a, const Scheduled& b) { return a.t != b.t ? a.t < b.t : a.order < b.order; });
    for (auto& s : due) s.action(*this);
  }
  pointerDown_ = pointerUp_ = false;
  wheel_ = pendingWheel_;
  pendingWheel_ = 0;
  std::fill(std::begin(keyDown_), std::end(keyDown_), false);
  bool keyUpThisFrame[static_cast<int>(Key::Count)] = {};
  // Touches that ended last frame are gone; the rest are stationary until moved.
  std::erase_if(touches_, [](const Touch& t) { return t.phase == Touch::Phase::Ended; });
  for (auto& t : touches_) {
    t.phase = Touch::Phase::Stationary;
    t.deltaPosition = {0, 0};
  }
  bool touchesFed = false;

  while (!queue_.empty()) {
    Event& e = queue_.front();
    bool applied = true;
    switch (e.kind) {
      case Event::Kind::PointerDown:
        // One pointer edge a frame: down, up, down, up queued together take four Samples.
        if (pointerUp_ || pointerDown_) {
          applied = false;
          break;
        }
        pointerDown_ = true;
        pointerHeld_ = true;
        pointerPos_ = e.pos;
        break;
      case Event::Kind::PointerMove:
        // A move after an edge of this frame belongs to the next frame, so that the edge is
        // seen at the position it happened.
        if (pointerDown_ || pointerUp_) {
          applied = false;
          break;
        }
        pointerPos_ = e.pos;
        break;
      case Event::Kind::PointerUp:
        if (pointerDown_ || pointerUp_ || !pointerHeld_) {
          if (!pointerHeld_ && !pointerDown_) break;  // stray release: drop it
          applied = false;
          break;
        }
        pointerUp_ = true;
        pointerHeld_ = false;
        releaseIsTap_ = e.tap;
        break;
      case Event::Kind::Touches: {
        // A second finger set waits, otherwise a touch that began or ended in the first would
        // never be seen in that phase.
        if (touchesFed) {
          applied = false;
          break;
        }
        touchesFed = true;
        touches_ = NextTouches(touches_, e.fingers);
        break;
      }
      case Event::Kind::KeyDown: {
        const int k = static_cast<int>(e.key);
        if (keyDown_[k] || keyUpThisFrame[k]) {
          applied = false;
          break;
        }
        keyDown_[k] = true;
        keyHeld_[k] = true;
        break;
      }
      case Event::Kind::KeyUp: {
        const int k = static_cast<int>(e.key);
        // A key pressed and released between two Samples still reads as held for one frame.
        if (keyDown_[k]) {
          applied = false;
          break;
        }
        keyUpThisFrame[k] = true;
        keyHeld_[k] = false;
        break;
      }
    }
    // Stopping at the first blocked event, whatever its kind, keeps the order of all events behind
    // it.
    if (!applied) break;
    queue_.pop_front();
  }
  pointerDelta_ = pointerPos_ - lastPointerPos_;
  lastPointerPos_ = pointerPos_;
}

}  // namespace fy
