#pragma once
#include <optional>
#include <vector>

#include "platform/physics/PhysicsWorld.h"

namespace fy {

/// Ray casts in the current world (World::current()); see PhysicsWorld for the rules.
namespace Physics {
std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance = PhysicsWorld::kInfinity, bool hitTriggers = true,
                                  uint32_t layerMask = kAllLayers);
std::optional<RaycastHit> Raycast(const Vec3& origin, const Vec3& direction,
                                  float maxDistance = PhysicsWorld::kInfinity, bool hitTriggers = true,
                                  uint32_t layerMask = kAllLayers);
std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = PhysicsWorld::kInfinity, bool hitTriggers = true,
                                   uint32_t layerMask = kAllLayers);
}  // namespace Physics

}  // namespace fy
