#pragma once
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "shipyard/DevelopmentLine.h"

namespace fy {

namespace ShipDevelopment {
class CraneUpgradeManager;
}

namespace PlaneDevelopment {

/// The plane development area, the ship area's twin: a DevelopmentLine fed by plane trucks.
/// Airframes roll into the hangar (3 s), the cranes fix their parts (travelling along x for
/// planes), the finished plane rolls out (2 s) and pays
/// GameManager::planeDevelopmentBonus[craneUpgradeManager's level] 3 s later, 5 s after the
/// report. Registers itself in `instance`.
class PDGamePlay : public Behaviour<PDGamePlay, ShipDevelopment::DevelopmentLine> {
 public:
  PDGamePlay() { areaKey = "PlaneArea"; }

  /// Index in `planes` of the plane brought in next.
  int currentPlane = 0;
  /// Waiting planes, kept inactive; the one taken in is replaced by a copy at the end.
  std::vector<Ref<Transform>> planes;
  /// Plane templates that new waiting planes are copied from.
  std::vector<Ref<Transform>> dummyplanes;
  /// The component created last; empty before any is created or once it is destroyed.
  static inline Ref<PDGamePlay> instance;
  /// Finished planes paid out since the scene started (read by the headless report).
  int planesPaid = 0;
  /// World position at which new waiting planes are made (the last queued plane's, at Start).
  Vec3 lastPlanePosRef{0, 0, 0};
  /// Parent of the planes.
  Ref<Transform> planesParent;
  /// The area's working content, shown once bought; the purchase coins fly to it.
  Ref<GameObject> PlaneGamePlay;
  /// The crane upgrade whose level prices a plane.
  Ref<ShipDevelopment::CraneUpgradeManager> craneUpgradeManager;

  /// Names, animator states and timings of the line; content authors the "PlaneIn" clip to
  /// last exactly `inSeconds` and reads the state names from here.
  static constexpr Look kLook{
      "PDGamePlay", "plane", "rolling in", "PlaneIn", "PlaneOut", 3, 2, "planeDevelopmentBonus",
  };

  /// Registers this component in `instance`.
  void Awake() override;

 protected:
  Queue queue() override;
  const Look& look() const override;
  TransportTruck::TruckType truckType() const override;
  void SendUnlockEvent() override;
  void PlayUnlockEffect(FXManager& fx) override;
  int CraneLevel() const override;
  const std::vector<int>& Bonus(const GameManager& gm) const override;
};

}  // namespace PlaneDevelopment
}  // namespace fy
