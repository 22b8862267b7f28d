/*
 * Runs the factory line as timed sequences around a queue of waiting vehicles and a stock count. A
 * truck at the trigger adds resources and then starts an intake; an intake moves one vehicle out
 * of the queue, uses up one resource and appends a fresh vehicle. Later steps hand vehicles from
 * robot to robot and drive them out for payment, with the belts of the section concerned running
 * meanwhile. Start has to gather the belts before any of this can switch them. Objects may vanish
 * during a wait, so sequences test their weak references again afterwards.
 */
#include "factory/CFGamePlay.h"

#include <algorithm>
#include <string>

#include "core/CoinsManager.h"
#include "core/GameManager.h"
#include "core/LinePayout.h"
#include "core/SceneInstance.h"
#include "core/VehicleRecord.h"
#include "factory/ConveyorBelt.h"
#include "factory/RoboticArmManager.h"
#include "factory/SpotReferences.h"
#include "feedback/FXManager.h"
#include "interaction/TutorialManager.h"
#include "logistics/TransportTruck.h"
#include "logistics/TruckUnloading.h"
#include "platform/animation/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/RecordSink.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/fx/ParticleEffect.h"
#include "platform/log/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

namespace fy {

namespace {

/// Tint of the max-speed button while the mode is on (255, 235, 4).
constexpr Color kMaxSpeedOn{1, 0.92156863f, 0.015686275f, 1};

// An unset section gives an empty list, which EnableDisableConveyors passes over without harm.
std::vector<Ref<ConveyorBelt>> BeltsOf(const Ref<GameObject>& section) {
  std::vector<Ref<ConveyorBelt>> out;
  if (!section) return out;
  for (ConveyorBelt* b : section->GetComponentsInChildren<ConveyorBelt>(true)) out.emplace_back(b);
  return out;
}

// Null both for a missing robot and for an object without the component, so callers need a single
// test.
RoboticArmManager* ArmOf(const GameObject* robot) { return robot ? robot->GetComponent<RoboticArmManager>() : nullptr; }

}  // namespace

void CFGamePlay::Awake() { instance = this; }

void CFGamePlay::Start() {
  // Comes before the decay is started, because ResetSpeed takes its waiting time and step from
  // these settings.
  GetDataFromGameManager();
  StartSequence(ResetSpeed(), "ResetSpeed");
  SetAllRobotsControls();
  startConveyorBelts = BeltsOf(startConveyor);
  robotsConveyorBelts = BeltsOf(robotsConveyor);
  endConveyorBelts = BeltsOf(endConveyor);
  const GameManager* gm = GameManager::instance.get();
  // Remembered once, while the authored queue is still complete: intakes remove vehicles later,
  // and every spawned one goes to this same place. With the alternative set in use, its last
  // vehicle overrides the normal one.
  if (!vehicles.empty() && vehicles.back()) lastVehiclePosRef = vehicles.back()->position();
  if (gm && gm->legoVehicles && !legoVehicles.empty() && legoVehicles.back())
    lastVehiclePosRef = legoVehicles.back()->position();
  EnableDisableLegoVehciles();
  StartSequence(InstantiateAndTransferVehicle(), "InstantiateAndTransferVehicle");
}

void CFGamePlay::GetDataFromGameManager() {
  const GameManager* gm =
      SceneInstance<GameManager>("CFGamePlay: ", "GameManager", "; the line keeps its own speed settings");
  if (!gm) return;
  gameSpeedInc = gm->gameSpeedInc;
  maxSpeed = gm->maxSpeed;
  resetTime = gm->resetTime;
}

void CFGamePlay::SetAllRobotsControls() {
  // `vehicleShifted` means the robot is free. The intake and CheckNextAndPush require it of the
  // robot that is to receive a vehicle, while PushOrPullVehicleAndReset requires the giving robot
  // not to have it.
  for (const Ref<GameObject>& robot : allRoboticArms)
    if (RoboticArmManager* arm = ArmOf(robot.get())) arm->vehicleShifted = true;
}

void CFGamePlay::EnableDisableLegoVehciles() {
  const GameManager* gm = GameManager::instance.get();
  const bool lego = gm && gm->legoVehicles;
  for (const Ref<Transform>& v : lego ? vehicles : legoVehicles)
    if (v) v->gameObject().SetActive(false);
}

// Without a GameManager the normal set counts as the one in use, the same choice
// EnableDisableLegoVehciles and SpawnNew make.
std::vector<Ref<Transform>>& CFGamePlay::QueueInUse() {
  const GameManager* gm = GameManager::instance.get();
  return gm && gm->legoVehicles ? legoVehicles : vehicles;
}

void CFGamePlay::Update() {
  if (maxSpeedActivated) return;
  float candidate = currentTimeScale;
  if (world().input().pointerWentDown()) {
    tapPressed = true;
    candidate += gameSpeedInc;
  } else {
    tapPressed = false;
  }
  // The clamp also runs on frames without a press, so a raised startSpeed takes effect on the next
  // update. With bounds 1 and 2 and a step of 0.3, for instance, a press at 1.9 gives 2.2, which
  // is cut to 2.
  if (candidate < startSpeed)
    candidate = startSpeed;
  else if (candidate > maxSpeed)
    candidate = maxSpeed;
  currentTimeScale = candidate;
}

Sequence CFGamePlay::ResetSpeed() {
  // One decay step per round; the loop stands for the step restarting itself.
  for (;;) {
    co_await Wait(resetTime);
    // The step may land below startSpeed: with a step of 0.3 and a startSpeed of 1, 1.1 becomes
    // 0.8. Update lifts it back to 1 when it next clamps, which it does not do in max-speed mode.
    if (!tapPressed && currentTimeScale > startSpeed) currentTimeScale -= gameSpeedInc;
  }
}

void CFGamePlay::SetMaxSpeed() {
  // The line never sets the global time scale, so "is it at maxSpeed" can never tell the
  // mode is on: a second press could not switch it off. The mode itself tells.
  maxSpeedActivated = !maxSpeedActivated;
  // The UI's selected object is taken to be the pressed button. With nothing selected, or no image
  // on it, the mode still toggles and only the tint is left out.
  GameObject* pressed = world().module<UiSystem>().selected();
  if (Image* image = pressed ? pressed->GetComponent<Image>() : nullptr)
    image->SetColor(maxSpeedActivated ? kMaxSpeedOn : Color::White());
}

Sequence CFGamePlay::InstantiateAndTransferVehicle() {
  // May run on a robot: hold this line by a weak handle across the waits.
  const Ref<CFGamePlay> self(this);
  co_await Wait(3);
  // Has to come before any member is read: if the line was destroyed during the wait, `this` no
  // longer points to a live object. The same test follows the second wait.
  if (!self) co_return;
  if (spotReferences.empty() || !spotReferences[0]) {
    Log::Error("CFGamePlay: the line has no first spot; no vehicle can enter");
    co_return;
  }
  // An empty first spot leads to a null robot below and a quiet end, unlike a missing spot, which
  // is logged. A later delivery starts another intake.
  const Transform* first = spotReferences[0]->objectOnSpot.get();
  const RoboticArmManager* robot = first ? first->gameObject().GetComponent<RoboticArmManager>() : nullptr;
  // Several intakes may be pending; the robot turns busy only once the vehicle reaches its
  // trigger, so an intake that is still carrying one also keeps the others out (a second one
  // would replay the same vehicle's way in and add a waiting vehicle that is never taken).
  if (!robot || !robot->vehicleShifted || maxResources < 1 || intakeCarrying_.value) co_return;
  std::vector<Ref<Transform>>& queue = QueueInUse();
  if (curretVehicle < 0 || curretVehicle >= static_cast<int>(queue.size()) ||
      !queue[static_cast<size_t>(curretVehicle)]) {
    Log::Error("CFGamePlay: no waiting vehicle at queue index " + std::to_string(curretVehicle));
    co_return;
  }
  const Ref<Transform> vehicle = queue[static_cast<size_t>(curretVehicle)];
  // Cleared however this intake ends: when it runs on a robot, that robot's sequences may be
  // stopped while it carries.
  struct Carrying {
    Ref<CFGamePlay> line;
    // Runs on a normal end and also when the suspended sequence is destroyed. The line itself may
    // be gone by then, hence the weak handle.
    ~Carrying() {
      if (line) line->intakeCarrying_.value = false;
    }
  };
  intakeCarrying_.value = true;
  const Carrying carrying{self};
  EnableDisableConveyors(true, startConveyorBelts);
  ReportVehicle(world(), "enter", "factory", vehicle->gameObject());
  const Ref<Animator> animator(vehicle->gameObject().GetComponent<Animator>());
  if (animator) {
    animator->SetEnabled(true);
    animator->Play(kVehicleInState);
  }
  co_await Wait(kVehicleInWait);
  if (!self) co_return;
  EnableDisableConveyors(false, startConveyorBelts);
  // MoveToEnd switches the animator on again for the drive-out state.
  if (animator) animator->SetEnabled(false);
  // The queue is fetched anew and the vehicle is searched for by identity, because entries may
  // have been added or removed during the wait; the earlier reference and index are not relied on.
  std::vector<Ref<Transform>>& list = QueueInUse();
  if (auto it = std::find(list.begin(), list.end(), vehicle); it != list.end()) list.erase(it);
  // The resource is used up only now, so an intake cut short while carrying costs neither stock
  // nor a queue entry. From a stock of 1 this gives 0, and further intakes end at their check
  // until a delivery adds more.
  --maxResources;
  BringAllForward();
}

void CFGamePlay::BringAllForward() { SpawnNew(); }

void CFGamePlay::SpawnNew() {
  const GameManager* gm = GameManager::instance.get();
  const bool lego = gm && gm->legoVehicles;
  const std::vector<Ref<Transform>>& templates = lego ? dummyLegoVehicles : dummyVehicles;
  // The draw is made even when a forced index replaces it, so forcing does not change how many
  // random numbers are used.
  int index = world().random().Range(0, static_cast<int>(templates.size()));
  if (forceIndexToUnlock != -1) index = forceIndexToUnlock;
  // One test covers a forced index out of range, an empty template list and an unset entry. The
  // intake has already removed its vehicle from the queue, so returning here leaves that place
  // unfilled.
  if (index < 0 || index >= static_cast<int>(templates.size()) || !templates[static_cast<size_t>(index)]) {
    Log::Error("CFGamePlay: no vehicle template at index " + std::to_string(index) + "; the queue gets shorter");
    return;
  }
  const Transform& t = *templates[static_cast<size_t>(index)];
  GameObject& copy = world().Instantiate(t.gameObject(), lastVehiclePosRef, t.rotation(), t.parent());
  // Templates wait inactive in the scene so that they never work as vehicles themselves.
  copy.SetActive(true);
  (lego ? legoVehicles : vehicles).emplace_back(&copy.transform());
}

void CFGamePlay::MoveVehicleToEnd(GameObject& vehicleHere) {
  StartSequence(MoveToEnd(Ref<GameObject>(&vehicleHere)), "MoveToEnd");
}

// The drive takes 2 s when the fifth spot is empty and 0.5 s otherwise. The end belts stop 0.85 s
// after it, so they run for 2.85 s or 1.35 s. `gm` is a plain pointer and is used only before the
// first wait.
Sequence CFGamePlay::MoveToEnd(Ref<GameObject> vehicle) {
  const GameManager* gm = GameManager::instance.get();
  if (!vehicle || !gm) co_return;
  // Checked ahead of the report and the payment: a vehicle with nowhere to go is neither reported
  // as finished nor paid for.
  if (gm->positions.empty() || !gm->positions.back()) {
    Log::Error("CFGamePlay: GameManager has no exit point (last entry of positions)");
    co_return;
  }
  const Vec3 end = gm->positions.back()->position();
  ReportVehicle(world(), "finish", "factory", *vehicle);
  // A line with fewer than five spots, or with the fifth unset, counts as having it empty.
  const bool fifthSpotEmpty = spotReferences.size() < 5 || !spotReferences[4] || spotReferences[4]->objectIndex == -1;
  const float duration = fifthSpotEmpty ? 2.0f : 0.5f;
  world().module<Tweens>().Move(vehicle->transform(), end, duration);
  EnableDisableConveyors(true, endConveyorBelts);

  if (!addRobotLevel) Log::Error("CFGamePlay: no AddRobotUpgradeManager; paying the reward of add-robot level 0");
  const LinePayout payout{"CFGamePlay: ", "GameManager.vehicleWeldBonus", "add-robot level", "factory"};
  // Payment comes before the first wait, so a vehicle destroyed during its drive has already been
  // paid for. The counter rises only when Pay reports success.
  if (payout.Pay(world(), gm->vehicleWeldBonus, addRobotLevel.value_or(0), vehicle.get(), vehicle.get()))
    ++vehiclesPaid;

  co_await Wait(duration);
  if (vehicle) {
    if (Animator* animator = vehicle->GetComponent<Animator>()) {
      animator->SetEnabled(true);
      animator->Play(kVehicleOutState);
    }
  }
  // Runs as a sequence of its own, so its long wait does not hold up the "leave" report or the
  // stopping of the belts.
  StartSequence(DisplayDollarPopUp(), "DisplayDollarPopUp");
  co_await Wait(0.85);
  if (vehicle) {
    ReportVehicle(world(), "leave", "factory", *vehicle);
    world().Destroy(*vehicle, 14);
  }
  EnableDisableConveyors(false, endConveyorBelts);
}

Sequence CFGamePlay::DisplayDollarPopUp() {
  co_await Wait(7.35);
  // Looked up after the wait, as the manager, the sign or the pop-up point may have gone in the
  // meantime.
  const GameManager* gm = GameManager::instance.get();
  if (!gm || !gm->dollarSign || !dollarPopUpPos) co_return;
  const GameObject& sign = *gm->dollarSign;
  const Vec3 p = dollarPopUpPos->transform().position();
  // The sign in GameManager serves as a template and stays untouched. The copy starts 3 units
  // above the pop-up point and jumps to 13 units above it.
  GameObject& copy =
      world().Instantiate(sign, p + Vec3(0, 3, 0), sign.transform().rotation(), sign.transform().parent());
  copy.SetActive(true);
  world().module<Tweens>().Jump(copy.transform(), p + Vec3(0, 13, 0), 1, 1, 2);
  world().Destroy(copy, 2);
}

Sequence CFGamePlay::CheckNextAndPush(bool /*byPass: both checks move the vehicle alike*/, float waitTime, int i,
                                      int indexHere, int previousIndex) {
  // Runs on a robot: hold this line by a weak handle across the wait.
  const Ref<CFGamePlay> self(this);
  co_await Wait(waitTime);
  if (!self) co_return;
  // An index beyond either end of the robot list is a quiet end, not an error.
  if (i < 0 || i >= static_cast<int>(allRoboticArms.size())) co_return;
  const GameObject* target = allRoboticArms[static_cast<size_t>(i)].get();
  const RoboticArmManager* arm = ArmOf(target);
  // Tested after the wait, since the robot may have been taken or switched off while the hand-over
  // was pending.
  if (!target || !target->activeInHierarchy() || !arm || !arm->vehicleShifted) co_return;
  // Mind the order: the giving robot comes first, then the receiving one.
  PushOrPullVehicleAndReset(indexHere, i, previousIndex);
}

void CFGamePlay::PushOrPullVehicleAndReset(int index, int index2, int previousIndex) {
  // Gives null for an index outside the list, so a `previousIndex` that names no robot just means
  // there is no second robot to interrupt.
  auto at = [this](int k) -> GameObject* {
    return k >= 0 && k < static_cast<int>(allRoboticArms.size()) ? allRoboticArms[static_cast<size_t>(k)].get()
                                                                 : nullptr;
  };
  RoboticArmManager* r = ArmOf(at(index));
  RoboticArmManager* p = ArmOf(at(previousIndex));
  GameObject* receiver = at(index2);
  // A giving robot that is already free has nothing to hand over. This and the two checks below
  // come before anything is changed, so a refused hand-over leaves the robots working.
  if (!r || r->vehicleShifted || !receiver) return;
  const BoxCollider* stop = receiver->GetComponentInChildren<BoxCollider>(true);
  const GameManager* gm = GameManager::instance.get();
  if (!stop) {
    Log::Error("CFGamePlay: robot \"" + receiver->name + "\" has no box collider marking where a vehicle stops");
    return;
  }
  if (!gm || gm->positions.size() < 3 || !gm->positions[2]) {
    Log::Error("CFGamePlay: GameManager.positions needs an entry 2 (the line's hand-over x)");
    return;
  }
  const Vec3 target = stop->transform().position();
  const float x = gm->positions[2]->position().x;
  // Taken before the robots are interrupted, so the move does not depend on what interrupting them
  // does to this field.
  const Ref<Transform> vehicle = r->vehicleUnderProgress;

  if (p) p->DisableRobotPairWorking(*p);
  r->DisableRobotPairWorking(*r);
  if (RecordSink* rec = world().records(); rec && vehicle)
    rec->Report("handOver", {{"vehicle", vehicle->gameObject().name},
                             {"vehicleId", rec->IdOf(vehicle->gameObject())},
                             {"from", r->name()},
                             {"to", receiver->name}});

  if (vehicle) {
    // The vehicle's particle effect starts shrinking after 0.5 s and is gone at 0.6 s, while the
    // vehicle is still on its 1 s move.
    ParticleEffect* fx = vehicle->gameObject().GetComponentInChildren<ParticleEffect>();
    const Ref<Transform> fxTransform(fx ? &fx->transform() : nullptr);
    world().module<Tweens>().DelayedCall(
        0.5f,
        [fxTransform] {
          // The effect may have been destroyed during the delay.
          if (fxTransform) fxTransform->world().module<Tweens>().Scale(*fxTransform, Vec3(0), 0.1f);
        },
        Ref<Object>(vehicle.get()));
    // Only y and z come from the receiver's stop, z plus 1; x is the line's shared value. A stop
    // at (4, 0, 20) with a hand-over x of 5 gives (5, 0, 21).
    world().module<Tweens>().Move(*vehicle, Vec3(x, target.y, target.z + 1), 1);
  }
  // The belts run for 1 s, as long as the vehicle's move.
  EnableDisableConveyors(true, robotsConveyorBelts);
  Invoke("DisableRobotsConveyors", 1, &CFGamePlay::DisableRobotsConveyors);
  if (RoboticArmManager* next = ArmOf(receiver))
    StartSequence(next->ResetPause(Ref<RoboticArmManager>(next)), "ResetPause");
}

void CFGamePlay::EnableDisableConveyors(bool valueToSet, const std::vector<Ref<ConveyorBelt>>& conveyorBelts) {
  for (const Ref<ConveyorBelt>& b : conveyorBelts)
    if (b) b->SetEnabled(valueToSet);
}

void CFGamePlay::DisableRobotsConveyors() { EnableDisableConveyors(false, robotsConveyorBelts); }

// Stock side -------------------------------------------------------------------------------

void CFGamePlay::OnTriggerEnter(Collider& other) {
  TransportTruck* truck = TruckUnloading::Accept(*this, gameObject().GetComponent<BoxCollider>(), other,
                                                 TransportTruck::TruckType::vehicleDeliever);
  if (!truck) return;
  // The stack count is read on entry and handed over by value; the collider goes along as a weak
  // reference because the sequence may outlive it.
  StartSequence(AddResource(truck->currentStackVal, Ref<Collider>(&other)), "AddResource");
}

Sequence CFGamePlay::AddResource(int numberOfStacks, Ref<Collider> other) {
  TransportTruck* truck = other ? TruckUnloading::FindTruck(*other) : nullptr;
  if (!truck) co_return;
  if (minScrapToCount < 1) {
    Log::Error("CFGamePlay: minScrapToCount is " + std::to_string(minScrapToCount) +
               "; it must be at least 1, counting 1 block per resource");
    // The booking below divides by this value, so zero must not get through.
    minScrapToCount = 1;
  }
  // Everything is made before the co_await: g++ 12 destroys callables built inside a
  // co_await expression's arguments twice.
  TruckUnloading::BookFn book = [this](int blocks) {
    TutorialShown();
    // Leftover blocks carry over to the next delivery. With 3 blocks per resource, 2 left over and
    // 5 delivered, the total is 7: stock rises by 2, 1 block is left over and 2 is returned.
    const int total = blocks + currentScrapCount;
    maxResources += total / minScrapToCount;
    currentScrapCount = total % minScrapToCount;
    return total / minScrapToCount;
  };
  TruckUnloading::CompleteFn complete = [this] {
    // Every completed unloading may ask for an intake, because one that finds the robot busy or
    // another intake carrying simply ends.
    StartSequence(InstantiateAndTransferVehicle(), "InstantiateAndTransferVehicle");
  };
  Sequence unload = TruckUnloading::Unload(Ref<TransportTruck>(truck), numberOfStacks, loadingPosition, std::move(book),
                                           std::move(complete));
  co_await std::move(unload);
}

void CFGamePlay::EnableDisableTruck(TransportTruck& transport, float waitTime) { transport.HaltFor(waitTime); }

void CFGamePlay::ResetCollider() {
  if (BoxCollider* intake = gameObject().GetComponent<BoxCollider>()) intake->SetEnabled(true);
}

void CFGamePlay::TutorialShown() {
  if (clickedFirst) return;
  // Set before the tutorial is looked up, so without a tutorial the first delivery still counts
  // and later ones do not try again.
  clickedFirst = true;
  TutorialManager* tutorial = TutorialManager::instance.get();
  if (!tutorial) return;
  // Set ahead of GetTutorial so that the call already finds the new state.
  tutorial->tutorialState = TutorialManager::TutorialState::truckReached;
  tutorial->GetTutorial();
}

void CFGamePlay::FixedUpdate() {
  if (resourcesText) resourcesText->text = std::to_string(maxResources);
  if (!tiltMachine) return;
  // The machine is switched when the stock state changes rather than on every step: it
  // turns on at once when stock arrives and off once it has stayed empty for 3 s.
  if (HasStock()) {
    // Stock that returns within the 3 s drops the pending switch-off, and the machine stays on
    // without a flicker.
    CancelInvoke("LavaOffCheck");
    if (machine_.value == Machine::on) return;
    machine_.value = Machine::on;
    if (auto* r = tiltMachine->GetComponent<MeshRenderer>(); r && lavaMaterial) r->SetSharedMaterial(lavaMaterial);
    // Only the z angle changes, to -45 when on and 0 when off; x and y keep their current values.
    const Vec3 e = tiltMachine->transform().localEulerAngles();
    // The waits of a run add up to 4.5 s, so an opposite run may be halfway through. Left alive,
    // its later steps would overwrite those of the new one.
    StopSequence("SetLavaFlow");
    StartSequence(SetLavaFlow(true, Vec3(e.x, e.y, -45), 0.7f), "SetLavaFlow");
  } else if (machine_.value != Machine::off && !IsInvoking("LavaOffCheck")) {
    // IsInvoking keeps this to one pending check instead of a new one on every step. The initial
    // `unknown` state gets here too, so a machine without stock at the start is also put into its
    // off state.
    Invoke("LavaOffCheck", 3, &CFGamePlay::LavaOffCheck, Clock::Real);
  }
}

void CFGamePlay::LavaOffCheck() {
  // Stock may have arrived since the last FixedUpdate, which would not have cancelled this call
  // yet.
  if (HasStock() || !tiltMachine) return;
  machine_.value = Machine::off;
  if (auto* r = tiltMachine->GetComponent<MeshRenderer>(); r && normalMaterial) r->SetSharedMaterial(normalMaterial);
  const Vec3 e = tiltMachine->transform().localEulerAngles();
  StopSequence("SetLavaFlow");
  StartSequence(SetLavaFlow(false, Vec3(e.x, e.y, 0), 0), "SetLavaFlow");
}

// Counted from the start, the blast switches at 0.3 s, the 2 s tilt begins at 0.4 s, the lava
// stream follows at 2.4 s when the tilt is done, the conveyor at 2.5 s and the melting metal at
// 4.5 s. Each part is optional, and a missing one does not shift the timing of the others.
Sequence CFGamePlay::SetLavaFlow(bool valueToSet, Vec3 anglesToSet, float outLavaScale) {
  co_await Wait(0.3);
  if (blastParticles) {
    blastParticles->SetActive(valueToSet);
    if (valueToSet)
      if (auto* fx = blastParticles->GetComponent<ParticleEffect>()) fx->Play();
  }
  co_await Wait(0.1);
  if (tiltMachine)
    world().module<Tweens>().Rotate(tiltMachine->transform(), anglesToSet, 2, RotateMode::Shortest, Space::Local);
  co_await Wait(2);
  if (lavaOut) {
    lavaOut->SetActive(valueToSet);
    world().module<Tweens>().ScaleAxis(lavaOut->transform(), Axis::X, outLavaScale, 1);
  }
  co_await Wait(0.1);
  if (conveyorLava)
    if (auto* a = conveyorLava->GetComponent<Animator>()) a->SetBool("EnableMeltingSteel", valueToSet);
  co_await Wait(2);
  if (meltingMetal) meltingMetal->SetBool("EnableMeltingSteel", valueToSet);
}

}  // namespace fy
