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
class Text;
class TransportTruck;
class Transform;
class WorldText;

namespace ShipDevelopment {
class CraneUpgradeManager;
}

namespace PlaneDevelopment {

/// The plane development area, the ship area's twin: bought once by tapping it, fed by
/// plane trucks whose scrap blocks become resources (minScrapToCount blocks each), it rolls
/// one waiting airframe per resource into the hangar, lets the cranes fix its parts (they
/// travel along x for planes), rolls the finished plane out and pays
/// GameManager::planeDevelopmentBonus[craneUpgradeManager's level] 5 s after the report.
/// The line runs whether the area is bought or not (key areaKey). Registers itself in
/// `instance`. Its object's box collider is both the delivery trigger and the tap target.
class PDGamePlay : public Behaviour<PDGamePlay> {
 public:
  /// The hangar's cranes (each carries a CraneManager); the first gates the next plane.
  std::vector<Ref<Transform>> allCranes;
  /// Index in `planes` of the plane brought in next.
  int currentPlane = 0;
  /// Waiting planes, kept inactive; the one taken in is replaced by a copy at the end.
  std::vector<Ref<Transform>> planes;
  /// Plane templates that new waiting planes are copied from.
  std::vector<Ref<Transform>> dummyplanes;
  /// -1: each new plane copies a random template; otherwise always this template index.
  int forceIndexToUnlock = -1;
  /// The component created last; empty before any is created or once it is destroyed.
  static inline Ref<PDGamePlay> instance;
  /// Finished planes paid out since the scene started (read by the headless report).
  int planesPaid = 0;
  /// World position at which new waiting planes are made (the last queued plane's, at Start).
  Vec3 lastPlanePosRef{0, 0, 0};
  /// Resources in hand; each plane brought in uses one. The first plane needs no delivery.
  float numberOfResources = 1;
  /// Parent of the planes.
  Ref<Transform> planesParent;
  /// The hangar's own spark effect; the cranes use it for planes (the ship line's when unset).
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
  std::string areaKey = "PlaneArea";
  /// The area's working content, shown once bought; the purchase coins fly to it.
  Ref<GameObject> PlaneGamePlay;
  /// Furnace animator with the bool "EnableMeltingSteel".
  Ref<Animator> meltingMetal;
  /// The crane upgrade whose level prices a plane.
  Ref<ShipDevelopment::CraneUpgradeManager> craneUpgradeManager;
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
  /// A plane truck with blocks entering the trigger is unloaded.
  void OnTriggerEnter(Collider& other) override;
  /// Opens (lengthens) the tap window by 0.5 s.
  void OnPointerPressed() override;
  /// Buys the locked area when the tap window is open and coins suffice.
  void OnPointerReleased() override;

  /// Applies the bought look when the store holds areaKey.
  void CheckAndUnlock();
  /// Makes one new waiting plane at the end of the queue.
  void SpawnNew();
  /// The same as SpawnNew.
  void BringAllForward();
  /// Rolls the next plane into the hangar after 3 s if a resource is in hand and the first
  /// crane is idle (timed sequence).
  Sequence InstantiateAndTransferVehicle();
  /// Starts every crane of allCranes on `PlaneHere`, in list order.
  void EnableCranes(Transform& PlaneHere);
  /// Rolls a finished plane out, pays and starts the next bring-in (timed sequence).
  Sequence MoveToEnd(Ref<Transform> PlaneHere);
  /// Starts MoveToEnd(vehicleHere).
  void MoveVehicleToEnd(Transform& vehicleHere);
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

}  // namespace PlaneDevelopment
}  // namespace fy
