#pragma once
#include <string>
#include <string_view>

#include "view/RenderQuality.h"

namespace fy::view {

/// The window's own settings: volumes, graphics quality and fullscreen. They live in a small
/// text file beside the save ("name = value" lines), never in the game's key-value store.
/// The renderer reads `shadows`, `quality` and `multisampling`; the audio mixer reads the volumes.
struct WindowSettings {
  /// Effects volume, 0..1.
  float soundVolume = 0.8f;
  /// Music volume, 0..1.
  float musicVolume = 0.4f;
  /// Shadows drawn (for renderers that have them), where the quality level has them.
  bool shadows = true;
  /// Graphics quality: shadow maps, multisampling and render scale (see QualityLook).
  Quality quality = Quality::Auto;
  /// Multisampling samples per pixel: 0 (off), 2, 4 or 8; takes effect when the window opens.
  /// Off by default: Mesa's software driver (the offscreen window) leaks with it, and the
  /// look the game is tested with has none.
  int multisampling = 0;
  /// Fullscreen (desktop resolution) rather than a window.
  bool fullscreen = false;

  /// The settings file beside a save file ("settings.txt" in the save's folder).
  static std::string PathBeside(const std::string& savePath);
  /// Reads `path`; a missing file gives the defaults and no problem. A line that cannot be
  /// read keeps that setting's default and is named in `*problem`; the others still apply.
  /// A file that is not a regular file or is over 64 KiB is not read (defaults, named in
  /// `*problem`).
  static WindowSettings Load(const std::string& path, std::string* problem = nullptr);
  /// The settings in `text` (a settings file's contents, named `source` in `*problem`).
  static WindowSettings Parse(std::string_view text, const std::string& source, std::string* problem = nullptr);
  /// Writes the settings through a temporary file renamed over `path`; false with the
  /// reason in `*problem` when the folder cannot be written.
  bool Save(const std::string& path, std::string* problem = nullptr) const;

  bool operator==(const WindowSettings&) const = default;
};

}  // namespace fy::view
