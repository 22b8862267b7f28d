#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace fy {

class Animator;
class GameObject;
class Rigidbody;
class Transform;

/// The main fighter of the street fight (its object also carries an Animator and a
/// Rigidbody): walks both fighters to their marks, runs the fight and sends the opponent
/// off; the content may throw the fighter as a ragdoll or nudge it back to its mark.
class RagdollForce final : public Behaviour<RagdollForce> {
 public:
  /// Where the fighter lands when thrown.
  Ref<Transform> TargetThrow;
  /// The limbs of the fighter's ragdoll (kinematic until thrown).
  std::vector<Ref<Rigidbody>> ragDollPhysics;
  /// The opponent's mark (position and facing).
  Ref<Transform> opponenTPos;
  /// Where the opponent walks off to.
  Ref<Transform> EndPos;
  /// The main fighter's mark (position and facing).
  Ref<Transform> myPos;
  /// The point the main fighter looks at once on its mark.
  Ref<Transform> InitialLookPos;
  /// The opponent, with an Animator and a NavigationObstacle; activated on start.
  Ref<GameObject> opponentFighter;

  /// Walks the fighter to its mark in 6 s and the opponent to its mark in 10 s, then fights.
  void Start() override;
  /// The fight, from the opponent's arrival to its walk-off (13.31 s).
  Sequence hitSequence();

  /// Fires "fight" on the fighter.
  void opponentHit();
  /// Moves the fighter to z = 2.8 over 0.3 s.
  void ResetPosition();
  /// Moves the fighter to z = 2.4 over 0.3 s.
  void ResetPositionStart();
  /// Moves the fighter to (-3.301, its height, 2.649) over 0.3 s.
  void ResetPositionStart2();
  /// Throws the fighter as a ragdoll: every body dynamic, animator off, shrinking to 0.77 as
  /// it jumps onto `TargetThrow` in 1 s.
  void ThrowCar();

 private:
  Animator* OwnAnimator(const char* action);
  Animator* OpponentAnimator(const char* action);
  void OnFighterArrived();
  /// Reports a blow of `by` ("fighter", "opponent") when a recorder listens.
  void ReportHit(const char* by, const char* move);
  void OnOpponentArrived();
};

}  // namespace fy
