/*
 * Plays clips on a tree of transforms as a small state machine. Each Update first looks for a
 * transition, then advances the state's time and writes the sampled pose. EnterState resolves the
 * clip's track paths to transforms once, in track order, so that ApplyPose can pair the two by
 * index. run_ holds the current state, its time, the finished flag and these bindings. A looping
 * clip's time keeps growing and is wrapped only when used, which lets root motion count the rounds
 * passed.
 */
#include "platform/animation/Animator.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/log/Log.h"

namespace fy {

Animator& Animator::AddState(std::string name, std::shared_ptr<const AnimationClip> clip, float stateSpeed) {
  states.push_back(AnimatorState{std::move(name), std::move(clip), stateSpeed});
  return *this;
}

Animator& Animator::DeclareBool(std::string name, bool initial) {
  params_.push_back(Param{std::move(name), false, initial});
  return *this;
}

Animator& Animator::DeclareTrigger(std::string name) {
  params_.push_back(Param{std::move(name), true, false});
  return *this;
}

Animator& Animator::AddTransition(AnimatorTransition t) {
  transitions.push_back(std::move(t));
  return *this;
}

int Animator::FindState(std::string_view name) const {
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == name) return static_cast<int>(i);
  return -1;
}

const Animator::Param* Animator::FindParam(std::string_view name) const {
  for (auto& p : params_)
    if (p.name == name) return &p;
  return nullptr;
}

// Lookup for the setters, which also checks the kind. The first parameter of that name decides; a
// wrong kind or an unknown name is logged with `what` as the caller's name and gives null, so the
// setter does nothing.
Animator::Param* Animator::FindParam(std::string_view name, bool trigger, const char* what) {
  for (auto& p : params_) {
    if (p.name != name) continue;
    if (p.trigger == trigger) return &p;
    Log::Error(std::string("Animator on '") + gameObject().name + "': " + what + " '" + std::string(name) +
               "' is declared as a " + (p.trigger ? "trigger" : "bool"));
    return nullptr;
  }
  Log::Error(std::string("Animator on '") + gameObject().name + "': " + what + " of undeclared parameter '" +
             std::string(name) + "'");
  return nullptr;
}

const AnimatorState* Animator::Current() const {
  // Content may edit `states` at run time; an index past the end reads as "no state".
  const int i = run_->state;
  return i >= 0 && static_cast<size_t>(i) < states.size() ? &states[static_cast<size_t>(i)] : nullptr;
}

const AnimationClip* Animator::CurrentClip() const {
  const AnimatorState* s = Current();
  return s ? s->clip.get() : nullptr;
}

const std::string& Animator::currentState() const {
  // Static, so that a reference can be returned even when there is no state.
  static const std::string kNone;
  const AnimatorState* s = Current();
  return s ? s->name : kNone;
}

// Maps the running time to a time within the clip: at 5 s a looping 2 s clip gives 1, a one-shot
// one gives 2. A missing or zero-length clip gives 0, which also keeps fmod from dividing by zero.
float Animator::ClipTime(float unwrapped) const {
  const AnimationClip* clip = CurrentClip();
  const float d = clip ? clip->duration() : 0;
  if (d <= 0) return 0;
  if (clip->loop) return std::fmod(unwrapped, d);
  return std::min(unwrapped, d);
}

float Animator::normalizedTime() const {
  if (!Current()) return 0;
  const AnimationClip* clip = CurrentClip();
  const float d = clip ? clip->duration() : 0;
  // Not wrapped: a looping 2 s clip at 5 s reads 2.5, meaning two full rounds and a half. A state
  // without a playable length reads 1, as if complete.
  return d > 0 ? run_->time / d : 1.0f;
}

bool Animator::IsPlaying() const {
  if (!isActiveAndEnabled()) return false;
  const AnimationClip* clip = CurrentClip();
  return clip && (clip->loop || !run_->finished);
}

void Animator::Play(std::string_view state, float normalizedTime) {
  const int index = FindState(state);
  if (index < 0) {
    Log::Error("Animator on '" + gameObject().name + "' has no state '" + std::string(state) + "'");
    return;
  }
  EnterState(index, normalizedTime);
}

