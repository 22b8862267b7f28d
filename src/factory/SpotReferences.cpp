/*
 * Keeps the robot shown on a spot, its objectIndex and the stored kind in step. Start hands the
 * spot to its robots' arm managers, settles the kind from the store, then shows that robot. Update
 * marks the robot as in work and, if the preceding entry in CFGamePlay's list is empty, passes the
 * robot on by switching the same kind off here and on there. DisableObject writes objectIndex on
 * both spots, and each Update ends by storing this spot's own value.
 */
#include "factory/SpotReferences.h"

#include "factory/CFGamePlay.h"
#include "factory/References.h"
#include "factory/RoboticArmManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/store/KeyValueStore.h"

namespace fy {

void SpotReferences::SetMarker(bool shown) {
  GameObject& spot = gameObject();
  if (auto* s = ownMarker_.Get(spot.transform(), [&] { return spot.GetComponent<SpriteRenderer>(); }))
    s->SetEnabled(shown);
  if (spot.transform().childCount() > 0) {
    GameObject& child = spot.transform().GetChild(0)->gameObject();
    if (auto* s = childMarker_.Get(child.transform(), [&] { return child.GetComponent<SpriteRenderer>(); }))
      s->SetEnabled(shown);
  }
}

std::string SpotReferences::key() const {
  std::string k;
  FillKey(k);
  return k;
}

// Prefix and object name are joined without a separator: "SPOT" and an object named "3" give
// "SPOT3". Two spots with the same prefix and name would share one stored kind.
void SpotReferences::FillKey(std::string& out) const { out.assign(spotKey).append(gameObject().name); }

void SpotReferences::Start() {
  SetAllRobots();
  // The kind must be settled before EnableObjectAtSpot uses it. A spot with no stored kind writes
  // its authored one.
  if (world().store().HasKey(key()))
    objectIndex = GetSpotObject();
  else
    SaveSpotObject();
  EnableObjectAtSpot();
}

void SpotReferences::Update() {
  if (objectIndex < 0 || objectIndex >= static_cast<int>(robotsAtThisSpot.size())) {
    SetMarker(true);
  } else {
    objectOnSpot = robotsAtThisSpot[static_cast<size_t>(objectIndex)];
    if (Transform* robot = objectOnSpot.get())
      if (auto* r = robotReferences_.Get(*robot, [&] { return robot->gameObject().GetComponent<References>(); }))
        r->inWork = true;
    SetMarker(false);
    const int here = GetIndex();
    const CFGamePlay* line = CFGamePlay::instance.get();
    // Index 0 has no preceding spot, and -1 means this spot is not in the line's list.
    if (here > 0 && line) {
      SpotReferences* p = line->spotReferences[static_cast<size_t>(here - 1)].get();
      if (p && p->objectIndex == -1) {
        // Copied first because the next call sets objectIndex to -1. With kind 2 here and an empty
        // spot before, this spot ends at -1 and the other at 2.
        const int k = objectIndex;
        DisableObject(*this, k, false, -1);
        DisableObject(*p, k, true, k);
      }
    }
  }
  SaveSpotObject();
}

void SpotReferences::SetAllRobots() {
  for (const Ref<Transform>& robot : robotsAtThisSpot)
    if (robot)
      if (auto* arm = robot->gameObject().GetComponent<RoboticArmManager>()) arm->spotReferences = this;
}

int SpotReferences::GetSpotObject() const {
  const int stored = world().store().GetInt(key(), objectIndex);
  // With three robots, -1 to 2 is accepted, -1 being an empty spot. Anything else is logged and
  // the current kind stays.
  if (stored < -1 || stored >= static_cast<int>(robotsAtThisSpot.size())) {
    Log::Error("SpotReferences: the save holds robot kind " + std::to_string(stored) + " under \"" + key() +
               "\", but the spot has kinds 0 to " + std::to_string(static_cast<int>(robotsAtThisSpot.size()) - 1) +
               "; keeping kind " + std::to_string(objectIndex));
    return objectIndex;
  }
  return stored;
}

void SpotReferences::SaveSpotObject() {
  FillKey(keyScratch_.value);
  world().store().SetInt(keyScratch_.value, objectIndex);
}

void SpotReferences::EnableObjectAtSpot() {
  if (objectIndex < 0 || objectIndex >= static_cast<int>(robotsAtThisSpot.size())) return;
  Transform* chosen = robotsAtThisSpot[static_cast<size_t>(objectIndex)].get();
  Transform* first = robotsAtThisSpot[0].get();
  if (!chosen || !first) {
    Log::Error("SpotReferences \"" + name() + "\": the robot of kind " + std::to_string(objectIndex) +
               " or of kind 0 is missing");
    return;
  }
  chosen->SetPosition(first->position());
  // Off before on: for kind 0 both pointers are the same object, which has to end up active.
  first->gameObject().SetActive(false);
  chosen->gameObject().SetActive(true);
}

int SpotReferences::GetIndex() const {
  const CFGamePlay* line = CFGamePlay::instance.get();
  if (!line) return -1;
  for (size_t k = 0; k < line->spotReferences.size(); ++k)
    if (line->spotReferences[k].get() == this) return static_cast<int>(k);
  return -1;
}

void SpotReferences::DisableObject(SpotReferences& spot, int indexHere, bool valueToSet, int newIndex) {
  // An index out of range or a missing robot leaves the spot's objectIndex unchanged.
  if (indexHere < 0 || indexHere >= static_cast<int>(spot.robotsAtThisSpot.size())) return;
  Transform* robot = spot.robotsAtThisSpot[static_cast<size_t>(indexHere)].get();
  if (!robot) return;
  if (auto* r = robot->gameObject().GetComponent<RoboticArmManager>()) {
    // Has to come before SetActive below, since a robot already switched off would fail the active
    // check and its pair work would not be interrupted.
    if (!valueToSet && robot->gameObject().activeInHierarchy()) r->DisableRobotPairWorking(*r);
    r->vehicleShifted = true;
  }
  robot->gameObject().SetActive(valueToSet);
  spot.objectIndex = newIndex;
}

}  // namespace fy
