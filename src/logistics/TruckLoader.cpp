#include "logistics/TruckLoader.h"

#include "logistics/PyramidStack.h"
#include "logistics/TransportTruck.h"
#include "platform/core/GameObject.h"
#include "platform/core/RecordSink.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"

namespace fy {

void TruckLoader::OnTriggerEnter(Collider& other) {
  TransportTruck* arriving = other.gameObject().GetComponentInParent<TransportTruck>();
  if (!arriving || triggerUnAvailable) return;
  // Claimed before the sequence starts, so another collider of the same truck cannot begin a
  // second loading.
  triggerUnAvailable = true;
  truck = arriving;
  StartSequence(LoadTruck(), "LoadTruck");
}

Sequence TruckLoader::LoadTruck() {
  state_->loading = true;
  EnableDisableTruck(false);
  const double start = world().time().gameTime;
  const int blocksBefore = truck ? truck->currentStackVal : 0;
  stack.clear();
  for (PyramidStack* p : world().FindObjectsOfType<PyramidStack>()) stack.emplace_back(p);
  for (size_t s = 0; s < stack.size(); ++s) {
    PyramidStack* pyramid = stack[s].get();
    if (!pyramid || !truck) continue;
    const int n = pyramid->currentStackVal;
    if (n <= 0) continue;
    const int free = truck->slotCount() - truck->currentStackVal;
    if (free <= 0 || n >= free) continue;
    state_->pyramid = pyramid;
    state_->moved.clear();
    for (int i = 0; i < n; ++i) {
      if (!truck || !state_->pyramid) break;
      PyramidStack& p = *state_->pyramid;
      if (i >= static_cast<int>(p.PyramidStackTrash.size())) break;
      GameObject* block = p.PyramidStackTrash[static_cast<size_t>(i)].get();
      if (block) {
        truck->AddToStack(*block);
        state_->moved.emplace_back(block);
      }
      co_await Wait(kSecondsPerBlock);
    }
    FinishPyramid();
  }
  EnableDisableTruck(true);
  state_->loading = false;
  // A truck that comes back still full (its area is locked, so it drove past) loads nothing:
  // no record, so every load in the records moved blocks.
  if (RecordSink* r = world().records(); r && truck && truck->currentStackVal > blocksBefore)
    r->Report("load", {{"truck", truck->name()},
                       {"truckId", r->IdOf(truck->gameObject())},
                       {"blocks", truck->currentStackVal - blocksBefore},
                       {"onBoard", truck->currentStackVal},
                       {"start", start},
                       {"end", world().time().gameTime}});
  co_await Wait(kCooldownSeconds);
  triggerUnAvailable = false;
}

void TruckLoader::FinishPyramid() {
  if (PyramidStack* p = state_->pyramid.get()) {
    for (const Ref<GameObject>& block : state_->moved)
      if (block) p->RemoveFromStack(*block);
  }
  // Cleared so that a later OnDisable cannot settle the same blocks twice and lower the pyramid's
  // count again.
  state_->pyramid = nullptr;
  state_->moved.clear();
}

void TruckLoader::OnDisable() {
  // Deactivation stops the loading sequence for good: whatever it holds must be let go here,
  // or the truck stands halted for ever and the pyramid lists blocks that are on the truck.
  if (state_->loading) {
    FinishPyramid();
    EnableDisableTruck(true);
    state_->loading = false;
  }
  triggerUnAvailable = false;
}

void TruckLoader::EnableDisableTruck(bool valueToSet) {
  if (truck) truck->SetDriving(valueToSet);
}

void TruckLoader::ResetCollider() {
  if (auto* box = gameObject().GetComponent<BoxCollider>()) box->SetEnabled(true);
}

}  // namespace fy
