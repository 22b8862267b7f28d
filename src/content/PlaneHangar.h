#pragma once
#include "content/CraneLine.h"

namespace fy {

namespace PlaneDevelopment {
class PDGamePlay;
}

/// Handles to what BuildPlaneHangar made.
struct PlaneHangar : CraneLine {
  /// On the root: the line's PDGamePlay.
  Ref<PlaneDevelopment::PDGamePlay> manager;
};

/// Builds the plane hangar into `world` as one scene build, the ship dock's twin turned so
/// that planes lie along world x: the locked sign, two cranes, a queue of waiting airframes
/// of `modelCount` models with `partsPerItem` parts, the furnace, its own spark object, the
/// scrap drop, the resource label and the PDGamePlay. It carries its own crane and speed
/// upgrades ("PlaneCraneLevel", "PlaneSpeedLevel") on `wiring.panel` (the plane panel),
/// bound to its buttons 0 and 1; planes are paid by that crane upgrade. The root is turned
/// 90 degrees, so the intake trigger (with the sign) lies 14 units along world +z of it:
/// run the plane trucks' road through it.
PlaneHangar BuildPlaneHangar(World& world, const PlaneHangarBalance& balance, const ProductionAreaWiring& wiring);

}  // namespace fy
