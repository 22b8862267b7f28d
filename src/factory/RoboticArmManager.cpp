/*
 * Runs a robot arm from the moment a vehicle enters its trigger until that vehicle is released.
 * StartWelding goes through the parts of one side in order; WeldPart claims, carries, places and
 * sparks each part it takes on, and OfferHandOver then asks the line to move the vehicle on if
 * enough is welded. When nothing is left to weld, SprayVehicle paints the vehicle and sets its
 * state to fix. vehicleShifted is false while the robot is busy. The waits can outlast the
 * vehicle, so the sequences hold Refs and test them before touching it again, and
 * DisableRobotPairWorking stops the chain and clears up after it.
 */
#include "factory/RoboticArmManager.h"

#include <memory>
#include <string>

#include "factory/CFGamePlay.h"
#include "factory/References.h"
#include "factory/SpotReferences.h"
#include "factory/WeldAblePartReferences.h"
#include "feedback/FXManager.h"
#include "platform/animation/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/RecordSink.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/fx/ParticleEffect.h"
#include "platform/log/Log.h"
#include "platform/physics/Collider.h"
#include "platform/tween/Tweens.h"

namespace fy {

namespace {

using PartState = WeldAblePartReferences::PartState;

/// The spark template of the FXManager, or null (the spark rounds then run without sparks).
const ParticleEffect* SparksTemplateOf(const FXManager& fx) { return fx.sparksParticles.get(); }

/// The robot object at `index` of the line, or null outside the list.
GameObject* ArmAt(const CFGamePlay& line, int index) {
  // Takes in the -1 that IndexOfRobot gives for an unknown robot, and neighbours counted past the
  // end of the list.
  if (index < 0 || index >= static_cast<int>(line.allRoboticArms.size())) return nullptr;
  return line.allRoboticArms[static_cast<size_t>(index)].get();
}

}  // namespace

void RoboticArmManager::Start() { FirstActivation(); }

// Start and both trigger handlers call this, so the setup is done whichever runs first. The flag
// matters: a Start that came after a trigger would otherwise set vehicleShifted back to true with
// a vehicle already in work.
void RoboticArmManager::FirstActivation() {
  if (activated_.value) return;
  activated_.value = true;
  vehicleShifted = true;
  // Kept because StepHandOverThreshold raises the threshold and needs the first value to return
  // to.
  startMin = minWorkWithNextTwoAvaialable;
  references = gameObject().GetComponentInChildren<References>();
  animator = gameObject().GetComponentInChildren<Animator>();
  if (animator) animatorStartSpeed = animator->speed;
  if (CFGamePlay* line = CFGamePlay::instance.get()) numberOfRobots = line->numberOfRobotsInLine;
  if (spawnParticles) spawnParticles->Play();
}

void RoboticArmManager::Update() {
  const CFGamePlay* line = CFGamePlay::instance.get();
  if (!line) return;
  // Scale 1 gives a factor of 0 and scale 1.5 gives 0.5. A scale of 0 stays 0; taking 1 off would
  // make D lengthen the waits.
  const float s = line->currentTimeScale;
  speedFactor = s > 0 ? s - 1 : s;
}

// Takes the speed gain off a duration: a base of 1 lasts 0.5 at time scale 1.5, and 1.5 at time
// scale 0.5, where the factor is negative.
float RoboticArmManager::D(float base) const { return base - speedFactor; }

int RoboticArmManager::IndexOfRobot(const Transform* t) {
  const CFGamePlay* line = CFGamePlay::instance.get();
  if (!t || !line) return -1;
  const GameObject* g = &t->gameObject();
  for (size_t k = 0; k < line->allRoboticArms.size(); ++k)
    if (line->allRoboticArms[k].get() == g) return static_cast<int>(k);
  return -1;
}

int RoboticArmManager::GetIndex() const { return IndexOfRobot(&transform()); }

void RoboticArmManager::OnTriggerEnter(Collider& other) {
  FirstActivation();
  References* vr = other.gameObject().GetComponent<References>();
  if (!vr || vr->itemType != ItemType::vehicle || pauseWorking) return;
  // Turns away finished vehicles driving past, and a vehicle that arrives while this robot is
  // busy.
  if (vr->itemState != ItemState::demaged || !vehicleShifted) return;
  // Cleared before the sequence starts, so a further trigger contact cannot start a second run.
  vehicleShifted = false;
  // A both-sides robot also begins with the right side; WeldOtherSideOrSpray gives it the left
  // side later.
  const auto& parts = welderType == WelderType::left ? vr->leftWeldAbleParts : vr->rightWeldAbleParts;
  StartSequence(StartWelding(0, Ref<GameObject>(&other.gameObject()), parts), "StartWelding");
}

void RoboticArmManager::OnTriggerExit(Collider& other) {
  FirstActivation();
  References* vr = other.gameObject().GetComponent<References>();
  if (!vr || vr->itemType != ItemType::vehicle) return;
  // A finished vehicle on its way out drives through the triggers of the robots further on.
  // Only the vehicle in work frees a busy robot: freed by a passer-by, the robot would drop
  // its own vehicle half welded, and nothing would ever move that one on again.
  if (!vehicleShifted && vehicleUnderProgress && vehicleUnderProgress.get() != &other.transform()) return;
  DisableRobotPairWorking(*this);
  vehicleShifted = true;
  CFGamePlay* line = CFGamePlay::instance.get();
  if (!line || line->spotReferences.empty() || !line->spotReferences[0]) return;
  // The product is the list index of the first robot of the kind on the first spot: with 4 robots
  // in line and kind 2 there, index 8. So a new vehicle is asked for only when one leaves that
  // robot.
  if (GetIndex() == numberOfRobots * line->spotReferences[0]->objectIndex)
    StartSequence(line->InstantiateAndTransferVehicle(), "InstantiateAndTransferVehicle");
}

// Counts both sides, whichever robot did the welding, so the two robots of a pair see the same
// progress.
int RoboticArmManager::CheckIfAllWelded(const GameObject& vehicleHere) const {
  const References* vr = vehicleHere.GetComponent<References>();
  if (!vr) return 0;
  int count = 0;
  for (const auto* side : {&vr->leftWeldAbleParts, &vr->rightWeldAbleParts}) {
    for (const Ref<GameObject>& part : *side) {
      if (!part) continue;
      const auto* w = part->GetComponent<WeldAblePartReferences>();
      if (w && w->partState == PartState::welded) ++count;
    }
  }
  return count;
}

// The vehicle and the part list are taken by value, so the sequence keeps its own copies across
// the waits. startIndex shifts only the choice of arm pose: with startIndex 4, part 1 is placed
// with arm entry 5.
Sequence RoboticArmManager::StartWelding(int startIndex, Ref<GameObject> vehicle,
                                         std::vector<Ref<GameObject>> weldAbleParts) {
  if (!vehicle) co_return;
  const Ref<References> vr(vehicle->GetComponent<References>());
  if (!vr) co_return;
  vehicleUnderProgress = &vehicle->transform();
  co_await Wait(D(weldStartWait));
  if (!vehicle || !CFGamePlay::instance) co_return;
  StepHandOverThreshold(*vehicle);

  for (size_t i = 0; i < weldAbleParts.size(); ++i) {
    CFGamePlay* line = CFGamePlay::instance.get();
    if (!vehicle || !vr || !line || !references) co_return;
    auto job = std::make_shared<WeldJob>();
    job->vehicle = vehicle;
    job->vr = vr;
    job->part = weldAbleParts[i];
    job->w = job->part ? job->part->GetComponent<WeldAblePartReferences>() : nullptr;
    // Worked out anew for each part, since a merge can change which robot stands on a neighbouring
    // spot while the last part was being welded.
    const Neighbours n = NeighboursOn(*line);
    const GameObject* partner = ArmAt(*line, n.secondOfPair ? n.previous : n.next);
    const bool claimedByPartner = job->w && partner && job->w->robotArmDealing.get() == &partner->transform();

    if (!job->w) {
      Log::Error("RoboticArmManager on \"" + name() + "\": part " + std::to_string(i) + " of \"" + vehicle->name +
                 "\" is missing or has no WeldAblePartReferences");
    } else if (job->w->partState == PartState::unWelded && !claimedByPartner) {
      const size_t poseIndex = i + static_cast<size_t>(startIndex);
      const auto& infos = references->roboticArmInfos;
      if (i >= infos.size() || poseIndex >= infos.size()) {
        Log::Error("RoboticArmManager on \"" + name() + "\": no arm entry " + std::to_string(poseIndex) + " for part " +
                   std::to_string(i) + "; the arm does not move for it");
      }
      // countEntry gives the joints and the carried copy's rotation, poseEntry the angles to
      // reach. If either is missing, joints is 0: the arm stays still but the part is still
      // welded, so the vehicle can be finished.
      job->countEntry = i < infos.size() ? &infos[i] : nullptr;
      job->poseEntry = poseIndex < infos.size() ? &infos[poseIndex] : nullptr;
      job->joints = job->countEntry && job->poseEntry ? job->countEntry->roboticArmPart.size() : 0;
      job->index = i;
      co_await WeldPart(job);
      // completed stays false when WeldPart gave up half-way; that ends the whole run, not just
      // this part.
      if (!job->completed || !vehicle || !vr || !references) co_return;
    }

    line = CFGamePlay::instance.get();
    // Also offered after a skipped part, because the partner's welds count towards the thresholds.
    if (line) OfferHandOver(*line, *vehicle, n);
  }

  if (!vehicle || !vr) co_return;
  WeldOtherSideOrSpray(vehicle, *vr);
}

RoboticArmManager::Neighbours RoboticArmManager::NeighboursOn(const CFGamePlay& line) const {
  // Past the last spot the fallbacks count on in allRoboticArms itself, reaching robots of
  // the next kind.
  const auto& spots = line.spotReferences;
  const int spotCount = static_cast<int>(spots.size());
  // Stays -1 when this robot's spot is not in the line's list; the neighbours then come from plain
  // index arithmetic.
  int g = -1;
  for (int k = 0; k < spotCount; ++k)
    if (spots[static_cast<size_t>(k)] == spotReferences) g = k;
  Neighbours n;
  n.self = GetIndex();
  auto at = [&](int offset) {
    const int s = g + offset;
    // Within the list the answer is whichever robot stands on that spot, or -1 if there is none.
    // With four spots, robot 3 on spot 3 has no spot after it and gets 4 and 5 as its next two.
    if (g >= 0 && s >= 0 && s < spotCount) {
      const SpotReferences* spot = spots[static_cast<size_t>(s)].get();
      return spot ? IndexOfRobot(spot->objectOnSpot.get()) : -1;
    }
    return n.self + offset;
  };
  n.previous = at(-1);
  n.next = at(1);
  n.nextAfterNext = at(2);
  // Pairs are formed by index: 0 with 1, 2 with 3.
  n.secondOfPair = n.self % 2 != 0;
  return n;
}

// A vehicle that arrives with exactly the threshold welded would pass the far hand-over test at
// the first check, so the bar goes up by 2. The comparison uses the current value: 4 met by 4
// becomes 6, and 6 met by 6 becomes 8; a different count puts startMin back.
void RoboticArmManager::StepHandOverThreshold(const GameObject& vehicle) {
  if (static_cast<float>(CheckIfAllWelded(vehicle)) == minWorkWithNextTwoAvaialable)
    minWorkWithNextTwoAvaialable += 2;
  else
    minWorkWithNextTwoAvaialable = startMin;
}

// The job is held by value to keep it alive across the waits, since j is only a reference into it.
// An early exit leaves completed false, which tells StartWelding to stop.
Sequence RoboticArmManager::WeldPart(std::shared_ptr<WeldJob> job) {
  WeldJob& j = *job;
  ClaimPart(j);
  if (animator) {
    animator->SetEnabled(true);
    animator->speed = animatorStartSpeed + speedFactor * 0.5f;
    animator->Play("RobotPickItem");
  }
  co_await Wait(1);
  if (j.Gone()) co_return;
  TakeCopyIntoGripper(j);
  co_await Wait(1);
  if (j.Gone()) co_return;
  co_await SwingToPart(job);
  if (j.Gone()) co_return;
  LetCopyGo(j);
  // Half a second longer than the tweens LetCopyGo starts, so the copy has arrived before the real
  // part replaces it.
  co_await Wait(D(armsRotationWait + 0.5f));
  if (j.Gone() || !j.w) co_return;

  if (j.carried) world().Destroy(*j.carried);
  j.part->SetActive(true);
  // Set before the sparks: the part counts as welded from here on, and ReleaseClaims leaves it
  // alone even if the robot is stopped during the rounds.
  j.w->partState = PartState::welded;
  if (RecordSink* r = world().records())
    r->Report("weld", {{"vehicle", j.vehicle->name},
                       {"vehicleId", r->IdOf(*j.vehicle)},
                       {"part", j.part->name},
                       {"index", static_cast<int>(j.index)},
                       {"robot", name()}});
  co_await WeldRounds();
  co_await SwingBack(job);
  j.completed = true;
}

// The claim has two halves: the entry in targetRobots holds back the vehicle's fallback end check,
// and robotArmDealing makes the partner skip this part. A robot that is not on a spot claims
// nothing.
void RoboticArmManager::ClaimPart(WeldJob& j) {
  if (!references->inWork) return;
  j.vr->targetRobots.emplace_back(&transform());
  j.w->robotArmDealing = &transform();
}

void RoboticArmManager::TakeCopyIntoGripper(WeldJob& j) {
  GameObject& copy = world().Instantiate(*j.part, j.part->transform().position(), j.part->transform().rotation());
  j.carried = &copy;
  // The delayed destroy removes the copy even if this sequence is stopped first; the entry in
  // objectsInUse lets DestroyUnnecceary remove it at once.
  world().Destroy(copy, 17);
  objectsInUse.push_back(j.carried);
  // Parented before the local position and rotation are set, so that zero means the clutch's own
  // origin.
  if (robotClutch) copy.transform().SetParent(robotClutch.get());
  if (copy.name.find("Cabin") != std::string::npos) copy.transform().SetLocalScale(j.vr->cabinSize);
  copy.transform().SetLocalPosition(Vec3(0));
  // The authored angles are in radians and are converted to degrees here: 1.5708 becomes about 90.
  if (j.countEntry) copy.transform().SetLocalEulerAngles(j.countEntry->weldAblepartStartRotation * math::kRad2Deg);
  copy.SetActive(true);
}

Sequence RoboticArmManager::SwingToPart(std::shared_ptr<WeldJob> job) {
  // A left-side robot mirrors its base joint.
  if (animator) animator->SetEnabled(false);
  const References::RoboticArmInfo* pose = job->poseEntry;
  // The joints turn one after another, and a joint without a pose still takes its wait. Four
  // joints at an armsRotationWait of 0.5 need 2 s at normal speed.
  for (size_t k = 0; k < job->joints; ++k) {
    if (k < pose->roboticArmPart.size() && k < pose->roboticArmPartRotation.size() && pose->roboticArmPart[k]) {
      Vec3 angles = pose->roboticArmPartRotation[k];
      if (welderType == WelderType::left && k == 0) angles = -angles;
      world().module<Tweens>().Rotate(*pose->roboticArmPart[k], angles, D(armsRotationWait), RotateMode::Shortest,
                                      Space::Local);
    }
    co_await Wait(D(armsRotationWait));
  }
}

void RoboticArmManager::LetCopyGo(WeldJob& j) {
  // The two fingers open in opposite directions about x: a grabbingPartsRotation of 20 turns one
  // to -20 and the other to 20.
  if (grabingParts.size() > 1 && grabingParts[0] && grabingParts[1]) {
    world().module<Tweens>().Rotate(*grabingParts[0], Vec3(-grabbingPartsRotation, 0, 0), D(armsRotationWait),
                                    RotateMode::Shortest, Space::Local);
    world().module<Tweens>().Rotate(*grabingParts[1], Vec3(grabbingPartsRotation, 0, 0), D(armsRotationWait),
                                    RotateMode::Shortest, Space::Local);
  }
  if (!j.carried) return;
  // Detached before it moves, so the arm's later turns do not drag the copy along.
  j.carried->transform().SetParent(nullptr, true);
  if (references->inWork)
    world().module<Tweens>().Move(j.carried->transform(), j.part->transform().position(), D(armsRotationWait));
  world().module<Tweens>().Rotate(j.carried->transform(), j.part->transform().rotation(), D(armsRotationWait));
}

Sequence RoboticArmManager::WeldRounds() {
  // Rounds of 1 s of sparks and a 0.5 s pause, each taking 1.5 s off the weld time.
  timeHere = weldTime;
  // The test comes last, so even a weldTime of 0 gives one round. A weldTime of 3 falls to 1.5 and
  // then 0, two rounds; a weldTime of 2 falls to 0.5 and then -1, also two.
  do {
    timeHere -= 1;
    Ref<ParticleEffect> sparks;
    const FXManager* fx = FXManager::instance.get();
    const ParticleEffect* sparksTemplate = fx ? SparksTemplateOf(*fx) : nullptr;
    if (sparksTemplate && weldingParticles) {
      GameObject& s = world().Instantiate(sparksTemplate->gameObject(), weldingParticles->transform().position(),
                                          sparksTemplate->transform().rotation());
      s.SetActive(true);
      world().Destroy(s, 7);
      sparks = s.GetComponent<ParticleEffect>();
      if (sparks) sparks->Play();
    }
    if (weldingParticles) weldingParticles->Play();  // the torch's own arc, with the sparks
    co_await Wait(1);
    if (sparks) sparks->Stop();
    if (weldingParticles) weldingParticles->Stop();
    timeHere -= 0.5f;
    co_await Wait(0.5);
  } while (timeHere > 0);
}

Sequence RoboticArmManager::SwingBack(std::shared_ptr<WeldJob> job) {
  // Tip first, then the fingers close.
  for (size_t k = job->joints; k-- > 0;) {
    if (job->countEntry->roboticArmPart[k])
      world().module<Tweens>().Rotate(*job->countEntry->roboticArmPart[k], Vec3(0), D(armsRotationWait),
                                      RotateMode::Shortest, Space::Local);
    co_await Wait(D(armsRotationWait));
  }
  for (size_t k = 0; k < 2 && k < grabingParts.size(); ++k) {
    if (grabingParts[k])
      world().module<Tweens>().Rotate(*grabingParts[k], Vec3(0), D(armsRotationWait), RotateMode::Shortest,
                                      Space::Local);
  }
}

void RoboticArmManager::OfferHandOver(CFGamePlay& line, const GameObject& vehicle, const Neighbours& n) {
  // Only the second robot of a pair that stands on the line checks. The first check that
  // finds its robot free moves the vehicle, which stops this robot's sequences, the other
  // pending check among them.
  if (!n.secondOfPair || !references->inWork) return;
  // Both offers below can start in one call: with the far threshold at 4 and the near one at 2,
  // five welded parts pass both, provided the far robot is active.
  const float welded = static_cast<float>(CheckIfAllWelded(vehicle));
  const GameObject* farTarget = ArmAt(line, n.nextAfterNext);
  if (welded >= minWorkWithNextTwoAvaialable && farTarget && farTarget->activeInHierarchy())
    StartSequence(line.CheckNextAndPush(false, 0, n.nextAfterNext, n.self, n.previous), "CheckNextAndPush");
  if (static_cast<float>(CheckIfAllWelded(vehicle)) >= minWorkWithNextOneAavailable)
    StartSequence(line.CheckNextAndPush(true, 0, n.next, n.self, n.previous), "CheckNextAndPush");
}

void RoboticArmManager::WeldOtherSideOrSpray(const Ref<GameObject>& vehicle, const References& vr) {
  const int count = CheckIfAllWelded(*vehicle);
  const int total = static_cast<int>(vr.leftWeldAbleParts.size() + vr.rightWeldAbleParts.size());
  if (welderType == WelderType::both && count < total) {
    // The second side's arm entries follow the first side's, so the right list's size is the
    // offset: with four right parts, left part 0 uses entry 4. A one-sided robot with parts still
    // open starts nothing here.
    StartSequence(StartWelding(static_cast<int>(vr.rightWeldAbleParts.size()), vehicle, vr.leftWeldAbleParts),
                  "StartWelding");
  } else if (count >= total) {
    StartSequence(SprayVehicle(vehicle), "SprayVehicle");
  }
}

Sequence RoboticArmManager::SprayVehicle(Ref<GameObject> vehicle) {
  if (!vehicle) co_return;
  if (animator) animator->SetEnabled(true);
  const Ref<References> vr(vehicle->GetComponent<References>());
  const Ref<ParticleEffect> vp(vehicle->GetComponentInChildren<ParticleEffect>());
  EnableDisableSpray(true);
  co_await Wait(D(1));
  if (!vehicle || !vr) {
    // Each early exit has to swap the tool back, or the robot would keep the spray part out and
    // its fingers hidden.
    EnableDisableSpray(false);
    co_return;
  }
  if (animator) animator->Play("RobotPaint");
  co_await Wait(0.5);
  if (!vehicle || !vr) {
    EnableDisableSpray(false);
    co_return;
  }
  if (sprayParticles) {
    sprayParticles->startColor = Color{vr->partColor.r, vr->partColor.g, vr->partColor.b, 100};
    sprayParticles->Play();
  }
  if (vp) {
    vp->Play();
    // An effect already at 0.5 or more in x keeps its size; a smaller one, such as one shrunk to 0
    // at the end of an earlier spray, grows to 0.75.
    if (vp->transform().localScale().x < 0.5f) world().module<Tweens>().Scale(vp->transform(), Vec3(0.75f), D(1));
  }
  co_await Wait(D(1));
  if (!vehicle || !vr) {
    EnableDisableSpray(false);
    co_return;
  }
  vr->PaintVehicle();
  if (RecordSink* r = world().records())
    r->Report("paint", {{"vehicle", vehicle->name}, {"vehicleId", r->IdOf(*vehicle)}, {"robot", name()}});
  if (sprayParticles) sprayParticles->Stop();
  if (vp) world().module<Tweens>().Scale(vp->transform(), Vec3(0), 0.1f);
  co_await Wait(0.1);
  EnableDisableSpray(false);
  // Both robots of a pair may finish with everything welded and both spray: the vehicle
  // is released (and later paid for) only by the first.
  if (vr && vr->itemState == ItemState::demaged) vr->itemState = ItemState::fix;
}

// The order matters: the sequences stop first, so none can take a new copy or claim after the
// clean-up, and the reset starts last, or StopAllSequences would end it too. The reset runs on
// this robot but turns the arm of a, so both objects must be active.
void RoboticArmManager::DisableRobotPairWorking(RoboticArmManager& a) {
  a.StopAllSequences();
  a.EnableDisableSpray(false);
  DestroyUnnecceary(a);
  ReleaseClaims(a);
  if (a.gameObject().activeInHierarchy() && gameObject().activeInHierarchy())
    StartSequence(a.ResetRobotArmParts(), "ResetRobotArmParts");
}

void RoboticArmManager::ReleaseClaims(RoboticArmManager& robot) {
  // A robot skips the parts its partner claimed. Found through a spot that a merge or a
  // close-up has just emptied, the "partner" can be a robot that was stopped half-way
  // through a part and will never weld it: its claim would make every later run skip that
  // part, and the vehicle would wait on the line for good.
  if (!robot.vehicleUnderProgress) return;
  const References* vr = robot.vehicleUnderProgress->gameObject().GetComponent<References>();
  if (!vr) return;
  for (const auto* side : {&vr->leftWeldAbleParts, &vr->rightWeldAbleParts})
    for (const Ref<GameObject>& part : *side) {
      WeldAblePartReferences* w = part ? part->GetComponent<WeldAblePartReferences>() : nullptr;
      // Only this robot's own claims on unwelded parts are dropped; a claim held by the partner
      // stays.
      if (w && w->partState == WeldAblePartReferences::PartState::unWelded &&
          w->robotArmDealing.get() == &robot.transform())
        w->robotArmDealing = {};
    }
}

void RoboticArmManager::DestroyUnnecceary(RoboticArmManager& a) {
  // Copies that WeldPart has already destroyed are still listed here; their Refs test as null and
  // are passed over.
  for (const Ref<GameObject>& o : a.objectsInUse)
    if (o) world().Destroy(*o);
  a.objectsInUse.clear();
  if (a.weldingParticles) a.weldingParticles->Stop();
  if (ParticleEffect* first = a.gameObject().GetComponentInChildren<ParticleEffect>()) first->Stop();
}

Sequence RoboticArmManager::ResetRobotArmParts() {
  const float t = armsRotationWait;
  if (!references) references = gameObject().GetComponent<References>();
  if (!references || references->roboticArmInfos.empty()) co_return;
  // A copy of the joint list: the entry may change while the arm turns back.
  const std::vector<Ref<Transform>> joints = references->roboticArmInfos[0].roboticArmPart;
  for (size_t j = joints.size(); j-- > 0;) {
    if (!references) co_return;
    // Joints 3 and 2 return to the angles that References::Start recorded, the others to zero.
    const Vec3 rest = j == 3 ? references->part1Rotation : j == 2 ? references->part2Rotation : Vec3(0);
    if (joints[j]) world().module<Tweens>().Rotate(*joints[j], rest, D(t), RotateMode::Shortest, Space::Local);
    co_await Wait(D(t));
  }
}

// Starts one joint's turn per frame, last joint first, without waiting for the turn to finish:
// four joints take four frames.
Sequence RoboticArmManager::ResetRobotArmRotations() {
  if (!references || references->roboticArmInfos.empty()) co_return;
  const std::vector<Ref<Transform>> joints = references->roboticArmInfos[0].roboticArmPart;
  for (size_t j = joints.size(); j-- > 0;) {
    if (joints[j]) world().module<Tweens>().Rotate(*joints[j], Vec3(0), D(0), RotateMode::Shortest, Space::Local);
    co_await NextFrame();
  }
}

Sequence RoboticArmManager::ResetPause(Ref<RoboticArmManager> roboticArmManager) {
  // The robot may be destroyed during this frame, which is why the Ref is tested before the pause
  // is lifted.
  co_await NextFrame();
  if (roboticArmManager) roboticArmManager->pauseWorking = false;
}

// Swaps the tools: the spray part is shown while the first two fingers are hidden, and the other
// way round. Passing false restores the welding state and may be repeated without effect.
void RoboticArmManager::EnableDisableSpray(bool valueToSet) {
  if (sprayPart) sprayPart->gameObject().SetActive(valueToSet);
  for (size_t k = 0; k < 2 && k < grabingParts.size(); ++k)
    if (grabingParts[k]) grabingParts[k]->gameObject().SetActive(!valueToSet);
}

}  // namespace fy
