#pragma once
#include <functional>
#include <string>

#include "platform/core/Math.h"
#include "view/InputBridge.h"
#include "view/PauseMenu.h"
#include "view/ScreenButtons.h"
#include "view/WindowSettings.h"

union SDL_Event;

namespace fy {
class World;
}

namespace fy::view {

/// What the game adds to the window's own buttons (the area jump row) and what the window
/// asks of the machine it runs on. Every hook may be empty.
struct WindowHooks {
  /// Adds the game's window-only buttons (ids 0..98) for this frame's screen.
  std::function<void(World&, Vec2 screen, ScreenButtons&)> gameButtons;
  /// A press on one of the game's buttons.
  std::function<void(World&, int id)> gamePress;
  /// Switches the window to fullscreen or back.
  std::function<void(bool fullscreen)> setFullscreen;
  /// A short sound for a press on the window's own buttons.
  std::function<void()> clickSound;
};

/// The window's controls between SDL and a world: the pause button and menu, the game's
/// window-only buttons, Esc and F11, focus loss; everything else goes on to the InputBridge.
/// While paused the world does not step (game time stops); pausing, losing focus and
/// quitting commit the save. Settings changed in the menu are written to `settingsPath`.
class WindowControls {
 public:
  /// Id of the pause button in the top bar.
  static constexpr int kPauseButton = 99;

  /// `settings` is the caller's and outlives this; `settingsPath` empty keeps them unsaved.
  WindowControls(World& world, WindowSettings& settings, std::string settingsPath, WindowHooks hooks = {});

  /// Feeds one event (see InputBridge::Handle for the sizes).
  void Handle(const SDL_Event& event, Vec2 windowSize, Vec2 screenSize);
  /// After a batch of events: the bridge's widget presses and fingers.
  void EndEvents() { bridge_.EndEvents(); }
  /// The window lost focus: held input is released, the game pauses and the save commits.
  void FocusLost();
  /// Steps the world by `realDelta` seconds unless paused.
  void Frame(double realDelta);
  /// Rebuilds this frame's buttons for a world screen of `screen` (after the world's frame).
  void Layout(Vec2 screen);

  void Pause();
  void Resume();
  bool paused() const { return menu_.isOpen(); }
  /// Quit was chosen in the menu (closing the window is the window's own event).
  bool quitRequested() const { return quit_; }
  /// Reset progress was confirmed: the caller backs the save up and starts a fresh world.
  bool resetRequested() const { return reset_; }
  const ScreenButtons& buttons() const { return buttons_; }
  const PauseMenu& menu() const { return menu_; }
  InputBridge& bridge() { return bridge_; }

 private:
  bool PressAt(Vec2 screen);
  void Apply(PauseMenu::Action action);
  void SaveSettings();

  World& world_;
  WindowSettings& settings_;
  std::string settingsPath_;
  WindowHooks hooks_;
  InputBridge bridge_;
  PauseMenu menu_;
  ScreenButtons buttons_;
  Vec2 screen_{1080, 1920};
  bool quit_ = false;
  bool reset_ = false;
  bool mouseOnButton_ = false;  // the mouse went down on one of ours: its release is ours too
};

}  // namespace fy::view
