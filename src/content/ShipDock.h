#pragma once
#include "content/CraneLine.h"

namespace fy {

namespace ShipDevelopment {
class SDGamePlay;
}

/// Handles to what BuildShipDock made.
struct ShipDock : CraneLine {
  /// On the root: the line's SDGamePlay.
  Ref<ShipDevelopment::SDGamePlay> manager;
};

/// Builds the ship dock into `world` as one scene build: the locked sign, the dock with its
/// two cranes (front crane first), a queue of waiting ships of `modelCount` models with
/// `partsPerItem` parts and their splash and wake effects, the furnace, the scrap drop, the
/// resource label and the SDGamePlay; its crane and speed upgrades ("craneLevel",
/// "speedLevel") use UIRefs panel 1 and are bound to buttons 0 and 1 of `wiring.panel`.
/// The intake trigger, which also holds the sign, is centred 14 units along the root's -x:
/// run the cargo trucks' road through it. Ships are paid by the crane upgrade registered
/// last, so build the plane hangar first.
ShipDock BuildShipDock(World& world, const ShipDockBalance& balance, const ProductionAreaWiring& wiring);

}  // namespace fy
