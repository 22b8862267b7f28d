/*
 * Starts the hop of a pressed block and keeps the tween, so a truck can kill it.
 */
#include "logistics/ScrapItemManager.h"

#include "platform/core/World.h"
#include "platform/tween/Tweens.h"

namespace fy {

void ScrapItemManager::PlayJumpTween(Vec3 destination) {
  jumpTween = world().module<Tweens>().Jump(transform(), destination, kJumpPower, 1, kJumpSeconds, Space::World);
}

}  // namespace fy
