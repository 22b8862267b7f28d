#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "factory/References.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/sequence/Sequence.h"

namespace fy {

class Animator;
class CFGamePlay;
class Collider;
class GameObject;
class ParticleEffect;
class References;
class SpotReferences;
class Transform;
class WeldAblePartReferences;

/// One robot of the car factory line. A vehicle entering its trigger is welded part by part
/// on the robot's side (a copy of each part is carried in the gripper, swung into place and
/// welded with sparks), then painted; the second robot of a pair may hand the vehicle on to
/// the next pair after each part. Arm durations shrink with the line speed: each is its base
/// value minus speedFactor (CFGamePlay::currentTimeScale - 1); at or below zero a tween
/// completes at once and a wait ends on the next frame. Pick, take and spark waits do not
/// shrink.
class RoboticArmManager : public Behaviour<RoboticArmManager> {
 public:
  /// The side a robot welds; `both` welds the right side, then the left.
  enum class WelderType : int32_t { right = 0, left = 1, both = 2 };

  /// Seconds before the first part of a run (shrinks with the line speed).
  float weldStartWait = 1;
  /// Base seconds of each joint turn and gripper move.
  float armsRotationWait = 1;
  /// Welding budget per part; each spark round takes 1.5 s and uses 1.5 of it (at least one round).
  float weldTime = 3;
  /// The robot's own References (on its object or below), found in Start.
  Ref<References> references;
  /// The welding torch; sparks appear at its position.
  Ref<ParticleEffect> weldingParticles;
  /// The paint spray.
  Ref<ParticleEffect> sprayParticles;
  /// Welding budget left for the current part.
  float timeHere = 0;
  /// True while the robot is free; false while it is busy with a vehicle.
  bool vehicleShifted = true;
  /// Gripper point that carried part copies hang from.
  Ref<Transform> robotClutch;
  /// Spray nozzle, shown only while painting.
  Ref<Transform> sprayPart;
  /// The two gripper fingers.
  std::vector<Ref<Transform>> grabingParts;
  /// The side this robot welds.
  WelderType welderType = WelderType::right;
  /// The first animator on the robot or below ("RobotPickItem", "RobotPaint"), found in Start.
  Ref<Animator> animator;
  /// Speed level last bought (written by the robot speed upgrade; not read here).
  float robotLevel = 1;
  /// currentTimeScale - 1 (or currentTimeScale itself when it is not positive), every frame.
  float speedFactor = 0;
  /// The animator's speed in Start.
  float animatorStartSpeed = 1;
  /// The vehicle of the current welding run.
  Ref<Transform> vehicleUnderProgress;
  /// While set, vehicles entering the trigger are ignored; cleared by ResetPause.
  bool pauseWorking = false;
  /// Played once in Start.
  Ref<ParticleEffect> spawnParticles;
  /// Welded-part count from which the second robot of a pair offers the vehicle to the
  /// second robot of the next pair; +2 when a run starts at exactly this count, else reset.
  float minWorkWithNextTwoAvaialable = 4;
  /// Welded-part count from which it offers the vehicle to the first robot of the next pair.
  float minWorkWithNextOneAavailable = 4;
  /// First value of minWorkWithNextTwoAvaialable (taken in Start).
  float startMin = 4;
  /// Gripper finger angle about local x, degrees.
  float grabbingPartsRotation = -25;
  /// CFGamePlay::numberOfRobotsInLine, taken in Start.
  int numberOfRobots = 0;
  /// The spot this robot belongs to (set by the spot).
  Ref<SpotReferences> spotReferences;
  /// Carried part copies, destroyed when the robot is interrupted.
  std::vector<Ref<GameObject>> objectsInUse;

  /// Marks the robot free, finds its References and animator, plays the spawn effect.
  void Start() override;
  /// Follows the line speed.
  void Update() override;
  /// A `demaged` vehicle entering while the robot is free starts a welding run.
  void OnTriggerEnter(Collider& other) override;
  /// Any vehicle leaving interrupts and frees the robot; the robot on the first spot then
  /// calls in the next vehicle.
  void OnTriggerExit(Collider& other) override;

