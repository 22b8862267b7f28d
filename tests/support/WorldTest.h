#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/ui/Button.h"

namespace fy::testing {

/// A fresh world per test: in-memory store and analytics, seed 1, headless 1080 x 1920
/// screen, every log line captured. Statics that hold handles read empty once the previous
/// test's world is gone, so nothing leaks between tests.
class WorldTest : public ::testing::Test {
 protected:
  void SetUp() override { MakeWorld(); }
  void TearDown() override { world_.reset(); }

  /// Replaces the world (for example to "restart the game" on the same save file).
  void MakeWorld(WorldOptions options = {}) {
    world_.reset();
    world_ = std::make_unique<World>(std::move(options));
  }

  World& world() { return *world_; }

  /// Runs a scene builder; Awake and OnEnable follow once it returns.
  void Build(const std::function<void(World&)>& build) { world_->Build(build); }

  /// An empty object made inside a build step of its own (woken at once).
  GameObject& Make(const std::string& name, Transform* parent = nullptr) {
    GameObject* made = nullptr;
    world_->Build([&](World& w) { made = &w.CreateGameObject(name, parent); });
    return *made;
  }

  void StepFrames(int n = 1) { world_->StepFrames(n); }
  void RunSeconds(double s) { world_->RunSeconds(s); }

  /// Steps 1/60 s frames until `done` holds, at most `seconds` of them (rounded to the nearest
  /// frame); true when it held. Looked at before each frame and once after the last.
  template <class Pred>
  bool RunUntil(Pred done, double seconds) {
    const long long frames = std::llround(seconds * 60.0);
    for (long long k = 0; k < frames; ++k) {
      if (done()) return true;
      StepFrames(1);
    }
    return done();
  }

  /// A press this frame and a release in the next, at a screen point (pixels, origin
  /// bottom left); steps the two frames.
  void Tap(Vec2 screen) {
    world_->input().FeedPointerMove(screen);
    world_->input().FeedPointerDown(screen);
    world_->input().FeedPointerUp();
    StepFrames(2);
  }
  /// Press, hold for `seconds`, release; steps the frames.
  void Hold(Vec2 screen, double seconds) {
    world_->input().FeedPointerMove(screen);
    world_->input().FeedPointerDown(screen);
    StepFrames(1);
    RunSeconds(seconds);
    world_->input().FeedPointerUp();
    StepFrames(1);
  }

  /// Presses the button on the object at `path` from a scene root ("Panel/Close"), as a
  /// player's tap on it would; false when it refused (not pressable or hidden).
  bool PressButton(std::string_view path) {
    GameObject* obj = world_->FindByPath(path);
    EXPECT_NE(obj, nullptr) << "no object at " << path;
    Button* button = obj ? obj->GetComponent<Button>() : nullptr;
    EXPECT_NE(button, nullptr) << "no Button on " << path;
    return button && button->Press();
  }

  LogCapture log;

 private:
  std::unique_ptr<World> world_;
};

}  // namespace fy::testing
