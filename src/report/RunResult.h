#pragma once
#include <array>
#include <string>
#include <vector>

namespace fy {

/// One autoplayer run as the report reads it back from `forgeyard sim --player ... --json`.
struct RunResult {
  struct Milestone {
    /// "PowerHouseArea 1", "AddRobotLevel 3": a store key and the level it reached.
    std::string name;
    double t = 0;
  };
  struct Sample {
    double t = 0;
    /// Player seconds (t when the run did not record them).
    double real = 0;
    long long coins = 0;
    std::vector<long long> earned;
  };

  /// The run's name in the report's tables (its file name), and the path it was read from.
  std::string file;
  std::string path;
  /// Balance file as given to the run ("" for the shipped one), and its label in the report.
  std::string balance;
  std::string balanceLabel;
  /// The player's name ("cheapest", "cheapest:apm=30") and its full settings.
  std::string strategy;
  std::string settings;
  unsigned long long seed = 0;
  double gameSeconds = 0;
  long long coins = 0;
  int errors = 0;
  int warnings = 0;
  /// "everything bought" or "seconds".
  std::string ended;
  /// Game seconds when every area was bought; -1 when not.
  double allAreasAt = -1;
  double tutorialEndedAt = -1;
  /// Purchases and unlocks in time order.
  std::vector<Milestone> milestones;
  std::vector<std::string> areas;
  std::vector<Sample> samples;
  /// Actions that broke the player's rules (unpressable presses, off-screen taps).
  int badActions = 0;
  int actions = 0;
  /// What makes runs comparable: the balance file's digest, the build that ran, the
  /// --seconds asked for ("" and 0 in results made before they were recorded).
  std::string balanceDigest;
  std::string build;
  double secondsAsked = 0;
  /// Player minutes (real seconds / 60) per game minute: the game runs faster than the
  /// clock on the wall once the first tap speeds it up. 1 when the run did not say.
  double playerPerGame = 1;
  /// Game seconds from which the player took no action for long while something was
  /// affordable or the tutorial waited; -1 when it never stuck.
  double stuckAt = -1;
  /// Game seconds with nothing affordable, summed.
  double idleSeconds = 0;
  /// The longest gap between two actions, in player seconds.
  double longestGap = 0;
  /// Purchases valued on forked copies of the game (a player with fork=), in time order.
  struct Value {
    std::string offer;
    double t = 0;
    long long price = 0;
    double gainPerMinute = 0;
  };
  std::vector<Value> values;
  /// Game seconds each valuing copy played (0 without valuing).
  double valueHorizon = 0;
};

/// A short fingerprint of a file's bytes (16 hex digits); "" when it cannot be read.
std::string FileDigest(const std::string& path);

/// Reads one run's JSON text. Returns "" or a one-line reason naming what is missing.
std::string ParseRunResult(const std::string& text, RunResult& out);
/// Reads the file at `path` (its name goes to `out.file`). Returns "" or a reason.
std::string LoadRunResult(const std::string& path, RunResult& out);

}  // namespace fy
