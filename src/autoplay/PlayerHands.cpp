#include "autoplay/PlayerHands.h"

#include "autoplay/ScreenView.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/ui/UiSystem.h"

namespace fy {

namespace {

/// Frames of a swipe's drag, as a quick flick of a finger takes.
constexpr int kSwipeDragFrames = 20;

}  // namespace

PlayerHands::PlayerHands(World& world, const ScreenView& view, double startTime)
    : world_(world), view_(view), startTime_(startTime), realStart_(world.time().realTime) {}

PlayerAction& PlayerHands::Record(const char* kind, std::string target) {
  PlayerAction& a = actions_.emplace_back();
  a.t = world_.time().gameTime - startTime_;
  a.real = world_.time().realTime - realStart_;
  a.kind = kind;
  a.target = std::move(target);
  return a;
}

void PlayerHands::BeforeFrame() {
  if (swipeFrames_ > 0) {
    --swipeFrames_;
    return;
  }
  if (releasePending_) {
    world_.input().FeedPointerUp();
    releasePending_ = false;
  }
}

void PlayerHands::Tap(const std::string& target, Vec2 screen) {
  PlayerAction& a = Record("tap", target);
  const Vec2 size = view_.size();
  a.from = a.to = screen;
  a.allowed = screen.x >= 0 && screen.x <= size.x && screen.y >= 0 && screen.y <= size.y;
  // Asked before the pointer goes down, so the log tells what lay under the finger at that moment.
  a.outcome = view_.LandsOn(screen);
  Input& input = world_.input();
  input.FeedPointerMove(screen);
  input.FeedPointerDown(screen);
  releasePending_ = true;
}

bool PlayerHands::Press(const std::string& path) {
  PlayerAction& a = Record("press", path);
  // Through the screen point, as the window presses: a covered button is out of reach.
  Vec2 at;
  a.allowed = view_.PressPoint(path, at);
  a.from = a.to = at;
  const bool accepted = a.allowed && world_.module<UiSystem>().PressAt(at);
  a.outcome = accepted ? "accepted" : a.allowed ? "refused" : "covered";
  return accepted;
}

void PlayerHands::Swipe(Vec2 from, Vec2 to) {
  PlayerAction& a = Record("swipe", "");
  a.from = from;
  a.to = to;
  a.allowed = true;
  a.outcome = view_.LandsOn(from);
  world_.input().ScheduleSwipe(world_.time().realTime, from, to, kSwipeDragFrames);
  swipeFrames_ = kSwipeDragFrames + 2;  // the drag, the lift, and a frame to settle
}

}  // namespace fy
