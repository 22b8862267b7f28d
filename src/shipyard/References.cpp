/*
 * Polls one item's build state each frame and, once the cranes have set `fix`, passes its
 * transform to the registered line of its kind, which starts the way out.
 */
#include "shipyard/References.h"

#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "shipyard/PDGamePlay.h"
#include "shipyard/SDGamePlay.h"

namespace fy::ShipDevelopment {

void References::Update() {
  if (itemState != ItemState::fix) return;
  if (itemType == ItemType::ship) {
    // Set before the hand-over so the next frame returns early; with no line the error is logged
    // once and not retried.
    itemState = ItemState::deployed;
    if (SDGamePlay* line = SDGamePlay::instance.get())
      line->MoveVehicleToEnd(transform());
    else
      Log::Error("References '" + name() + "': a finished ship has no ship line to sail out with");
  } else if (itemType == ItemType::plane) {
    itemState = ItemState::deployed;
    if (PlaneDevelopment::PDGamePlay* line = PlaneDevelopment::PDGamePlay::instance.get())
      line->MoveVehicleToEnd(transform());
    else
      Log::Error("References '" + name() + "': a finished plane has no plane line to roll out with");
  }
}

}  // namespace fy::ShipDevelopment
