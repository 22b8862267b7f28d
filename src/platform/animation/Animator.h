#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/AnimationClip.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace fy {

/// A named state of an Animator: a clip played at a speed.
struct AnimatorState {
  std::string name;
  std::shared_ptr<const AnimationClip> clip;
  /// Multiplies the animator's speed while this state plays.
  float speed = 1;
};

/// Content's mapping of parameters to states. Checked once a frame before the clip advances,
/// in list order; the first that fires wins.
struct AnimatorTransition {
  /// State the animator must be in; "" fires from any state.
  std::string from;
  /// A declared bool or trigger; "" fires once a one-shot `from` state has played to its end.
  std::string parameter;
  /// The value a bool parameter must have (ignored for triggers).
  bool value = true;
  /// State to play from its start.
  std::string to;
};

/// Plays clips of named states on its object and the objects below it, advanced in its own
/// Update by the frame's game time x speed (so a disabled or inactive animator freezes the
/// pose where the clip left it, and resumes from there when enabled again).
///
/// Root motion: with applyRootMotion off, position and rotation tracks of the animator's own
/// object set its local pose outright. With it on they move the object by how much the clip
/// moved since the last frame (turned into the object's own facing), so scripts and physics
/// may move it too. Tracks of descendants and scale tracks are always absolute.
class Animator final : public Behaviour<Animator> {
 public:
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> transitions;
  /// Played on Start unless something was played before; "" means the first state.
  std::string defaultState;
  /// Playback rate (1 = authored speed; 0 holds the pose while still "playing").
  float speed = 1;
  bool applyRootMotion = false;
  /// Advances by unscaled time (UI that animates while the game is paused).
  bool useUnscaledTime = false;

  /// Adds a state (content).
  Animator& AddState(std::string name, std::shared_ptr<const AnimationClip> clip, float stateSpeed = 1);
  /// Declares a bool parameter with its initial value (content).
  Animator& DeclareBool(std::string name, bool initial = false);
  /// Declares a trigger parameter (content).
  Animator& DeclareTrigger(std::string name);
  /// Adds a transition (content).
  Animator& AddTransition(AnimatorTransition t);

  void Start() override;
  void Update() override;

  /// Plays a state from `normalizedTime` (0 = its start). Its pose is applied at once when
  /// the animator is enabled, else at its next update. An unknown name logs and changes nothing.
  void Play(std::string_view state, float normalizedTime = 0);
  /// Sets a bool parameter; an undeclared name logs an error.
  void SetBool(std::string_view parameter, bool value);
  bool GetBool(std::string_view parameter) const;
  /// Sets a trigger: it stays set until a transition uses it or it is reset.
  void SetTrigger(std::string_view parameter);
  void ResetTrigger(std::string_view parameter);
  bool IsTriggerSet(std::string_view parameter) const;

  /// Name of the state playing ("" before any).
  const std::string& currentState() const;
  bool IsInState(std::string_view state) const { return currentState() == state; }
  /// Seconds into the current state; grows past the clip length while a loop repeats.
  float stateTime() const { return run_->time; }
  /// stateTime over the clip length: 0 at the start, 1 at the end, 2.5 halfway through a
  /// loop's third round. A one-shot state stops at 1.
  float normalizedTime() const;
  /// True while enabled and active with a state that loops or has not reached its end.
  bool IsPlaying() const;
  /// Moves the clip forward by `seconds` of its own time now (what Update does); negative
  /// values count as 0 (clips do not play backwards).
  void Advance(float seconds);

 private:
  struct Param {
    std::string name;
    bool trigger = false;
    bool value = false;
  };
  struct Runtime {
    int state = -1;
    float time = 0;  // seconds into the state, unwrapped
    bool finished = false;
    std::vector<Ref<Transform>> bindings;  // per track of the current clip
    std::vector<std::string> reportedMissing;
  };

  const AnimatorState* Current() const;
  const AnimationClip* CurrentClip() const;
  int FindState(std::string_view name) const;
  Param* FindParam(std::string_view name, bool trigger, const char* what);
  const Param* FindParam(std::string_view name) const;
  void EnterState(int index, float normalizedTime);
  void EvaluateTransitions();
  void ApplyPose(float previousTime, bool fresh);
  void ApplyRootMotion(Transform& root, const TransformTrack& track, float from, float to) const;
  float ClipTime(float unwrapped) const;

  std::vector<Param> params_;
  NoCopy<Runtime> run_;
};

}  // namespace fy
