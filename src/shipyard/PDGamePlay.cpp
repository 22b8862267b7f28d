/*
 * Supplies the plane-specific parts that DevelopmentLine's shared flow asks for through its
 * virtual methods; no timing or queue logic runs here.
 */
#include "shipyard/PDGamePlay.h"

#include "core/GameManager.h"
#include "feedback/AnalyticsManager.h"
#include "feedback/FXManager.h"
#include "platform/log/Log.h"
#include "shipyard/CraneUpgradeManager.h"

namespace fy::PlaneDevelopment {

void PDGamePlay::Awake() { instance = this; }

ShipDevelopment::DevelopmentLine::Queue PDGamePlay::queue() {
  // Binds by position to Queue's members, and the line changes these fields through the
  // references. `planes` and `dummyplanes` share a type, so swapping them would still compile.
  return {currentPlane, planes, dummyplanes, lastPlanePosRef, planesParent, PlaneGamePlay, planesPaid};
}

const ShipDevelopment::DevelopmentLine::Look& PDGamePlay::look() const { return kLook; }

TransportTruck::TruckType PDGamePlay::truckType() const { return TransportTruck::TruckType::planeDeliever; }

void PDGamePlay::SendUnlockEvent() { AnalyticsManager::PlaneFactoryUnlockEvent(); }

void PDGamePlay::PlayUnlockEffect(FXManager& fx) { fx.PlayPlaneUnlockPart(); }

int PDGamePlay::CraneLevel() const {
  const ShipDevelopment::CraneUpgradeManager* upgrade = craneUpgradeManager.get();
  // With no upgrade set, the error is logged on each call and level 0 prices the plane.
  if (!upgrade) Log::Error(Who() + "craneUpgradeManager is not set; paying crane level 0");
  return upgrade ? upgrade->craneLevel : 0;
}

const std::vector<int>& PDGamePlay::Bonus(const GameManager& gm) const { return gm.planeDevelopmentBonus; }

}  // namespace fy::PlaneDevelopment
