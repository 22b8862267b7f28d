#pragma once
#include <string>

namespace fy {

/// How an autoplayer plays: its strategy and how fast its hands are. Written on the
/// command line as "NAME[:key=value,...]", e.g. "cheapest:apm=30,reaction=0.5,merge=never".
struct PlayerSettings {
  std::string strategy;
  /// When to press Merge.
  enum class Merge { Never, Full, Always };
  /// Actions (taps, presses, swipes) a minute of player (wall-clock) time at most.
  double apm = 40;
  /// Player seconds from seeing something to acting on it (the game clock runs faster once
  /// the line is sped up; a person's hands do not).
  double reaction = 0.7;
  /// Share by which each wait varies, drawn from the player's own seeded randomness (0..0.9).
  double jitter = 0.3;
  /// never; full: only once every robot spot is taken (a merge frees one); always: whenever
  /// the button shows.
  Merge merge = Merge::Full;
  /// Game seconds over which each panel purchase is valued on forked copies of the game
  /// (see PurchaseValuer); 0: no valuing.
  double fork = 0;

  /// The settings as given to --player, with every value.
  std::string ToString() const;
  /// The strategy with only the settings that differ from the defaults ("cheapest",
  /// "cheapest:apm=30"): the player's name in reports.
  std::string Name() const;
};

/// Parses "NAME[:apm=N,reaction=S,jitter=J,merge=never|full|always,fork=S]". Returns "" or a one-line reason.
std::string ParsePlayerSettings(const std::string& text, PlayerSettings& out);

}  // namespace fy
