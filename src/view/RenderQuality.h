#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace fy::view {

/// The graphics quality the player chose: one of three fixed levels, or auto (the highest
/// level that holds 60 frames a second on this machine, measured at the start).
enum class Quality : uint8_t { Auto, Low, Medium, High };

/// What a fixed quality level draws. The web build reads the same table.
struct QualityLook {
  /// Sun shadows at all.
  bool shadows = true;
  /// Texels a side of the sun's depth maps.
  int shadowMapSize = 2048;
  /// Most multisampling samples the level allows (the player's own setting applies up to
  /// it, when the window opens).
  int multisampling = 8;
  /// Share of the drawable's width and height the 3D scene is drawn at, then stretched to
  /// fill it (widgets always at full size): what a phone's high pixel ratio costs is set here.
  float renderScale = 1.0f;
};

/// The look of a fixed level (auto has none of its own: see AutoQuality).
QualityLook LookOf(Quality level);
/// "auto", "low", "medium", "high".
const char* NameOf(Quality level);
/// The level named `text` (as NameOf writes it); false for any other text.
bool QualityNamed(const std::string& text, Quality& out);

/// Auto quality's choice, from frame times the caller measures (the window's clock, or a
/// fake one in tests). It starts at high; after a few frames to settle, it times a run of
/// frames at the current level, keeps the level when their median holds 60 fps, else steps
/// one level down and times again; low is kept whatever it costs. Once chosen, the level
/// is held, and the choice with its reason goes to the log.
class AutoQuality {
 public:
  /// Frames skipped after each change of level (maps and buffers being made, models uploaded).
  static constexpr int kSettleFrames = 20;
  /// Frames timed per level.
  static constexpr int kTimedFrames = 60;
  /// The slowest median frame that still counts as holding 60 fps, in seconds.
  static constexpr double kSlowestFrame = 1.0 / 60 * 1.1;

  /// Takes the time the frame just drawn took (seconds); returns the level to draw the next
  /// one with.
  Quality Frame(double seconds);
  /// The level to draw with now.
  Quality level() const { return level_; }
  /// True once the level is chosen for good.
  bool chosen() const { return chosen_; }
  /// Why the level was chosen ("" until it is).
  const std::string& reason() const { return reason_; }

 private:
  Quality level_ = Quality::High;
  bool chosen_ = false;
  int frames_ = 0;  // since the level last changed
  std::vector<double> timed_;
  std::string reason_;
  std::string tried_;  // "high 41 fps, " ... for the log line
};

}  // namespace fy::view
