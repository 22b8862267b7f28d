/*
 * Routes SDL events to the on-screen buttons and the pause menu first, and passes what they leave
 * to the world through the input bridge. The button list is rebuilt from the menu's state by a
 * layout after each change, and every press is tested against that list. Opening the menu or
 * losing focus releases held input and flushes the store. Reset and quit only raise flags here,
 * after a flush.
 */
#include "view/WindowControls.h"

#include <SDL.h>

#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/store/KeyValueStore.h"

namespace fy::view {

WindowControls::WindowControls(World& world, WindowSettings& settings, std::string settingsPath, WindowHooks hooks)
    : world_(world),
      settings_(settings),
      settingsPath_(std::move(settingsPath)),
      hooks_(std::move(hooks)),
      bridge_(world) {
  Layout(world.screenSize());
}

// Keeps the size so that later rebuilds need no caller to supply it. With the menu open only its
// own buttons are listed, so neither the pause button nor the game's can be hit.
void WindowControls::Layout(Vec2 screen) {
  screen_ = screen;
  buttons_.Clear();
  if (menu_.isOpen()) {
    menu_.Layout(buttons_, screen, settings_);
    return;
  }
  if (hooks_.gameButtons) hooks_.gameButtons(world_, screen, buttons_);
  // Top centre, between the coins and the level.
  const float cx = screen.x * 0.5f;
  // The origin is at the bottom left: on a 1080 x 1920 screen this square spans x 488 to 592 and y
  // 1792 to 1896.
  buttons_.Add({kPauseButton, Vec2(cx - 52, screen.y - 128), Vec2(cx + 52, screen.y - 24), "II", "", "",
                ScreenButtons::Look::Plain});
}

void WindowControls::Pause() {
  if (menu_.isOpen()) return;
  bridge_.ReleaseAll();
  menu_.Open();
  world_.store().Flush();  // a pause is a safe moment: nothing of the session is left uncommitted
  Layout(screen_);
}

void WindowControls::Resume() {
  menu_.Close();
  Layout(screen_);
}

void WindowControls::FocusLost() {
  if (!menu_.isOpen()) return Pause();  // which lets go of every press and commits
  bridge_.ReleaseAll();
  world_.store().Flush();
}

void WindowControls::Frame(double realDelta) {
  if (!paused()) world_.Frame(realDelta);
}

void WindowControls::SaveSettings() {
  // An empty path means the settings last only for this run. A failed save is logged and the
  // change stays in effect.
  if (settingsPath_.empty()) return;
  std::string problem;
  if (!settings_.Save(settingsPath_, &problem)) Log::Error("forgeyard: " + problem);
}

void WindowControls::Apply(PauseMenu::Action action) {
  using A = PauseMenu::Action;
  switch (action) {
    case A::None: break;
    case A::Resume: Resume(); break;
    case A::SettingsChanged: SaveSettings(); break;
    case A::ToggleFullscreen:
      settings_.fullscreen = !settings_.fullscreen;
      if (hooks_.setFullscreen) hooks_.setFullscreen(settings_.fullscreen);
      SaveSettings();
      break;
    case A::ResetProgress:
      world_.store().Flush();
      reset_ = true;
      break;
    case A::Quit:
      world_.store().Flush();
      quit_ = true;
      break;
  }
  Layout(screen_);
}

// Returns true when the press is used up and must not reach the world.
bool WindowControls::PressAt(Vec2 screen) {
  const int id = buttons_.HitTest(screen);
  if (id < 0) return menu_.isOpen() || buttons_.Covers(screen);  // the open menu takes every press
  if (hooks_.clickSound) hooks_.clickSound();
  if (id == kPauseButton) {
    Pause();
  } else if (menu_.isOpen()) {
    Apply(menu_.Press(id, settings_));
  } else if (hooks_.gamePress) {
    hooks_.gamePress(world_, id);
    Layout(screen_);
  }
  return true;
}

void WindowControls::Handle(const SDL_Event& e, Vec2 windowSize, Vec2 screenSize) {
  const auto fromWindow = [&](int x, int y) { return InputBridge::ToScreen(x, y, windowSize, screenSize); };
  switch (e.type) {
    case SDL_KEYDOWN:
      if (e.key.keysym.sym == SDLK_ESCAPE) {
        // A held Escape repeats; acting on repeats would flicker the menu open and shut.
        if (!e.key.repeat) menu_.isOpen() ? Apply(menu_.Back()) : Pause();
        return;
      }
      if (e.key.keysym.sym == SDLK_F11) {
        if (!e.key.repeat) Apply(PauseMenu::Action::ToggleFullscreen);
        return;
      }
      break;
    case SDL_KEYUP:
      if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_F11) return;
      break;
    case SDL_MOUSEBUTTONDOWN:
      // SDL also reports touches as mouse events; skipping those keeps one tap from pressing
      // twice.
      if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT &&
          PressAt(fromWindow(e.button.x, e.button.y))) {
        mouseOnButton_ = true;
        return;
      }
      break;
    case SDL_MOUSEBUTTONUP:
      // The world never saw this press begin, so its release is withheld too.
      if (mouseOnButton_ && e.button.button == SDL_BUTTON_LEFT) {
        mouseOnButton_ = false;
        return;
      }
      break;
    case SDL_FINGERDOWN:
      if (PressAt(InputBridge::FingerToScreen(e.tfinger.x, e.tfinger.y, screenSize))) return;
      break;
    default: break;
  }
  // Paused, the world hears nothing but the releases of what it already holds.
  if (menu_.isOpen() && e.type != SDL_MOUSEBUTTONUP && e.type != SDL_FINGERUP && e.type != SDL_KEYUP) return;
  bridge_.Handle(e, windowSize, screenSize);
}

}  // namespace fy::view
