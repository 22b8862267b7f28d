/*
 * Empties a truck at a receiving area. An entering collider is traced to its truck, which must
 * match the area's type and carry blocks; the intake then closes for a while and Unload runs as a
 * sequence on the area. Unload books the load first, halts the truck, throws the blocks off one by
 * one, then calls the completion callback and reports the delivery.
 */
#include "logistics/TruckUnloading.h"

#include <utility>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/RecordSink.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"

namespace fy {

TransportTruck* TruckUnloading::FindTruck(const Collider& other) {
  return other.gameObject().GetComponentInParent<TransportTruck>();
}

TransportTruck* TruckUnloading::AcceptedTruck(const Collider& other, TransportTruck::TruckType type) {
  TransportTruck* truck = FindTruck(other);
  if (!truck || truck->truckType != type || truck->currentStackVal <= 0) return nullptr;
  return truck;
}

TransportTruck* TruckUnloading::Accept(Component& area, Collider* intake, const Collider& other,
                                       TransportTruck::TruckType type) {
  // Several colliders of one truck (its body, the blocks on its bed) may enter together.
  if (intake && !intake->enabled()) return nullptr;
  // Tested before the intake closes, so an empty truck or one of another type leaves it open for
  // the next.
  TransportTruck* truck = AcceptedTruck(other, type);
  if (!truck) return nullptr;
  if (!intake) return truck;
  intake->SetEnabled(false);
  // The callback holds a Ref because the collider may be gone by the time it runs.
  Ref<Collider> trigger(intake);
  area.Invoke("ResetCollider", kTriggerClosedSeconds, [trigger] {
    if (trigger) trigger->SetEnabled(true);
  });
  return truck;
}

TransportTruck* TruckUnloading::Begin(Component& area, Collider& intakeTrigger, const Collider& other,
                                      TransportTruck::TruckType type, Ref<Transform> loadingPosition, BookFn book,
                                      CompleteFn complete) {
  TransportTruck* truck = Accept(area, &intakeTrigger, other, type);
  if (!truck) return nullptr;
  area.StartSequence(Unload(Ref<TransportTruck>(truck), truck->currentStackVal, std::move(loadingPosition),
                            std::move(book), std::move(complete)),
                     "Unload");
  return truck;
}

Sequence TruckUnloading::Unload(Ref<TransportTruck> truck, int blocks, Ref<Transform> loadingPosition, BookFn book,
                                CompleteFn complete) {
  if (!truck) co_return;
  // A copy is needed because RemoveFromStack erases from the truck's own list during the loop.
  const std::vector<Ref<GameObject>> load = truck->PyramidStackTrash;
  const double start = truck->world().time().gameTime;
  const int resources = book ? book(blocks) : 0;
  // One wait per listed block matches this halt, so 10 blocks hold the truck for 10 times
  // kSecondsPerBlock. The halt runs on the truck and ends by itself.
  truck->HaltFor(static_cast<float>(blocks) * kSecondsPerBlock);
  for (const Ref<GameObject>& block : load) {
    // A truck or block destroyed mid-unload (scene content going away) ends the throw.
    if (!truck) co_return;
    if (block && loadingPosition) truck->RemoveFromStack(*block, loadingPosition->position());
    // A block that is already gone still uses up its wait, which keeps the loop in step with the
    // halt.
    co_await Wait(kSecondsPerBlock);
  }
  if (complete) complete();
  // The truck may have disappeared during the last wait, so it is tested again.
  if (RecordSink* r = truck ? truck->world().records() : nullptr) {
    static constexpr const char* kAreas[] = {"factory", "ship", "powerHouse", "plane"};
    // Indexes kAreas, whose order must follow the TruckType values: 2 gives "powerHouse".
    const int type = static_cast<int>(truck->truckType);
    r->Report("delivery", {{"truck", truck->name()},
                           {"truckId", r->IdOf(truck->gameObject())},
                           {"area", type >= 0 && type < 4 ? kAreas[type] : "unknown"},
                           {"blocks", blocks},
                           {"resources", resources},
                           {"start", start},
                           {"end", truck->world().time().gameTime}});
  }
}

}  // namespace fy
