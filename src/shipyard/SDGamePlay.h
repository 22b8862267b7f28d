#pragma once
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/sequence/Sequence.h"

namespace fy {

class Animator;
class Collider;
class GameObject;
class ParticleEffect;
class Text;
class TransportTruck;
class Transform;
class WorldText;

namespace ShipDevelopment {

/// The ship development area: bought once by tapping it, fed by cargo trucks whose scrap
/// blocks become resources (minScrapToCount blocks each), it brings one waiting ship per
/// resource into the dock, lets the cranes fix its parts, sails the finished ship out and
/// pays GameManager::shipDevelopmentBonus[crane level]. The line runs whether the area is
/// bought or not; only the sign, shipGamePlay and the purchase depend on the lock (key
/// areaKey). Registers itself in `instance`. Its object's box collider is both the delivery
/// trigger on the truck route and the tap target.
class SDGamePlay : public Behaviour<SDGamePlay> {
 public:
  /// The dock's cranes (each carries a CraneManager); the first gates the next ship.
  std::vector<Ref<Transform>> allCranes;
  /// Index in `ships` of the ship brought in next.
  int currentShip = 0;
  /// Waiting ships, kept inactive; the one taken in is replaced by a copy at the end.
  std::vector<Ref<Transform>> ships;
  /// Ship templates that new waiting ships are copied from.
  std::vector<Ref<Transform>> dummyShips;
  /// -1: each new ship copies a random template; otherwise always this template index.
  int forceIndexToUnlock = -1;
  /// The component created last; empty before any is created or once it is destroyed.
  static inline Ref<SDGamePlay> instance;
  /// Finished ships paid out since the scene started (read by the headless report).
  int shipsPaid = 0;
  /// World position at which new waiting ships are made (the last queued ship's, at Start).
  Vec3 lastShipPosRef{0, 0, 0};
  /// Resources in hand; each ship brought in uses one. The first ship needs no delivery.
  float numberOfResources = 1;
  /// Parent of the ships.
  Ref<Transform> shipsParent;
  /// Spark effect (an object with a ParticleEffect) that the cranes move to a fixed part.
  Ref<GameObject> attachmentParticles;
  /// Delivered blocks that do not make a full resource yet (always below minScrapToCount).
  int currentScrapCount = 0;
  /// Blocks per resource; 1 or more.
  int minScrapToCount = 1;
  /// World point that unloaded blocks are thrown to.
  Ref<Transform> loadingPosition;
  /// Shows numberOfResources.
  Ref<Text> remainingResourcesText;
  /// Price of the area.
  int coinsToUnlock = 10000;
  /// The price on the locked sign (the sign is its parent object).
  Ref<WorldText> coinsToUnlockText;
  /// Store key whose presence means the area is bought.
  std::string areaKey = "ShipArea";
  /// The area's working content, shown once bought; the purchase coins fly to it.
  Ref<GameObject> shipGamePlay;
  /// Furnace animator with the bool "EnableMeltingSteel".
  Ref<Animator> meltingMetal;
  /// Seconds left in which a pointer release counts as a tap on the locked area.
  float clickTime = 0;

  /// Registers this component in `instance`.
  void Awake() override;
  /// Shows the price, applies the unlock, notes the last queue position and starts the
  /// first bring-in.
  void Start() override;
  /// Counts the tap window down.
  void Update() override;
  /// Shows the resources and drives the furnace flag.
  void FixedUpdate() override;
  /// A cargo truck with blocks entering the trigger is unloaded.
  void OnTriggerEnter(Collider& other) override;
  /// Opens (lengthens) the tap window by 0.5 s.
  void OnPointerPressed() override;
  /// Buys the locked area when the tap window is open and coins suffice.
  void OnPointerReleased() override;

  /// Applies the bought look when the store holds areaKey.
  void CheckAndUnlock();
  /// Makes one new waiting ship at the end of the queue.
  void SpawnNew();
  /// The same as SpawnNew.
  void BringAllForward();
  /// Brings the next ship into the dock after 3 s if a resource is in hand and the first
  /// crane is idle (timed sequence).
  Sequence InstantiateAndTransferVehicle();
  /// Starts every crane of allCranes on `shipHere`, in list order.
  void EnableCranes(Transform& shipHere);
  /// Sails a finished ship out, plays its effects, pays and starts the next bring-in
  /// (timed sequence).
  Sequence MoveToEnd(Ref<Transform> shipHere);
  /// Starts MoveToEnd(vehicleHere).
  void MoveVehicleToEnd(Transform& vehicleHere);
  /// Plays effects in order, `waitTime` apart, after `startWait` (timed sequence).
  Sequence PlayParticles(std::vector<Ref<ParticleEffect>> particleSystems, double waitTime, double startWait);
  /// Unloads `numberOfStacks` blocks of the truck (timed sequence).
  Sequence AddResource(int numberOfStacks, Ref<TransportTruck> transport);
  /// Halts the truck for `waitTime` seconds (timed sequence).
  Sequence EnableDisableTruck(Ref<TransportTruck> transport, float waitTime);
  /// Opens the delivery trigger again.
  void ResetCollider();

 private:
  void StartBringIn();
  void CheckMeltingStopped();
  void UnlockAfterPurchase();
};

}  // namespace ShipDevelopment
}  // namespace fy
