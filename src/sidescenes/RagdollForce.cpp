/*
 * Stages the fight as a chain of timed steps. Start sends both fighters to their marks with
 * tweens; the fighter's arrival only makes it idle, while the opponent's arrival starts
 * hitSequence, which plays the blows, hands movement to the animations and finally sends the
 * opponent away. The animators are looked up again at each step, so one that is missing costs a
 * log line and that step, not the whole fight. The remaining public methods stand outside this
 * chain and act on the fighter alone.
 */
#include "sidescenes/RagdollForce.h"

#include <string>

#include "platform/animation/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/RecordSink.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/motion/NavigationObstacle.h"
#include "platform/physics/Rigidbody.h"
#include "platform/tween/Tweens.h"
#include "sidescenes/LookTween.h"

namespace fy {

namespace {

// Switched on while the opponent stands at its mark and off again before it walks away.
void SetObstacle(GameObject& opponent, bool on) {
  if (auto* obstacle = opponent.GetComponent<NavigationObstacle>())
    obstacle->SetEnabled(on);
  else
    Log::Error("RagdollForce: opponent '" + opponent.name + "' has no NavigationObstacle");
}

}  // namespace

// The action text only completes the log message; callers skip their step on null.
Animator* RagdollForce::OwnAnimator(const char* action) {
  auto* animator = gameObject().GetComponent<Animator>();
  if (!animator) Log::Error("RagdollForce on '" + name() + "' has no Animator to " + action);
  return animator;
}

Animator* RagdollForce::OpponentAnimator(const char* action) {
  if (!opponentFighter) {
    Log::Error("RagdollForce on '" + name() + "' has no opponentFighter to " + action);
    return nullptr;
  }
  auto* animator = opponentFighter->GetComponent<Animator>();
  if (!animator) Log::Error("RagdollForce: opponent '" + opponentFighter->name + "' has no Animator to " + action);
  return animator;
}

void RagdollForce::Start() {
  // The tweens below carry the fighters, and root motion would add the walk animation's own
  // displacement to theirs.
  if (Animator* a = OwnAnimator("walk")) a->applyRootMotion = false;
  if (Animator* a = OpponentAnimator("walk")) a->applyRootMotion = false;
  if (opponentFighter) opponentFighter->SetActive(true);

  Tweens& tweens = world().module<Tweens>();
  // The completions fire seconds later, so they hold a Ref and do nothing if this component is
  // gone by then.
  Ref<RagdollForce> self(this);
  if (myPos) {
    TurnToLook(transform(), myPos->position(), 0.4f);
    tweens.Move(transform(), myPos->position(), 6.0f).SetEase(Ease::InCubic).OnComplete([self] {
      if (self) self->OnFighterArrived();
    });
  } else {
    Log::Error("RagdollForce on '" + name() + "' has no myPos: the fighter stays where it is");
  }
  if (opponentFighter && opponenTPos) {
    Transform& opponent = opponentFighter->transform();
    TurnToLook(opponent, opponenTPos->position(), 0.4f);
    // At 10 s against the fighter's 6 s, this walk ends last, so the fighter has stood idle for
    // about 4 s when the fight begins. InCubic starts slowly: half the time covers an eighth of
    // the way.
    tweens.Move(opponent, opponenTPos->position(), 10.0f).SetEase(Ease::InCubic).OnComplete([self] {
      if (self) self->OnOpponentArrived();
    });
  } else if (opponentFighter) {
    Log::Error("RagdollForce on '" + name() + "' has no opponenTPos: the fight never starts");
  }
}

void RagdollForce::OnFighterArrived() {
  if (Animator* a = OwnAnimator("idle")) {
    a->applyRootMotion = false;
    a->SetTrigger("idle");
  }
  if (InitialLookPos) TurnToLook(transform(), InitialLookPos->position(), 1.0f);
}

void RagdollForce::OnOpponentArrived() {
  if (!opponentFighter) return;
  GameObject& opponent = *opponentFighter;
  Animator* animator = OpponentAnimator("idle");
  if (animator) animator->applyRootMotion = false;
  SetObstacle(opponent, true);
  if (animator) animator->SetTrigger("idle");
  Tweens& tweens = world().module<Tweens>();
  // Replaces the look towards InitialLookPos with the mark's own facing. This turn and the
  // opponent's both end before the first kick, 1 s into hitSequence.
  if (myPos) tweens.Rotate(transform(), myPos->eulerAngles(), 0.6f, RotateMode::Shortest);
  StartSequence(hitSequence(), "hitSequence");
  if (opponenTPos) tweens.Rotate(opponent.transform(), opponenTPos->eulerAngles(), 0.2f, RotateMode::Shortest);
}

// Counted from the start, the kicks fall at 1 and 1.4 s, the punches at 2.9 and 3.3 s, root motion
// comes on at 4.8 s, "fight" fires at 5.8 s, the obstacle goes off at 7.8 s, the opponent turns at
// 12.8 s and leaves at 13.31 s. Changing one wait shifts everything after it.
Sequence RagdollForce::hitSequence() {
  co_await Wait(1.0);
  if (Animator* a = OpponentAnimator("kick")) a->SetTrigger("legHit");
  // Reported outside the animator check, so the record of blows is complete even if no animation
  // played.
  ReportHit("opponent", "legHit");
  co_await Wait(0.4);
  if (Animator* a = OwnAnimator("kick")) a->SetTrigger("legHit");
  ReportHit("fighter", "legHit");
  co_await Wait(1.5);
  if (Animator* a = OpponentAnimator("punch")) a->SetTrigger("punchHit");
  ReportHit("opponent", "punchHit");
  co_await Wait(0.4);
  if (Animator* a = OwnAnimator("punch")) a->SetTrigger("punchHit");
  ReportHit("fighter", "punchHit");
  co_await Wait(1.5);
  // Root motion returns only after the scripted blows, so the animations can move the bodies
  // during the free fight.
  if (Animator* a = OwnAnimator("fight")) a->applyRootMotion = true;
  if (Animator* a = OpponentAnimator("fight")) a->applyRootMotion = true;
  co_await Wait(1.0);
  if (Animator* a = OwnAnimator("fight")) a->SetTrigger("fight");
  if (Animator* a = OpponentAnimator("fight")) a->SetTrigger("fight");
  co_await Wait(2.0);
  if (opponentFighter) SetObstacle(*opponentFighter, false);
  co_await Wait(5.0);
  if (opponentFighter && EndPos) TurnToLook(opponentFighter->transform(), EndPos->position(), 0.4f);
  // Slightly longer than the 0.4 s turn, so the opponent faces EndPos before it starts walking.
  co_await Wait(0.51);
  if (Animator* a = OpponentAnimator("walk")) a->SetTrigger("walk");
  // No log is needed here: OpponentAnimator has just reported a missing opponent.
  if (!opponentFighter) co_return;
  if (!EndPos) {
    Log::Error("RagdollForce on '" + name() + "' has no EndPos: the opponent walks nowhere");
    co_return;
  }
  world().module<Tweens>().Move(opponentFighter->transform(), EndPos->position(), 20.0f);
}

void RagdollForce::ReportHit(const char* by, const char* move) {
  if (RecordSink* r = world().records()) r->Report("hit", {{"by", by}, {"move", move}});
}

void RagdollForce::opponentHit() {
  if (Animator* a = OwnAnimator("fight")) a->SetTrigger("fight");
}

void RagdollForce::ResetPosition() { world().module<Tweens>().MoveZ(transform(), 2.8f, 0.3f); }

void RagdollForce::ResetPositionStart() { world().module<Tweens>().MoveZ(transform(), 2.4f, 0.3f); }

void RagdollForce::ResetPositionStart2() {
  // Only the height is kept: from y = 0.5 the fighter ends at (-3.301, 0.5, 2.649).
  const Vec3 p = transform().position();
  world().module<Tweens>().Move(transform(), Vec3(-3.301f, p.y, 2.649f), 0.3f);
}

void RagdollForce::ThrowCar() {
  if (auto* body = gameObject().GetComponent<Rigidbody>())
    body->isKinematic = false;
  else
    Log::Error("RagdollForce on '" + name() + "' has no Rigidbody to throw");
  // An enabled animator would go on posing the limbs that physics is meant to move from here.
  if (Animator* a = OwnAnimator("stop")) a->SetEnabled(false);
  for (const Ref<Rigidbody>& limb : ragDollPhysics)
    if (limb) limb->isKinematic = false;
  Tweens& tweens = world().module<Tweens>();
  // The shrink ends at 0.8 s, shortly before the 1 s jump lands.
  tweens.Scale(transform(), 0.77f, 0.8f);
  if (TargetThrow)
    tweens.Jump(transform(), TargetThrow->position(), 1.0f, 1, 1.0f).SetEase(Ease::OutExpo);
  else
    Log::Error("RagdollForce on '" + name() + "' has no TargetThrow: the fighter falls where it stands");
}

}  // namespace fy
