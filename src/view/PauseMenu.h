#pragma once
#include "platform/core/Math.h"
#include "view/ScreenButtons.h"
#include "view/WindowSettings.h"

namespace fy::view {

/// The pause menu: resume; sound and music volume; shadows, quality and multisampling; fullscreen;
/// reset progress (behind a confirmation); quit. It lays itself out as ScreenButtons and
/// turns a press into what the window must do; the settings it changes are the caller's.
class PauseMenu {
 public:
  /// What a press asks of the window.
  enum class Action : uint8_t { None, Resume, SettingsChanged, ToggleFullscreen, ResetProgress, Quit };
  /// The menu's buttons (ScreenButtons ids).
  enum Item : int {
    kResume = 100,
    kSoundDown,
    kSoundUp,
    kMusicDown,
    kMusicUp,
    kShadows,
    kMultisampling,
    kFullscreen,
    kReset,
    kResetConfirm,
    kResetCancel,
    kQuit,
    kQuality
  };
  /// Volume change of one press of - or +.
  static constexpr float kVolumeStep = 0.1f;

  bool isOpen() const { return open_; }
  /// True while the reset confirmation is asked.
  bool confirmingReset() const { return confirming_; }
  void Open() { open_ = true, confirming_ = false; }
  void Close() { open_ = false, confirming_ = false; }

  /// Adds the open menu's shapes to `out` for a world screen of `screen`.
  void Layout(ScreenButtons& out, Vec2 screen, const WindowSettings& settings) const;
  /// Applies a press on button `id` (volumes and quality change `settings` in place).
  Action Press(int id, WindowSettings& settings);
  /// Esc: backs out of the confirmation, else closes the menu (Resume).
  Action Back();

 private:
  bool open_ = false;
  bool confirming_ = false;
};

}  // namespace fy::view
