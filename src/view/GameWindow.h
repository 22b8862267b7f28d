#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/core/Math.h"
#include "view/SceneLook.h"
#include "view/SceneRenderer.h"
#include "view/WidgetPainter.h"
#include "view/WindowControls.h"
#include "view/WindowSettings.h"

namespace fy {
class World;
}

namespace fy::view {

/// How the window opens.
struct WindowOptions {
  std::string title = "Forgeyard";
  /// Size in screen points; portrait like the phone the game is made for.
  int width = 540;
  int height = 960;
  /// Multisampling samples per pixel (0: none); a driver without them opens without.
  int multisampling = 0;
  /// Light and shadows of the 3D scene.
  SceneLook look;
};

/// How long a window run lasts.
struct RunOptions {
  /// Frames to run before returning; 0 runs until the window is closed.
  int frames = 0;
  /// With a path, the last frame's picture is written there as PNG (needs frames > 0); auto
  /// quality then draws at high throughout, whatever the machine.
  std::string screenshotPath;
  /// Called before each frame's step, after the window's events became input (scripted input).
  std::function<void(World&)> beforeFrame;
  /// Called after each frame, stepped or paused (sound cues).
  std::function<void(World&, bool paused)> afterFrame;
  /// The window's settings (volumes, quality, fullscreen), the caller's; null: defaults,
  /// and the scene drawn as WindowOptions::look says (no quality level applied).
  WindowSettings* settings = nullptr;
  /// Where changed settings are written; empty: not written.
  std::string settingsPath;
  /// The game's window-only buttons and sounds (see WindowControls).
  WindowHooks hooks;
  /// Above 0: every frame advances the world by exactly this many seconds (pictures and
  /// measurements that must not depend on the machine's speed).
  double fixedDelta = 0;
  /// Draws as fast as the machine allows: no frame cap, no vsync (benchmarks).
  bool uncapped = false;
  /// Waits until the driver has drawn each frame before the next one starts. Offscreen
  /// surfaces may never draw a frame nobody reads, so benchmarks that count frames set this.
  bool finishEachFrame = false;
};

/// The game window: an SDL2 window with an OpenGL 3.3 core context (in the browser: the
/// page's canvas with a WebGL 2 context, OpenGL ES 3.0) that runs a world frame by frame. Each frame: window events go
/// through WindowControls (its own buttons, the pause menu, Esc and F11) and become the world's input (widget presses
/// go to UiSystem), the world steps by the real time since the last frame unless paused (at most 60 frames a second,
/// the browser's own pace in the browser; this is the only place that reads the wall clock), then the scene, its
/// widgets and the window's buttons are drawn. Pausing, focus loss and quitting flush the world's save store; focus
/// loss also pauses.
class GameWindow {
 public:
  /// Opens the window; null with a one-line reason in `*problem` when the machine cannot
  /// give a window with a GL 3.3 core context (no display, no EGL/GLX driver).
  static std::unique_ptr<GameWindow> Open(const WindowOptions& options, std::string* problem);
  ~GameWindow();
  GameWindow(const GameWindow&) = delete;
  GameWindow& operator=(const GameWindow&) = delete;

  /// Samples per pixel of the window's framebuffer (1 where the driver offers no multisampling).
  int samples() const;
  /// Size of the GL framebuffer in pixels; the world's screen is view::UiScreenFor of it.
  Vec2 drawableSize() const;

  /// Runs `world` (made current) until the window is closed or the frame count is reached.
  /// False with the reason in `*problem` when the screenshot cannot be written.
  bool Run(World& world, const RunOptions& options, std::string* problem);
  /// Starts a run of `world` (made current) frame by frame, for a caller whose frames are
  /// driven from outside (the browser's): then Frame until it returns false. `world` and
  /// the options' settings outlive the run.
  void Begin(World& world, const RunOptions& options);
  /// One frame of the run begun last. False once the run is over (closed, frame count
  /// reached, reset confirmed, or the screenshot not written: then `*problem` says why and
  /// failed() is true); the world's save is flushed by then.
  bool Frame(std::string* problem);
  /// The last run ended because its screenshot could not be written.
  bool failed() const;
  /// The last Run ended because the player confirmed a reset of progress: the caller puts
  /// the save aside and runs a fresh world in the same window.
  bool resetRequested() const;
  /// What the last frame's widgets drew (text sizes), for legibility checks.
  const PaintStats& lastPaintStats() const;
  /// What the last frame's scene drawing sent to the driver (draws, triangles).
  const RenderStats& lastRenderStats() const;

 private:
  struct Impl;
  explicit GameWindow(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace fy::view