void Animator::EnterState(int index, float normalizedTime) {
  Runtime& r = run_.value;
  r.state = index;
  const AnimatorState& s = states[static_cast<size_t>(index)];
  const float d = s.clip ? s.clip->duration() : 0;
  // A negative start counts as 0; 0.5 in a 4 s clip starts at 2 s.
  r.time = std::max(0.0f, normalizedTime) * d;
  r.finished = false;
  // A one-shot clip entered at its end, or one of zero length, is finished at once, so a
  // transition that waits for the end can fire at the next Update.
  if (s.clip && !s.clip->loop && r.time >= d) {
    r.time = d;
    r.finished = true;
  }
  r.bindings.clear();
  if (s.clip) {
    for (const TransformTrack& track : s.clip->tracks()) {
      Transform* target = track.path.empty() ? &transform() : transform().Find(track.path);
      if (!target) {
        const std::string key = s.name + "/" + track.path;
        // States are entered again and again, so each missing path is logged once per state name.
        if (std::find(r.reportedMissing.begin(), r.reportedMissing.end(), key) == r.reportedMissing.end()) {
          r.reportedMissing.push_back(key);
          Log::Error("Animator on '" + gameObject().name + "': state '" + s.name + "' animates '" + track.path +
                     "', which is not below it");
        }
      }
      // A missing target is stored as null instead of being skipped; otherwise later bindings
      // would slip to the wrong tracks.
      r.bindings.emplace_back(target);
    }
  }
  // The first pose is written right away instead of waiting for the next Update. A disabled
  // animator leaves the transforms alone.
  if (enabled()) ApplyPose(r.time, true);
}

void Animator::SetBool(std::string_view parameter, bool value) {
  if (Param* p = FindParam(parameter, false, "SetBool")) p->value = value;
}

bool Animator::GetBool(std::string_view parameter) const {
  const Param* p = FindParam(parameter);
  return p && !p->trigger && p->value;
}

void Animator::SetTrigger(std::string_view parameter) {
  if (Param* p = FindParam(parameter, true, "SetTrigger")) p->value = true;
}

void Animator::ResetTrigger(std::string_view parameter) {
  if (Param* p = FindParam(parameter, true, "ResetTrigger")) p->value = false;
}

bool Animator::IsTriggerSet(std::string_view parameter) const {
  const Param* p = FindParam(parameter);
  return p && p->trigger && p->value;
}

void Animator::Start() {
  // These checks only report. EvaluateTransitions passes over such entries at run time.
  for (const AnimatorTransition& t : transitions) {
    if (FindState(t.to) < 0)
      Log::Error("Animator on '" + gameObject().name + "': a transition leads to unknown state '" + t.to + "'");
    if (!t.parameter.empty() && !FindParam(t.parameter))
      Log::Error("Animator on '" + gameObject().name + "': a transition uses undeclared parameter '" + t.parameter +
                 "'");
  }
  // A state entered through Play before Start is kept and not replaced by the default.
  if (Current() || states.empty()) return;
  if (defaultState.empty())
    EnterState(0, 0);
  else
    Play(defaultState);
}

// Takes at most one transition per call, the first in list order whose conditions hold, so the
// order of `transitions` is their priority.
void Animator::EvaluateTransitions() {
  const std::string& current = currentState();
  for (const AnimatorTransition& t : transitions) {
    // An empty `from` matches any state.
    if (!t.from.empty() && t.from != current) continue;
    const int to = FindState(t.to);
    if (to < 0) continue;
    if (t.parameter.empty()) {
      // Without a parameter the transition waits for the clip's end. A looping clip never sets the
      // finished flag, so it is not left this way.
      if (!Current() || !run_->finished) continue;
    } else {
      Param* p = nullptr;
      for (auto& q : params_)
        if (q.name == t.parameter) p = &q;
      if (!p) continue;
      if (p->trigger) {
        if (!p->value) continue;
        p->value = false;  // a trigger is used up by the transition it fires
      } else if (p->value != t.value || to == run_->state) {
        continue;
      }
    }
    EnterState(to, 0);
    return;
  }
}

void Animator::Update() {
  // Evaluated before advancing, so a newly entered state already receives this frame's time, while
  // a clip that ends in this frame is left at the next Update.
  EvaluateTransitions();
  const AnimatorState* s = Current();
  if (!s) return;
  const float dt = useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime();
  Advance(dt * speed * s->speed);
}

