#pragma once
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/sequence/Sequence.h"
#include "shipyard/DevelopmentLine.h"

namespace fy {

class ParticleEffect;

namespace ShipDevelopment {

/// The ship development area: a DevelopmentLine fed by cargo trucks. Ships sail in (4 s),
/// are fixed by the dock's cranes, sail out (2 s), play their splash effects one after
/// another and their follow effects after those, and pay
/// GameManager::shipDevelopmentBonus[CraneUpgradeManager's level] 3 s later. Registers
/// itself in `instance`.
class SDGamePlay : public Behaviour<SDGamePlay, DevelopmentLine> {
 public:
  SDGamePlay() { areaKey = "ShipArea"; }

  /// Index in `ships` of the ship brought in next.
  int currentShip = 0;
  /// Waiting ships, kept inactive; the one taken in is replaced by a copy at the end.
  std::vector<Ref<Transform>> ships;
  /// Ship templates that new waiting ships are copied from.
  std::vector<Ref<Transform>> dummyShips;
  /// The component created last; empty before any is created or once it is destroyed.
  static inline Ref<SDGamePlay> instance;
  /// Finished ships paid out since the scene started (read by the headless report).
  int shipsPaid = 0;
  /// World position at which new waiting ships are made (the last queued ship's, at Start).
  Vec3 lastShipPosRef{0, 0, 0};
  /// Parent of the ships.
  Ref<Transform> shipsParent;
  /// The area's working content, shown once bought; the purchase coins fly to it.
  Ref<GameObject> shipGamePlay;

  /// Names, animator states and timings of the line; content authors the "ShipIn" clip to
  /// last exactly `inSeconds` and reads the state names from here.
  static constexpr Look kLook{
      "SDGamePlay", "ship", "sailing in", "ShipIn", "ShipOut", 4, 2, "shipDevelopmentBonus",
  };

  /// Registers this component in `instance`.
  void Awake() override;
  /// Plays effects in order, `waitTime` apart, after `startWait` (timed sequence).
  Sequence PlayParticles(std::vector<Ref<ParticleEffect>> particleSystems, double waitTime, double startWait);

 protected:
  Queue queue() override;
  const Look& look() const override;
  TransportTruck::TruckType truckType() const override;
  void SendUnlockEvent() override;
  void PlayUnlockEffect(FXManager& fx) override;
  int CraneLevel() const override;
  const std::vector<int>& Bonus(const GameManager& gm) const override;
  /// The splash effects, 0.3 s apart, then the follow effects; waits out the splashes.
  Sequence AfterWayOut(Ref<Transform> shipHere) override;
};

}  // namespace ShipDevelopment
}  // namespace fy
