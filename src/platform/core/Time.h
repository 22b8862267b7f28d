#pragma once
#include <cstdint>

namespace fy {

/// The clocks of one world, advanced once per frame by World::Frame.
struct TimeState {
  double gameTime = 0;   // seconds of scaled game time since start
  double realTime = 0;   // seconds of unscaled time since start
  double fixedTime = 0;  // game time of the last fixed step
  double deltaTime = 0;  // this frame's scaled time (the fixed step inside FixedUpdate)
  double unscaledDeltaTime = 0;
  double timeScale = 1;
  double fixedDeltaTime = 0.02;
  double maxRealDelta = 1.0 / 3.0;  // frame time cap, in real seconds
  int targetFrameRate = 60;
  uint64_t frameCount = 0;
  bool inFixedStep = false;
};

/// Read access to the current world's clocks for game code (time is injected: gameplay never
/// reads the wall clock).
class Time {
 public:
  /// Scaled seconds of this frame; the fixed step while inside FixedUpdate.
  static float deltaTime();
  /// Unscaled seconds of this frame.
  static float unscaledDeltaTime();
  /// Scaled game seconds since start ("time since start").
  static double time();
  /// Fixed step length in game seconds (0.02).
  static float fixedDeltaTime();
  /// The global time scale (1 = normal, 0 = paused).
  static float timeScale();
  /// Sets the global time scale; negative values are clamped to 0.
  static void SetTimeScale(float scale);
  /// Frames run so far.
  static uint64_t frameCount();
  /// Frames per second that the window aims for.
  static int targetFrameRate();
  static void SetTargetFrameRate(int fps);
};

}  // namespace fy