  /// One welding run over `weldAbleParts`, whose arm poses start at entry `startIndex`.
  Sequence StartWelding(int startIndex, Ref<GameObject> vehicleHere, std::vector<Ref<GameObject>> weldAbleParts);
  /// Paints the vehicle and releases it to the exit (once: only a vehicle still `demaged`
  /// is marked `fix`).
  Sequence SprayVehicle(Ref<GameObject> vehicleHere);
  /// Parts of both sides whose state is `welded`.
  int CheckIfAllWelded(const GameObject& vehicleHere) const;
  /// Index of this robot in CFGamePlay::allRoboticArms, or -1.
  int GetIndex() const;
  /// Interrupts `roboticArmManager`: stops its sequences, hides the spray, drops carried
  /// copies, lets go of the parts it claimed but never welded, and turns its arm back (the
  /// reset runs on this robot). Leaves vehicleShifted alone.
  void DisableRobotPairWorking(RoboticArmManager& roboticArmManager);
  /// Destroys the robot's carried copies and stops its torch and its first particle effect.
  void DestroyUnnecceary(RoboticArmManager& roboticArmManager);
  /// Turns the joints back, tip first: joint 3 and 2 to their Start angles, the others to 0.
  Sequence ResetRobotArmParts();
  /// Turns every joint to zero at once, one joint a frame.
  Sequence ResetRobotArmRotations();
  /// One frame later clears `pauseWorking` of the given robot.
  Sequence ResetPause(Ref<RoboticArmManager> roboticArmManager);
  /// Shows the spray nozzle and hides the gripper fingers, or the reverse.
  void EnableDisableSpray(bool valueToSet);

 private:
  /// Clears the claim of `robot` on every part of its vehicle that is still unwelded.
  static void ReleaseClaims(RoboticArmManager& robot);
  /// The Start steps, run at most once: also from a trigger call that comes first (a robot
  /// shown during a frame meets vehicles in the next fixed step, before its Start).
  void FirstActivation();
  /// base - speedFactor: the duration of an arm move now.
  float D(float base) const;
  /// allRoboticArms index of the robot object at `t`, or -1.
  static int IndexOfRobot(const Transform* t);

  /// This robot's neighbours along the line, as allRoboticArms indices.
  struct Neighbours {
    int self = -1;
    int previous = -1;
    int next = -1;
    int nextAfterNext = -1;
    bool secondOfPair = false;
  };
  /// One part being welded: what the steps of WeldPart share. Shared between the run and the
  /// part's sub-sequence, so it outlives whichever stops first.
  struct WeldJob {
    Ref<GameObject> vehicle;
    Ref<References> vr;
    Ref<GameObject> part;
    Ref<WeldAblePartReferences> w;
    const References::RoboticArmInfo* countEntry = nullptr;  // sets the copy's turn and the way back
    const References::RoboticArmInfo* poseEntry = nullptr;   // the arm's pose at the part
    size_t joints = 0;
    size_t index = 0;         // the part's place in the run's list
    Ref<GameObject> carried;  // the copy in the gripper
    bool completed = false;   // false: the vehicle or the part went away on the way
    bool Gone() const { return !vehicle || !part; }
  };
  Neighbours NeighboursOn(const CFGamePlay& line) const;
  /// A vehicle handed on with exactly the threshold welded raises it, so the next pair does
  /// not hand it straight on again; any other count resets it.
  void StepHandOverThreshold(const GameObject& vehicle);
  /// Pick, carry, place, weld and swing back for one part (timed sub-sequence).
  Sequence WeldPart(std::shared_ptr<WeldJob> job);
  void ClaimPart(WeldJob& job);
  void TakeCopyIntoGripper(WeldJob& job);
  Sequence SwingToPart(std::shared_ptr<WeldJob> job);
  void LetCopyGo(WeldJob& job);
  Sequence WeldRounds();
  Sequence SwingBack(std::shared_ptr<WeldJob> job);
  /// The second robot of a pair offers the vehicle to the next pair once enough is welded.
  void OfferHandOver(CFGamePlay& line, const GameObject& vehicle, const Neighbours& n);
  /// After a run: a two-sided robot welds the other side, or the finished vehicle is painted.
  void WeldOtherSideOrSpray(const Ref<GameObject>& vehicle, const References& vr);

  NoCopy<bool> activated_;
};

}  // namespace fy
