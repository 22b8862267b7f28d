#include "content/ShipDock.h"

#include <string>

#include "platform/animation/Animator.h"
#include "platform/core/Assert.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/ui/Text.h"
#include "platform/ui/WorldText.h"
#include "shipyard/CraneManager.h"
#include "shipyard/SDGamePlay.h"

namespace fy {

ShipDock BuildShipDock(World& world, const ShipDockBalance& balance, const ProductionAreaWiring& wiring) {
  const std::string problem = balance.Problem();
  FY_ASSERT(problem.empty(), "the ship dock balance does not fit together; validate it when it is loaded");
  FY_ASSERT(balance.splashEffects >= 0 && balance.followEffects >= 0, "ship effect counts must not be negative");
  ShipDock out;
  world.Build([&](World& w) {
    productionkit::CraneLineLook look;
    look.prefix = "Ship";
    look.itemType = ShipDevelopment::References::ItemType::ship;
    look.rootYaw = 0;  // cranes travel along world z for ships
    // In from the sea north of the plane line's causeway, out along the dock's water to
    // where it ends at the yard's road: the way in and out stays on water, and the waiting
    // ships lie off the causeway's far side.
    look.entry = Vec3(0, 0, -19);
    look.exit = Vec3(0, 0, 26);
    look.queueGap = 36;
    look.warehouse = Vec3(-11, 2.5f, -6);  // between the cargo and power house roads
    look.furnace = Vec3(-12, 0, 6);        // clear of the slip shed's side wall and the road
    using Line = ShipDevelopment::SDGamePlay;
    look.inState = Line::kLook.inClip;
    look.outState = Line::kLook.outClip;
    look.inSeconds = static_cast<float>(Line::kLook.inSeconds);  // the ship berths as the line looks for it
    // The ship sails on out of sight after the line has moved on.
    look.outSeconds = 6;
    look.splashEffects = balance.splashEffects;
    look.followEffects = balance.followEffects;
    look.craneLevelKey = "craneLevel";
    look.speedLevelKey = "speedLevel";
    look.ownPanel = false;
    static_cast<CraneLine&>(out) = productionkit::BuildCraneLine(w, balance, wiring, look);

    auto& line = out.root->AddComponent<ShipDevelopment::SDGamePlay>();
    productionkit::WireDevelopmentLine(line, out, balance);
    line.currentShip = 0;
    line.ships = out.queue;
    line.dummyShips = out.templates;
    line.shipsParent = out.itemsParent;
    line.shipGamePlay = out.gamePlay;
    out.manager = &line;
  });
  return out;
}

}  // namespace fy
