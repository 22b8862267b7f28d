/*
 * Runs a crane's building loop as a timed sequence. StartDeveloping replaces whatever the crane
 * was doing and starts DevelopShip, which takes the item's parts in index order, carries a small
 * copy to each and then shows the real part. Since objects can be destroyed during a wait, the
 * loop holds them as Refs and tests them again afterwards. The result goes out through
 * shipShifted, the item's itemState and the record sink; sparks run as a sequence of their own
 * beside the loop.
 */
#include "shipyard/CraneManager.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/RecordSink.h"
#include "platform/core/World.h"
#include "platform/fx/ParticleEffect.h"
#include "platform/log/Log.h"
#include "platform/tween/Tweens.h"
#include "shipyard/PDGamePlay.h"
#include "shipyard/References.h"
#include "shipyard/SDGamePlay.h"

namespace fy::ShipDevelopment {

namespace {

const Vec3 kRestPose{-25, 180, 0};
constexpr double kDropSeconds = 0.1;
constexpr double kFixSeconds = 1;
constexpr double kReportDelay = 0.5;
constexpr float kRightTurnDegrees = 5;
// Inclusive: parts 0 to 3 get sparks, so a crane that starts half-way along eight parts or more (8
// / 2 = 4) makes none.
constexpr int kLastSparkIndex = 3;

}  // namespace

// An object without References is refused before anything changes, so a build already running goes
// on undisturbed.
void CraneManager::StartDeveloping(Transform& shipHere) {
  References* refs = shipHere.gameObject().GetComponent<References>();
  if (!refs) {
    Log::Error("CraneManager '" + name() + "': '" + shipHere.gameObject().name +
               "' has no ShipDevelopment::References to build");
    return;
  }
  // One loop at a time: a loop still running would otherwise carry on with the new item.
  StopSequence("DevelopShip");
  // The stopped loop can no longer remove the copy it had on the hook, so that is done here.
  if (carried_.value) world().Destroy(*carried_.value);
  shipShifted = false;
  shipReferences = refs;
  rightRotationIndexs = refs->rightRotationIndexs;
  if (!frontCrane) startIndex = static_cast<int>(refs->parts.size()) / 2;
  StartSequence(DevelopShip(), "DevelopShip");
}

// A part takes three steps, the drop and the fix: with developmentGap 3 and speedFactor 0 that is
// 3 * 3 + 0.1 + 1 = 10.1 s. Of seven parts, a crane starting at 0 places 0 to 6 and reports; one
// starting at 7 / 2 = 3 places 3 to 6, then meets index 7 and stops with shipShifted still false.
// A line waits on its first crane's flag, so that crane has to start at part 0.
Sequence CraneManager::DevelopShip() {
  Tweens& tweens = world().module<Tweens>();
  const Ref<References> item = shipReferences;
  for (int i = 0;; ++i) {
    if (!item) co_return;  // the item went away mid-build: nothing to report
    if (i >= static_cast<int>(item->parts.size())) break;
    if (partToRotate) tweens.Rotate(*partToRotate, kRestPose, StepTime(), RotateMode::Shortest, Space::Local);
    co_await Wait(StepTime());

    if (!item) co_return;
    const int k = startIndex + i;
    // A crane that started half-way runs off the end of the parts: it stops without a report.
    if (k >= static_cast<int>(item->parts.size())) co_return;
    const Ref<GameObject> part = item->parts[static_cast<size_t>(k)];
    if (!part) {
      Log::Error("CraneManager '" + name() + "': part " + std::to_string(k) + " of '" + item->gameObject().name +
                 "' is missing; skipping it");
      continue;
    }
    const bool plane = item->itemType == References::ItemType::plane;

    // Travel with a small copy of the part on the hook.
    Ref<GameObject> carried;
    if (hook) {
      GameObject& copy = world().Instantiate(*part, std::nullopt, std::nullopt, hook.get());
      copy.transform().SetLocalScale(partSize);
      // The real part may still be hidden, as it is shown only in the fix step, so the copy is
      // switched on explicitly.
      copy.SetActive(true);
      copy.transform().SetRotation(part->transform().rotation());
      copy.transform().SetLocalPosition(Vec3(0));
      carried = &copy;
      // Also kept in the member, where StartDeveloping can find it if a new item interrupts this
      // loop.
      carried_.value = carried;
    } else {
      Log::Error("CraneManager '" + name() + "': no hook to carry parts on");
    }
    EnableDisableParticles(true);
    const Vec3 target = part->transform().position();
    // Planes are built along x and ships along z; the crane's other two coordinates stay as they
    // are.
    if (plane)
      tweens.MoveX(transform(), target.x, StepTime());
    else
      tweens.MoveZ(transform(), target.z, StepTime());
    co_await Wait(StepTime());

    // Aim the arm at the part.
    EnableDisableParticles(false);
    if (partToRotate && part) {
      const Vec3 dir = part->transform().position() - partToRotate->position();
      // Only the heading is kept, so the arm turns level whatever the height of the part. For an
      // index in rightRotationIndexs, a heading of 90 becomes 85.
      float heading = math::ToEuler(math::LookRotation(dir)).y;
      if (std::find(rightRotationIndexs.begin(), rightRotationIndexs.end(), k) != rightRotationIndexs.end())
        heading -= kRightTurnDegrees;
      tweens.Rotate(*partToRotate, Vec3(0, heading, 0), StepTime(), RotateMode::Shortest, Space::World);
    }
    co_await Wait(StepTime());

    // Drop the copy into place.
    if (carried && part) {
      Transform& c = carried->transform();
      // Taken off the hook first, so the copy no longer follows the crane while it drops.
      c.SetParent(nullptr, true);
      if (k <= kLastSparkIndex)
        StartSequence(EnableDisableAttchmentParticles(part->transform().position()), "EnableDisableAttchmentParticles");
      tweens.Move(c, part->transform().position(), static_cast<float>(kDropSeconds));
      tweens.Rotate(c, part->transform().eulerAngles(), static_cast<float>(kDropSeconds), RotateMode::Shortest,
                    Space::World);
    } else if (part && k <= kLastSparkIndex) {
      StartSequence(EnableDisableAttchmentParticles(part->transform().position()), "EnableDisableAttchmentParticles");
    }
    co_await Wait(kDropSeconds);

    // Fix: the real part appears where the copy landed.
    if (carried) world().Destroy(*carried);
    carried_.value = nullptr;
    if (part) part->SetActive(true);
    if (RecordSink* r = world().records(); r && part && item)
      r->Report("fix", {{"vehicle", item->gameObject().name},
                        {"vehicleId", r->IdOf(item->gameObject())},
                        {"part", part->name},
                        {"index", k},
                        {"crane", name()}});
    co_await Wait(kFixSeconds);
  }
  co_await Wait(kReportDelay);
  // Set even if the item vanished during the last wait, so the line is not held up by it.
  shipShifted = true;
  if (item) item->itemState = References::ItemState::fix;
  if (RecordSink* r = world().records(); r && item)
    r->Report("craneDone",
              {{"vehicle", item->gameObject().name}, {"vehicleId", r->IdOf(item->gameObject())}, {"crane", name()}});
}

void CraneManager::EnableDisableParticles(bool valueToSet) {
  for (const Ref<GameObject>& p : particles)
    if (p) p->SetActive(valueToSet);
}

GameObject* CraneManager::SparkObject() const {
  const References* item = shipReferences.get();
  if (item && item->itemType == References::ItemType::plane) {
    if (const PlaneDevelopment::PDGamePlay* line = PlaneDevelopment::PDGamePlay::instance.get();
        line && line->attachmentParticles)
      return line->attachmentParticles.get();
  }
  const SDGamePlay* ships = SDGamePlay::instance.get();
  return ships ? ships->attachmentParticles.get() : nullptr;
}

// The position is taken by value because the sequence outlives the call that started it. The spark
// object is tested again after the wait, as it may be gone by then.
Sequence CraneManager::EnableDisableAttchmentParticles(Vec3 positionToSet) {
  const Ref<GameObject> sparks = SparkObject();
  if (!sparks) {
    Log::Error("CraneManager '" + name() + "': no spark object (attachmentParticles) to place");
    co_return;
  }
  sparks->transform().SetPosition(positionToSet);
  sparks->SetActive(true);
  if (ParticleEffect* fx = sparks->GetComponent<ParticleEffect>()) fx->Play();
  co_await Wait(StepTime());
  if (sparks) sparks->SetActive(false);
}

void CraneManager::ResetRotation() {
  if (partToRotate) world().module<Tweens>().Rotate(*partToRotate, Vec3(0), 1.0f, RotateMode::Shortest, Space::Local);
}

}  // namespace fy::ShipDevelopment
