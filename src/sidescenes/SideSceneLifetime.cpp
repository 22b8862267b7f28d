/*
 * Schedules the object's destruction once, `seconds` after its first activation.
 */
#include "sidescenes/SideSceneLifetime.h"

#include "platform/core/World.h"

namespace fy {

void SideSceneLifetime::Start() { world().Destroy(gameObject(), seconds); }

}  // namespace fy
