#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace fy {

class World;

/// One line of an input script: `at <seconds> <action>`.
struct ScriptAction {
  enum class Kind { Tap, Press, Key, Hold, Swipe };
  /// Line number in the script (1-based), for error messages.
  int line = 0;
  /// Game seconds since the scene's first frame.
  double at = 0;
  Kind kind = Kind::Tap;
  /// Object path from the scene root (tap, hold, press).
  std::string target;
  /// key: "space" or "r".
  std::string key;
  /// hold: game seconds between press and release.
  double holdSeconds = 0;
  /// swipe: the drag from the screen centre, in pixels (x right, y up).
  Vec2 drag{0, 0};
};

/// Latest time a script line may name, in game seconds: the longest sim run (a week).
inline constexpr int kMaxScriptSeconds = 7 * 24 * 3600;
/// Longest hold, in game seconds: a hold keeps later lines waiting until it ends.
inline constexpr int kMaxHoldSeconds = 60;
/// Longest script file read, in bytes (a week of play at one action a second fits).
inline constexpr size_t kMaxScriptBytes = 16 << 20;

/// Frames a scripted swipe takes (the camera pans while the finger moves).
inline constexpr int kSwipeFrames = 20;

/// Parses a script: one action a line, `#` starts a comment, blank lines are skipped, times
/// do not go backwards. Actions: tap <path>, press <path>, key <space|r>, hold <path> <s>,
/// swipe <dx> <dy> (a drag from the screen centre, pixels). Returns "" or "<source>:<line>: <what is wrong>".
std::string ParseScript(const std::string& text, const std::string& source, std::vector<ScriptAction>& out);
/// Reads and parses the script file at `path`. Returns "" or a one-line reason.
std::string LoadScript(const std::string& path, std::vector<ScriptAction>& out);

/// Checks that every path of the script names an object of the loaded scene (and a Button for
/// press). Returns "" or "<source>:<line>: ...".
std::string CheckScriptTargets(const World& world, const std::vector<ScriptAction>& actions, const std::string& source);

/// Where a tap on `path` lands on the screen: the projection of its collider's centre (its
/// position without one). False when the object is missing, behind the camera or off screen.
bool ScreenPointOf(World& world, const std::string& path, Vec2& screen);

/// Feeds a script into a world's input as game time passes. Call BeforeFrame before each
/// frame; a tap presses in one frame and releases in the next. A tap that cannot reach its
/// object (off screen) or a refused press is logged as an error naming the line.
class ScriptPlayer {
 public:
  explicit ScriptPlayer(std::vector<ScriptAction> actions, double startTime = 0);
  /// Fires what is due at the world's game time.
  void BeforeFrame(World& world);
  /// Actions fired so far.
  int fired() const { return next_; }
  /// True once every action has fired and every release has been fed.
  bool done() const { return next_ >= static_cast<int>(actions_.size()) && releaseAt_ < 0 && swipeFrames_ == 0; }

 private:
  std::vector<ScriptAction> actions_;
  double startTime_ = 0;
  int next_ = 0;
  /// Game time of the pending release (-1: none), and the key held until then.
  double releaseAt_ = -1;
  /// Frames left of a running swipe.
  int swipeFrames_ = 0;
  std::string heldKey_;
};

}  // namespace fy
