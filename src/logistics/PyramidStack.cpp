/*
 * Keeps pressed blocks in numbered slots and links the fill level to the scrap machine and the
 * trucks. AddToStack puts a block into the slot numbered currentStackVal, pays the bonus and gives
 * EnableTrucks a chance to start the trucks; when the stack is full it stops the machine instead.
 * RemoveFromStack lowers the count and restarts a stopped machine, so production depends on both
 * methods keeping currentStackVal in step.
 */
#include "logistics/PyramidStack.h"

#include <algorithm>
#include <string>

#include "core/CoinsManager.h"
#include "core/GameManager.h"
#include "core/LinePayout.h"
#include "core/TutorialEvents.h"
#include "feedback/FXManager.h"
#include "logistics/CrusherSceneManager.h"
#include "logistics/ScrapItemManager.h"
#include "logistics/ScrapMachine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/motion/PathFollower.h"
#include "platform/physics/Rigidbody.h"

namespace fy {

void PyramidStack::AddToStack(GameObject& trash) {
  // currentStackVal is both the number of blocks and the next slot's index, so at kCapacity no
  // slot is left: the surplus block is destroyed and the machine stops until RemoveFromStack makes
  // room.
  if (currentStackVal > kCapacity - 1) {
    world().Destroy(trash);
    if (scrapMachine) scrapMachine->StopConveyor();
    return;
  }
  if (currentStackVal >= static_cast<int>(PyramidStackContainer.size()) ||
      !PyramidStackContainer[static_cast<size_t>(currentStackVal)]) {
    Log::Error("PyramidStack '" + name() + "' has no slot " + std::to_string(currentStackVal) + "; the block '" +
               trash.name + "' is dropped");
    world().Destroy(trash);
    return;
  }
  PyramidStackTrash.emplace_back(&trash);
  // Made kinematic before the jump, so that physics does not pull the block off its path or out of
  // its slot.
  if (auto* body = trash.GetComponent<Rigidbody>()) body->isKinematic = true;
  const Vec3 slot = PyramidStackContainer[static_cast<size_t>(currentStackVal)]->position();
  if (auto* item = trash.GetComponent<ScrapItemManager>()) {
    item->PlayJumpTween(slot);
  } else {
    Log::Error("Pressed block '" + trash.name + "' has no ScrapItemManager; it is placed without a jump");
    trash.transform().SetPosition(slot);
  }
  ++currentStackVal;
  if (CoinsManager::instance && GameManager::instance)
    LinePayout{"PyramidStack: ", "", "", ""}.PayAmount(world(), GameManager::instance->stackDevelopmentBonus, nullptr,
                                                       targetObject.get());
  else
    Log::Error("PyramidStack: no CoinsManager or GameManager in the scene; the stacking bonus is not paid");
  EnableTrucks();
}

void PyramidStack::RemoveFromStack(GameObject& trash) {
  if (currentStackVal <= 0) return;
  auto it = std::find_if(PyramidStackTrash.begin(), PyramidStackTrash.end(),
                         [&](const Ref<GameObject>& r) { return r.get() == &trash; });
  if (it != PyramidStackTrash.end()) PyramidStackTrash.erase(it);
  --currentStackVal;
  // An overflow stopped the machine; once a loader has made room it runs again, at the
  // belt speed of its crusher's speed level rather than the machine's plain restart speed.
  if (scrapMachine && scrapMachine->stopProduction && currentStackVal < kCapacity) {
    scrapMachine->StartConveyor();
    if (CrusherSceneManager* yard = CrusherSceneManager::Instance()) yard->UpdateConveyorSpeed();
  }
}

namespace {
struct PyramidRunState {
  bool addedFirst = false;
};
}  // namespace

// The flag belongs to the current world's run state, so the stacks of a world share it and the
// trucks are started once per run.
bool& PyramidStack::addedFirst() { return World::current().runState<PyramidRunState>().addedFirst; }

void PyramidStack::EnableTrucks() {
  if (addedFirst()) return;
  TutorialEvents* tutorial = TutorialEvents::Live();
  if (!tutorial) {
    Log::Error("PyramidStack: the scene has no TutorialManager, so the trucks cannot start");
    return;
  }
  // Leaving before the flag is set means that each further stacked block tries again until the
  // tutorial reaches one of these steps.
  if (tutorial->step() != TutorialState::truckFollow && tutorial->step() != TutorialState::tutorialEnd) return;
  if (PyramidStackTrash.empty()) return;
  tutorial->TrucksStarted();
  addedFirst() = true;
  if (!GameManager::instance) return;
  for (const Ref<GameObject>& truck : GameManager::instance->allTrucks) {
    if (!truck) continue;
    if (auto* follower = truck->GetComponent<PathFollower>()) follower->SetEnabled(true);
  }
}

}  // namespace fy
