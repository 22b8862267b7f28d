#include "content/PlaneHangar.h"

#include <string>

#include "platform/animation/Animator.h"
#include "platform/core/Assert.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/ui/Text.h"
#include "platform/ui/WorldText.h"
#include "shipyard/CraneManager.h"
#include "shipyard/CraneUpgradeManager.h"
#include "shipyard/PDGamePlay.h"

namespace fy {

PlaneHangar BuildPlaneHangar(World& world, const PlaneHangarBalance& balance, const ProductionAreaWiring& wiring) {
  const std::string problem = balance.Problem();
  FY_ASSERT(problem.empty(), "the plane hangar balance does not fit together; validate it when it is loaded");
  PlaneHangar out;
  world.Build([&](World& w) {
    productionkit::CraneLineLook look;
    look.prefix = "Plane";
    look.itemType = ShipDevelopment::References::ItemType::plane;
    look.rootYaw = 90;              // the item axis (local z) along world x, where cranes travel for planes
    look.furnace = Vec3(7, 0, 11);  // on the causeway, in front of the apron's hangar wall
    using Line = PlaneDevelopment::PDGamePlay;
    look.inState = Line::kLook.inClip;
    look.outState = Line::kLook.outClip;
    look.inSeconds = static_cast<float>(Line::kLook.inSeconds);  // the plane parks as the line looks for it
    // The plane rolls on out of sight after the line has moved on.
    look.outSeconds = 5;
    look.craneLevelKey = "PlaneCraneLevel";
    look.speedLevelKey = "PlaneSpeedLevel";
    look.ownPanel = true;
    static_cast<CraneLine&>(out) = productionkit::BuildCraneLine(w, balance, wiring, look);

    auto& line = out.root->AddComponent<PlaneDevelopment::PDGamePlay>();
    productionkit::WireDevelopmentLine(line, out, balance);
    line.currentPlane = 0;
    line.planes = out.queue;
    line.dummyplanes = out.templates;
    line.planesParent = out.itemsParent;
    line.PlaneGamePlay = out.gamePlay;
    line.craneUpgradeManager = out.craneUpgrade;
    out.manager = &line;
  });
  return out;
}

}  // namespace fy
