#pragma once
#include <string>

namespace fy {

/// How an autoplayer plays: its strategy and how fast its hands are. Written on the
/// command line as "NAME[:key=value,...]", e.g. "cheapest:apm=30,reaction=0.5".
struct PlayerSettings {
  std::string strategy;
  /// Actions (taps, presses, swipes) a minute at most.
  double apm = 40;
  /// Game seconds from seeing something to acting on it.
  double reaction = 0.7;
  /// Share by which each wait varies, drawn from the player's own seeded randomness (0..0.9).
  double jitter = 0.3;

  /// The settings as given to --player, with every value.
  std::string ToString() const;
  /// The strategy with only the settings that differ from the defaults ("cheapest",
  /// "cheapest:apm=30"): the player's name in reports.
  std::string Name() const;
};

/// Parses "NAME[:apm=N,reaction=S,jitter=J]". Returns "" or a one-line reason.
std::string ParsePlayerSettings(const std::string& text, PlayerSettings& out);

}  // namespace fy
