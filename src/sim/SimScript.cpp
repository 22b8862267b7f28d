/*
 * Reads a text script of timed actions and plays it against a running world through its input.
 * Parsing turns each line into an action and stops at the first mistake with a message naming
 * source and line; targets can then be checked against the loaded scene before anything runs. The
 * player is called before each frame and starts at most one action in it, finishing a press or
 * swipe before it takes the next.
 */
#include "sim/SimScript.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/camera/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/io/BoundedFile.h"
#include "platform/log/Excerpt.h"
#include "platform/log/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/ui/Button.h"

namespace fy {

namespace {

/// A plain decimal number of seconds, "12" or "2.5", from 0 to `max`: no sign, exponent, hex,
/// "inf" or "nan" (strtod takes all of those).
bool ParseSeconds(const std::string& word, double& out, double max) {
  // The length limit and the character check come before strtod, which then sees only digits and
  // at most one dot. "2.5", ".5" and "5." pass; "1.2.3", "." and "-1" do not.
  if (word.empty() || word.size() > 20) return false;
  size_t dots = 0, digits = 0;
  for (const char c : word) {
    if (c == '.')
      ++dots;
    else if (c >= '0' && c <= '9')
      ++digits;
    else
      return false;
  }
  if (dots > 1 || digits == 0) return false;
  out = std::strtod(word.c_str(), nullptr);
  return out <= max;
}

// Any name but "space" means R; ParseScript lets only "space" and "r" through.
Key KeyOf(const std::string& name) { return name == "space" ? Key::Space : Key::R; }

}  // namespace

// Returns an empty string on success. On failure `out` still holds the actions of the lines before
// the bad one, so a caller should not play it.
std::string ParseScript(const std::string& text, const std::string& source, std::vector<ScriptAction>& out) {
  std::istringstream in(text);
  std::string raw;
  double last = 0;
  for (int line = 1; std::getline(in, raw); ++line) {
    // A # starts a comment anywhere in a line, and words are split at white space, so an object
    // path can contain neither.
    if (const auto hash = raw.find('#'); hash != std::string::npos) raw.erase(hash);
    std::istringstream words(raw);
    std::vector<std::string> w;
    for (std::string s; words >> s;) w.push_back(s);
    if (w.empty()) continue;
    const auto bad = [&](const std::string& why) { return source + ":" + std::to_string(line) + ": " + why; };
    if (w[0] != "at") return bad("expected 'at <seconds> <action>', found '" + Excerpt(w[0]) + "'");
    ScriptAction a;
    a.line = line;
    if (w.size() < 3) return bad("expected 'at <seconds> <action>'");
    if (!ParseSeconds(w[1], a.at, kMaxScriptSeconds))
      return bad("expected a time in seconds of 0 or more (plain decimal, at most " +
                 std::to_string(kMaxScriptSeconds) + "), found '" + Excerpt(w[1]) + "'");
    // Equal times are allowed and play in file order. The player looks only at the next action, so
    // times that went back would be late.
    if (a.at < last) return bad("time " + w[1] + " is before the line above it");
    last = a.at;
    const std::string& verb = w[2];
    if (verb == "tap" || verb == "press") {
      if (w.size() != 4) return bad(verb + " wants one object path, e.g. '" + verb + " CarFactory/Building'");
      a.kind = verb == "tap" ? ScriptAction::Kind::Tap : ScriptAction::Kind::Press;
      a.target = w[3];
    } else if (verb == "key") {
      if (w.size() != 4 || (w[3] != "space" && w[3] != "r")) return bad("key wants 'space' or 'r'");
      a.kind = ScriptAction::Kind::Key;
      a.key = w[3];
    } else if (verb == "hold") {
      if (w.size() != 5) return bad("hold wants an object path and seconds");
      a.kind = ScriptAction::Kind::Hold;
      a.target = w[3];
      // Zero passes ParseSeconds and is refused separately; a press without duration is what tap
      // is for.
      if (!ParseSeconds(w[4], a.holdSeconds, kMaxHoldSeconds) || a.holdSeconds <= 0)
        return bad("hold wants seconds above 0 and at most " + std::to_string(kMaxHoldSeconds) + ", found '" +
                   Excerpt(w[4]) + "'");
    } else if (verb == "swipe") {
      double dx = 0, dy = 0;
      // A plain decimal number of pixels, with an optional minus sign: no hex, no exponent.
      const auto number = [](const std::string& word, double& v) {
        const bool negative = word.starts_with('-');
        // The sign is taken off before parsing and put back after the range check: "-300" is
        // checked as 300 and becomes -300, while "--5" fails because a sign remains.
        return ParseSeconds(negative ? word.substr(1) : word, v, 4000) && (v = negative ? -v : v, true);
      };
      if (w.size() != 5 || !number(w[3], dx) || !number(w[4], dy))
        return bad("swipe wants a drag in pixels, e.g. 'swipe -300 0'");
      a.kind = ScriptAction::Kind::Swipe;
      a.drag = Vec2(static_cast<float>(dx), static_cast<float>(dy));
    } else {
      return bad("unknown action '" + Excerpt(verb) + "' (tap, press, key, hold or swipe)");
    }
    out.push_back(std::move(a));
  }
  return "";
}

std::string LoadScript(const std::string& path, std::vector<ScriptAction>& out) {
  std::string text;
  // Kind and size before a byte is read: /dev/zero or a FIFO is refused at once.
  if (std::string why = ReadBoundedFile(path, kMaxScriptBytes, "a script", &text); !why.empty())
    return Excerpt(path, 200) + ": " + why;
  return ParseScript(text, path, out);
}

// Finds misspelt paths before the run instead of in the middle of it. It tests the scene as it is
// now: whether an object is visible or a button accepts a press is decided only when the action
// plays.
std::string CheckScriptTargets(const World& world, const std::vector<ScriptAction>& actions,
                               const std::string& source) {
  for (const ScriptAction& a : actions) {
    // Keys and swipes have no target.
    if (a.target.empty()) continue;
    const auto bad = [&](const std::string& why) { return source + ":" + std::to_string(a.line) + ": " + why; };
    GameObject* obj = world.FindByPath(a.target);
    if (!obj) return bad("no object at '" + Excerpt(a.target) + "' (see --list-targets)");
    if (a.kind == ScriptAction::Kind::Press && !obj->GetComponent<Button>())
      return bad("'" + Excerpt(a.target) + "' is no button");
  }
  return "";
}

// Aims at the collider's centre when there is one, since the object's origin may lie outside its
// shape. `screen` is filled even for a point off the screen, so the caller can report it.
bool ScreenPointOf(World& world, const std::string& path, Vec2& screen) {
  GameObject* obj = world.FindByPath(path);
  const Camera* cam = Camera::main();
  if (!obj || !cam) return false;
  const Collider* collider = obj->GetComponent<Collider>();
  const Vec3 p = cam->WorldToScreenPoint(collider ? collider->worldCenter() : obj->transform().position());
  const Vec2 size = world.screenSize();
  screen = Vec2(p.x, p.y);
  // A point behind the camera can still project inside the screen's bounds, hence the depth test.
  return p.z > 0 && p.x >= 0 && p.x <= size.x && p.y >= 0 && p.y <= size.y;
}

ScriptPlayer::ScriptPlayer(std::vector<ScriptAction> actions, double startTime)
    : actions_(std::move(actions)), startTime_(startTime) {}

// Works as a small state machine: wait out a swipe, then release what is held, then start the next
// action. Two taps both set for second 5 take three frames to get going: press, release, press.
void ScriptPlayer::BeforeFrame(World& world) {
  const double now = world.time().gameTime - startTime_;
  Input& input = world.input();
  if (swipeFrames_ > 0) {
    --swipeFrames_;
    return;
  }
  if (releaseAt_ >= 0) {
    // The small tolerance keeps rounding in the time subtraction from delaying an action by a
    // frame.
    if (now + 1e-9 < releaseAt_) return;
    // An empty key name means that the pointer is what is being held.
    if (heldKey_.empty())
      input.FeedPointerUp();
    else
      input.FeedKeyUp(KeyOf(heldKey_));
    releaseAt_ = -1;
    heldKey_.clear();
    return;  // the next action presses in a frame of its own
  }
  if (next_ >= static_cast<int>(actions_.size())) return;
  const ScriptAction& a = actions_[static_cast<size_t>(next_)];
  if (now + 1e-9 < a.at) return;
  // Advanced before the action runs, so one that fails is logged once and not retried every frame.
  ++next_;
  const std::string where = "script line " + std::to_string(a.line) + ": ";
  switch (a.kind) {
    case ScriptAction::Kind::Press: {
      GameObject* obj = world.FindByPath(a.target);
      Button* button = obj ? obj->GetComponent<Button>() : nullptr;
      if (!button)
        Log::Error(where + "no button at '" + a.target + "'");
      else if (!button->Press())
        Log::Error(where + "'" + a.target + "' refused the press (hidden or not interactable)");
      return;
    }
    case ScriptAction::Kind::Swipe: {
      const Vec2 centre = world.screenSize() * 0.5f;
      // The swipe is scheduled in real time, whereas the script's own times are game seconds.
      input.ScheduleSwipe(world.time().realTime, centre, centre + a.drag, kSwipeFrames);
      swipeFrames_ = kSwipeFrames + 2;  // the drag, the lift, and a frame to settle
      return;
    }
    case ScriptAction::Kind::Key:
      input.FeedKeyDown(KeyOf(a.key));
      heldKey_ = a.key;
      releaseAt_ = now;  // released on the next frame
      return;
    case ScriptAction::Kind::Tap:
    case ScriptAction::Kind::Hold: {
      Vec2 screen;
      if (!ScreenPointOf(world, a.target, screen)) {
        Log::Error(where + "'" + a.target + "' is not on the screen (it projects to " +
                   std::to_string(static_cast<int>(screen.x)) + ", " + std::to_string(static_cast<int>(screen.y)) +
                   "); the tap is skipped");
        return;
      }
      // The press goes wherever the pointer's ray lands; say so when that is not the target.
      if (const Camera* cam = Camera::main()) {
        // The ray only serves the warning; the press is sent even when something else is in front
        // of the target.
        const auto hit = world.module<PhysicsWorld>().Raycast(cam->ScreenPointToRay(screen), cam->farClipPlane);
        GameObject* target = world.FindByPath(a.target);
        GameObject* landed = hit ? hit->gameObject.get() : nullptr;
        if (landed != target)
          Log::Warning(where + "the tap on '" + a.target + "' lands on " +
                       (landed ? "'" + landed->name + "'" : std::string("nothing")));
      }
      input.FeedPointerMove(screen);
      input.FeedPointerDown(screen);
      // A hold of 2 seconds begun at 10 ends on the first frame at or after 12; a tap is due at
      // once and ends on the next frame.
      releaseAt_ = a.kind == ScriptAction::Kind::Hold ? now + a.holdSeconds : now;
      return;
    }
  }
}

}  // namespace fy