void Animator::Advance(float seconds) {
  Runtime& r = run_.value;
  const AnimationClip* clip = CurrentClip();
  if (!clip) return;
  const float previous = r.time;
  // Negative steps count as 0, so time does not run backwards even with a negative speed.
  r.time += std::max(0.0f, seconds);
  const float d = clip->duration();
  if (!clip->loop && r.time >= d) {
    // Clamped to the exact end. Later calls then pass equal start and end times, which add no root
    // motion.
    r.time = d;
    r.finished = true;
  }
  ApplyPose(previous, false);
}

void Animator::ApplyPose(float previousTime, bool fresh) {
  Runtime& r = run_.value;
  const AnimationClip* clip = CurrentClip();
  if (!clip) return;
  const float t = ClipTime(r.time);
  const auto& tracks = clip->tracks();
  for (size_t i = 0; i < tracks.size() && i < r.bindings.size(); ++i) {
    Transform* target = r.bindings[i].get();
    // The object may be missing since EnterState or destroyed later; the remaining tracks still
    // play.
    if (!target) continue;
    const TransformTrack& track = tracks[i];
    const bool root = track.path.empty();
    if (root && applyRootMotion) {
      // Root motion starts from wherever the object stands when the state begins.
      if (!fresh) ApplyRootMotion(*target, track, previousTime, r.time);
    } else {
      if (!track.position.empty()) target->SetLocalPosition(AnimationClip::Sample(track.position, t));
      if (!track.rotation.empty()) target->SetLocalRotation(AnimationClip::Sample(track.rotation, t));
    }
    // Scale is set directly even under root motion, which covers position and rotation only.
    if (!track.scale.empty()) target->SetLocalScale(AnimationClip::Sample(track.scale, t));
  }
}

// Adds the movement between two unwrapped times to the root instead of setting the sampled pose,
// so the object carries on from where it stands.
void Animator::ApplyRootMotion(Transform& root, const TransformTrack& track, float from, float to) const {
  const AnimationClip& clip = *CurrentClip();  // ApplyPose checked it
  const float d = clip.duration();
  if (d <= 0 || to <= from) return;
  auto pos = [&](float t) { return AnimationClip::Sample(track.position, t); };
  auto rot = [&](float t) { return AnimationClip::Sample(track.rotation, t); };
  Vec3 deltaPos(0);
  Quat deltaRot(1, 0, 0, 0);  // in the clip's frame at `from`
  if (!clip.loop) {
    deltaPos = pos(to) - pos(from);
    // The turn relative to the rotation at `from`, to be multiplied on the right of the object's
    // own.
    deltaRot = glm::inverse(rot(from)) * rot(to);
  } else {
    // Across a wrap the motion is "to the end, whole rounds, from the start": a walk cycle
    // keeps walking instead of jumping back.
    const float a = std::fmod(from, d), b = std::fmod(to, d);
    // For d = 2, from = 1.5 and to = 4.5, rounds is 2 - 0 = 2. The motion is then 0.5 s to the
    // end, one whole lap and 0.5 s from the start, 3 s in all.
    const long rounds = static_cast<long>(std::floor(to / d)) - static_cast<long>(std::floor(from / d));
    if (rounds == 0) {
      deltaPos = pos(b) - pos(a);
      deltaRot = glm::inverse(rot(a)) * rot(b);
    } else {
      const Vec3 lapPos = pos(d) - pos(0);
      const Quat lapRot = glm::inverse(rot(0)) * rot(d);
      deltaPos = pos(d) - pos(a);
      deltaRot = glm::inverse(rot(a)) * rot(d);
      // The first round is the part up to the end, so rounds - 1 laps remain. The cap limits this
      // to 7 laps, which bounds the work when a very short clip meets a long frame.
      for (long k = 1; k < std::min(rounds, 8L); ++k) {
        deltaPos += lapPos;
        deltaRot = deltaRot * lapRot;
      }
      deltaPos += pos(b) - pos(0);
      deltaRot = deltaRot * glm::inverse(rot(0)) * rot(b);
    }
  }
  // The clip's own axes at `from` line up with the object's current facing.
  const Quat frame = root.localRotation() * glm::inverse(rot(clip.loop ? std::fmod(from, d) : from));
  if (!track.position.empty()) root.SetLocalPosition(root.localPosition() + frame * deltaPos);
  // Normalized because rounding errors would otherwise build up over many small products.
  if (!track.rotation.empty()) root.SetLocalRotation(glm::normalize(root.localRotation() * deltaRot));
}

}  // namespace fy
