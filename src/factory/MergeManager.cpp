/*
 * Watches the line's spots for two neighbours with robots of one kind and shows the merge button
 * while such a pair exists. A press starts a sequence that searches again, empties both spots in
 * one step, glides a copy of the second robot to the first and, half a second later, activates the
 * next kind there. The spots' objectIndex is the state it all turns on: -1 marks an empty spot,
 * and the sequence compares the value after its wait to learn whether its own merge still stands.
 */
#include "factory/MergeManager.h"

#include <algorithm>

#include "core/SceneInstance.h"
#include "factory/CFGamePlay.h"
#include "factory/References.h"
#include "factory/RoboticArmManager.h"
#include "factory/SpotReferences.h"
#include "feedback/FXManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/physics/Collider.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Button.h"

namespace fy {

namespace {

/// The robot kind that never merges.
constexpr int kTopKind = 3;

}  // namespace

void MergeManager::Start() {
  if (CFGamePlay* line = SceneInstance<CFGamePlay>("MergeManager: ", "CFGamePlay", "; there is nothing to merge"))
    spotReferences = line->spotReferences;
  if (mergeButton)
    mergeButton->onClick.AddListener(*this, &MergeManager::StartMerge);
  else
    Log::Error("MergeManager: no merge button to offer merges with");
}

void MergeManager::Update() { ShowButton(FirstSamePair()); }

// Only adjacent entries are compared and the lowest match wins: kinds 0, 1, 1 give 1, kinds 2, 2,
// 1, 1 give 0, and 1, 0, 1 give -1. A null entry breaks the pair; it does not close the gap.
int MergeManager::FirstSamePair() const {
  const int n = static_cast<int>(spotReferences.size());
  for (int i = 0; i + 1 < n; ++i) {
    const SpotReferences* here = spotReferences[static_cast<size_t>(i)].get();
    const SpotReferences* after = spotReferences[static_cast<size_t>(i + 1)].get();
    if (!here || !after) continue;
    const int k = here->objectIndex;
    // The test for -1 is needed because two empty spots have equal indices too.
    if (k == -1 || k == kTopKind || after->objectIndex != k) continue;
    return i;
  }
  return -1;
}

void MergeManager::ShowButton(int pairAt) {
  if (mergeButton) mergeButton->gameObject().SetActive(pairAt >= 0);
}

// A match at spots 2 and 3 gives {{2, 3}, {2}}. Without one the outer list still has two entries,
// so MergeObjects can read found[0] and found[1] unchecked.
std::vector<std::vector<int>> MergeManager::CheckIfSame() {
  const int i = FirstSamePair();
  ShowButton(i);
  if (i < 0) return {{}, {}};
  return {{i, i + 1}, {i}};
}

void MergeManager::StartMerge() { StartSequence(MergeObjects(), "MergeObjects"); }

Sequence MergeManager::MergeObjects() {
  const std::vector<std::vector<int>> found = CheckIfSame();
  const std::vector<int>& pair = found[0];
  const std::vector<int>& receiver = found[1];
  if (pair.empty()) co_return;
  const int s = pair[0];
  const int t = pair[1];
  if (std::find(receiver.begin(), receiver.end(), s) == receiver.end()) co_return;
  const Ref<SpotReferences> spotS = spotReferences[static_cast<size_t>(s)];
  const Ref<SpotReferences> spotT = spotReferences[static_cast<size_t>(t)];
  if (!spotS || !spotT) co_return;
  const int level = spotS->objectIndex;
  // The checks that can refuse a merge stand before the first change, so a refused merge leaves
  // both spots as they were. With four robots listed, level 2 passes and level 3 stops here.
  if (level + 1 >= static_cast<int>(spotS->robotsAtThisSpot.size())) co_return;
  const Transform* robotS = spotS->robotsAtThisSpot[static_cast<size_t>(level)].get();
  const Transform* robotT = spotT->robotsAtThisSpot[static_cast<size_t>(level)].get();
  if (!robotS || !robotT) co_return;
  const Vec3 dest = robotS->position();

  // The stand-in that glides over is only a picture of the robot: its trigger must not
  // meet vehicles, or it would start welding on its own for half a second.
  GameObject& copy = world().Instantiate(robotT->gameObject(), robotT->position(), robotT->rotation());
  for (Collider* c : copy.GetComponentsInChildren<Collider>(true)) c->SetEnabled(false);
  const Ref<GameObject> standIn(&copy);

  // Both spots are emptied before the wait, so Update cannot offer this pair again while the copy
  // glides.
  DisableObject(s, level);
  DisableObject(t, level);
  world().module<Tweens>().Move(copy.transform(), dest, 0.5f);
  // DisableObject has just written -1; the new value reserves the spot and is the mark compared
  // after the wait.
  spotS->objectIndex = level + 1;
  co_await Wait(0.5);

  if (standIn) {
    if (FXManager* fx = FXManager::instance.get()) fx->PlayUpgradeParticles(*standIn);
    world().Destroy(*standIn);
  }
  if (!spotS) co_return;
  // The spot may have changed hands during the half second (a second merge, or its robot
  // closing up into an emptied spot before it): then the later change stands, and showing
  // this robot too would put two robots on one spot.
  if (spotS->objectIndex != level + 1) co_return;
  if (Transform* merged = spotS->robotsAtThisSpot[static_cast<size_t>(level + 1)].get()) {
    merged->SetPosition(dest);
    merged->gameObject().SetActive(true);
  }
}

void MergeManager::DisableObject(int i, int indexHere) {
  if (i < 0 || i >= static_cast<int>(spotReferences.size()) || !spotReferences[static_cast<size_t>(i)]) return;
  SpotReferences& spot = *spotReferences[static_cast<size_t>(i)];
  if (indexHere < 0 || indexHere >= static_cast<int>(spot.robotsAtThisSpot.size())) return;
  Transform* robot = spot.robotsAtThisSpot[static_cast<size_t>(indexHere)].get();
  if (robot) {
    if (auto* r = robot->gameObject().GetComponent<RoboticArmManager>()) {
      // A free robot may still point at an earlier vehicle, whose robot list must stay untouched.
      if (!r->vehicleShifted && r->vehicleUnderProgress)
        if (auto* vr = r->vehicleUnderProgress->gameObject().GetComponent<References>()) vr->targetRobots.clear();
      // Has to run before the object is deactivated below, because the arm reset starts only on an
      // active robot.
      if (robot->gameObject().activeInHierarchy()) r->DisableRobotPairWorking(*r);
      r->vehicleShifted = true;
    }
    robot->gameObject().SetActive(false);
  }
  spot.objectIndex = -1;
}

}  // namespace fy
