/*
 * Turns SDL events into the world's input. Handle takes them one at a time: presses over a widget
 * are queued, other presses feed the pointer at once, and finger changes are gathered. EndEvents
 * closes the batch by handing over the finger set and then running the queued widget presses.
 * Mouse and touch share a single pointer, which stays with the one that pressed first until it
 * lets go.
 */
#include "view/InputBridge.h"

#include <SDL.h>

#include <algorithm>

#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/ui/UiSystem.h"

namespace fy::view {

namespace {

// Returns false and leaves `out` untouched for a key the game does not use.
bool KeyOf(SDL_Keycode code, Key& out) {
  switch (code) {
    case SDLK_SPACE: out = Key::Space; return true;
    case SDLK_r: out = Key::R; return true;
    case SDLK_ESCAPE: out = Key::Escape; return true;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: out = Key::Return; return true;
    case SDLK_LEFT:
    case SDLK_a: out = Key::Left; return true;
    case SDLK_RIGHT:
    case SDLK_d: out = Key::Right; return true;
    case SDLK_UP:
    case SDLK_w: out = Key::Up; return true;
    case SDLK_DOWN:
    case SDLK_s: out = Key::Down; return true;
    case SDLK_PLUS:
    case SDLK_EQUALS:  // the unshifted + on most layouts
    case SDLK_KP_PLUS: out = Key::ZoomIn; return true;
    case SDLK_MINUS:
    case SDLK_KP_MINUS: out = Key::ZoomOut; return true;
    case SDLK_HOME: out = Key::Home; return true;
    default: return false;
  }
}

}  // namespace

// Maps the centre of a window point to the screen, flipping y because windows count down from the
// top and the screen up from the bottom. With a 540 x 960 window and a 1080 x 1920 screen, point
// (0, 0) becomes (1, 1919). A window size of zero falls back to scale 1 and avoids a division by
// zero.
Vec2 InputBridge::ToScreen(int x, int y, Vec2 windowSize, Vec2 screenSize) {
  const float sx = windowSize.x > 0 ? screenSize.x / windowSize.x : 1;
  const float sy = windowSize.y > 0 ? screenSize.y / windowSize.y : 1;
  return Vec2((static_cast<float>(x) + 0.5f) * sx, screenSize.y - (static_cast<float>(y) + 0.5f) * sy);
}

void InputBridge::PressBegan(Vec2 windowPoint) {
  pressFrom_ = windowPoint;
  pressTravelled_ = false;
}

void InputBridge::PressMoved(Vec2 windowPoint) {
  // Once set, the flag stays until the next press, so dragging away and back to the start does not
  // count as a tap.
  if (glm::length(windowPoint - pressFrom_) > kTapSlop) pressTravelled_ = true;
}

void InputBridge::PressEnded(Vec2 windowPoint, Vec2 windowSize) {
  // The release point counts as movement too, in case no motion event reported the last stretch.
  PressMoved(windowPoint);
  // SDL keeps the mouse captured while a button is held, so the release can come from
  // beyond the window's edge: a drag the player let go of out there is no tap.
  const bool inside =
      windowPoint.x >= 0 && windowPoint.y >= 0 && windowPoint.x < windowSize.x && windowPoint.y < windowSize.y;
  world_.input().FeedPointerUp(inside && !pressTravelled_);
}

bool InputBridge::OverUi(Vec2 screen) const { return world_.module<UiSystem>().IsPointerOverUi(screen); }

void InputBridge::Handle(const SDL_Event& e, Vec2 windowSize, Vec2 screenSize) {
  Input& in = world_.input();
  const auto fromWindow = [&](int x, int y) { return ToScreen(x, y, windowSize, screenSize); };
  const auto fromTouch = [&](float x, float y) { return FingerToScreen(x, y, screenSize); };

  switch (e.type) {
    case SDL_MOUSEMOTION:
      // SDL also sends made-up mouse events for touches; the finger cases handle those, so taking
      // both would count each touch twice.
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;
      if (pointerFinger_ < 0) in.FeedPointerMove(fromWindow(e.motion.x, e.motion.y));
      if (mouseHeld_) PressMoved(Vec2(e.motion.x, e.motion.y));
      break;
    case SDL_MOUSEBUTTONDOWN: {
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      if (mouseHeld_ || mouseOnWidget_ || pointerFinger_ >= 0) break;
      const Vec2 p = fromWindow(e.button.x, e.button.y);
      // A press on a widget never reaches the pointer input. The flag makes the matching release
      // be swallowed as well.
      if (OverUi(p)) {
        pendingPresses_.push_back(p);
        mouseOnWidget_ = true;
        break;
      }
      in.FeedPointerMove(p);
      in.FeedPointerDown(p);
      mouseHeld_ = true;
      PressBegan(Vec2(e.button.x, e.button.y));
      break;
    }
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      if (mouseOnWidget_) {
        mouseOnWidget_ = false;
      } else if (mouseHeld_) {
        PressEnded(Vec2(e.button.x, e.button.y), windowSize);
        mouseHeld_ = false;
      }
      break;
    case SDL_FINGERDOWN: {
      const Vec2 p = fromTouch(e.tfinger.x, e.tfinger.y);
      if (OverUi(p)) {
        pendingPresses_.push_back(p);
        widgetFingers_.push_back(e.tfinger.fingerId);
        break;
      }
      // Each finger gets a running id of its own, so a finger put down later is not mistaken for
      // one that was lifted.
      fingers_.push_back({e.tfinger.fingerId, nextFingerId_++, p});
      fingersChanged_ = fingerAddedSinceFeed_ = true;
      // Further fingers join the touch set without moving the pointer.
      if (pointerFinger_ < 0 && !mouseHeld_ && !mouseOnWidget_) {
        pointerFinger_ = e.tfinger.fingerId;
        in.FeedPointerMove(p);
        in.FeedPointerDown(p);
        // SDL gives finger positions as fractions of the window; multiplying by its size yields
        // window points, so the tap slop means the same distance for touch and mouse.
        PressBegan(Vec2(e.tfinger.x, e.tfinger.y) * windowSize);
      }
      break;
    }
    case SDL_FINGERMOTION: {
      auto it = std::find_if(fingers_.begin(), fingers_.end(),
                             [&](const Finger& f) { return f.sdlId == e.tfinger.fingerId; });
      // Fingers that landed on a widget are not in this list, so their motion is ignored.
      if (it == fingers_.end()) break;
      it->position = fromTouch(e.tfinger.x, e.tfinger.y);
      fingersChanged_ = true;
      if (pointerFinger_ == e.tfinger.fingerId) {
        in.FeedPointerMove(it->position);
        PressMoved(Vec2(e.tfinger.x, e.tfinger.y) * windowSize);
      }
      break;
    }
    case SDL_FINGERUP: {
      std::erase(widgetFingers_, e.tfinger.fingerId);
      auto it = std::find_if(fingers_.begin(), fingers_.end(),
                             [&](const Finger& f) { return f.sdlId == e.tfinger.fingerId; });
      if (it == fingers_.end()) break;
      // A finger that came and went within one batch is still seen for a frame.
      if (fingerAddedSinceFeed_) FeedFingers();
      fingers_.erase(it);
      fingersChanged_ = true;
      if (pointerFinger_ == e.tfinger.fingerId) {
        PressEnded(Vec2(e.tfinger.x, e.tfinger.y) * windowSize, windowSize);
        pointerFinger_ = -1;
      }
      break;
    }
    case SDL_MOUSEWHEEL: {
      if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
      // The fractional amount keeps smooth scrolling smooth; whole notches serve when it is zero.
      float notches = e.wheel.preciseY != 0 ? e.wheel.preciseY : static_cast<float>(e.wheel.y);
      if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
      if (notches != 0) in.FeedWheel(notches);
      break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      Key k{};
      // Auto-repeat is dropped, so holding a key feeds a single key-down.
      if (e.key.repeat || !KeyOf(e.key.keysym.sym, k)) break;
      if (e.type == SDL_KEYDOWN)
        in.FeedKeyDown(k);
      else
        in.FeedKeyUp(k);
      break;
    }
    default: break;
  }
}

// Hands over the whole set of fingers now down, not just the changes; an empty set tells that the
// last one was lifted.
void InputBridge::FeedFingers() {
  std::vector<std::pair<int, Vec2>> set;
  set.reserve(fingers_.size());
  for (const Finger& f : fingers_) set.emplace_back(f.id, f.position);
  world_.input().FeedTouches(set);
  fingersChanged_ = fingerAddedSinceFeed_ = false;
}

void InputBridge::EndEvents() {
  if (fingersChanged_) FeedFingers();
  // Pressed between frames, like a test's Press(): handlers run before the frame's Update.
  std::vector<Vec2> presses;
  // Swapping empties the queue before any handler runs, so the loop walks a list that nothing else
  // can change.
  presses.swap(pendingPresses_);
  for (Vec2 p : presses) world_.module<UiSystem>().PressAt(p);
}

void InputBridge::ReleaseAll() {
  Input& in = world_.input();
  if (mouseHeld_) in.FeedPointerUp(/*tap=*/false);  // let go elsewhere: no tap
  // With both flags cleared, a button release that still arrives later is ignored and cannot end
  // the press twice.
  mouseHeld_ = mouseOnWidget_ = false;
  // Keys held when focus goes are released elsewhere: their key-up never comes here.
  for (int k = 0; k < static_cast<int>(Key::Count); ++k)
    if (in.KeyHeld(static_cast<Key>(k))) in.FeedKeyUp(static_cast<Key>(k));
}

}  // namespace fy::view
