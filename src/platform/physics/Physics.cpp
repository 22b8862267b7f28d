/*
 * Forwards ray casts to the PhysicsWorld of whichever world is current at the call, keeping no
 * state here.
 */
#include "platform/physics/Physics.h"

#include "platform/core/World.h"

namespace fy::Physics {

std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance, bool hitTriggers, uint32_t layerMask) {
  return World::current().module<PhysicsWorld>().Raycast(ray, maxDistance, hitTriggers, layerMask);
}

std::optional<RaycastHit> Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, bool hitTriggers,
                                  uint32_t layerMask) {
  // Direction need not be unit length: it is normalized before maxDistance scales it.
  return World::current().module<PhysicsWorld>().Raycast(origin, direction, maxDistance, hitTriggers, layerMask);
}

std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance, bool hitTriggers, uint32_t layerMask) {
  // Hits come sorted nearest first; a near-zero direction gives an empty list.
  return World::current().module<PhysicsWorld>().RaycastAll(ray, maxDistance, hitTriggers, layerMask);
}

}  // namespace fy::Physics
