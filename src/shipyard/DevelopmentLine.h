#pragma once
#include <string>
#include <vector>

#include "logistics/TransportTruck.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/sequence/Sequence.h"

namespace fy {

class Animator;
class Collider;
class FXManager;
class GameManager;
class GameObject;
class Text;
class Transform;
class WorldText;

namespace ShipDevelopment {

/// What the ship dock and the plane hangar share: a locked area bought once by tapping it,
/// fed by its trucks whose scrap blocks become resources (minScrapToCount blocks each). It
/// brings one waiting vehicle per resource in, lets the cranes fix its parts, takes the
/// finished vehicle out and pays the area's development bonus for the crane level. While
/// the area is locked (no key areaKey) the line stands still: it takes no delivery and
/// brings nothing in; the purchase starts it. The object's box collider is the delivery
/// trigger on the truck route; the locked lot carries a tap volume of its own. The vehicle
/// queue lives in the concrete line, under that line's own field names (ships, planes),
/// reached through queue().
class DevelopmentLine : public Component {
 public:
  /// The cranes (each carries a CraneManager); the first gates the next vehicle.
  std::vector<Ref<Transform>> allCranes;
  /// -1: each new vehicle copies a random template; otherwise always this template index.
  int forceIndexToUnlock = -1;
  /// Resources in hand; each vehicle brought in uses one. The first needs no delivery.
  float numberOfResources = 1;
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
  std::string areaKey;
  /// Furnace animator with the bool "EnableMeltingSteel".
  Ref<Animator> meltingMetal;
  /// Seconds left in which a pointer release counts as a tap on the locked area.
  float clickTime = 0;

  /// Shows the price, applies the unlock, notes the last queue position and starts the
  /// first bring-in.
  void Start() override;
  /// Counts the tap window down.
  void Update() override;
  /// Shows the resources and drives the furnace flag.
  void FixedUpdate() override;
  /// A truck of this line with blocks entering the trigger is unloaded.
  void OnTriggerEnter(Collider& other) override;
  /// Opens (lengthens) the tap window by 0.5 s.
  void OnPointerPressed() override;
  /// Buys the locked area when the tap window is open and coins suffice.
  void OnPointerReleased() override;

  /// Applies the bought look when the store holds areaKey.
  void CheckAndUnlock();
  /// The store holds areaKey.
  bool Bought() const;
  /// Makes one new waiting vehicle at the end of the queue.
  void SpawnNew();
  /// The same as SpawnNew.
  void BringAllForward();
  /// Brings the next vehicle in after 3 s if a resource is in hand and the first crane is
  /// idle (timed sequence).
  Sequence InstantiateAndTransferVehicle();
  /// Starts every crane of allCranes on `vehicleHere`, in list order.
  void EnableCranes(Transform& vehicleHere);
  /// Takes a finished vehicle out, pays and starts the next bring-in (timed sequence).
  Sequence MoveToEnd(Ref<Transform> vehicleHere);
  /// Starts MoveToEnd(vehicleHere).
  void MoveVehicleToEnd(Transform& vehicleHere);
  /// Unloads `numberOfStacks` blocks of the truck (timed sequence).
  Sequence AddResource(int numberOfStacks, Ref<TransportTruck> transport);
  /// Halts the truck for `waitTime` seconds (timed sequence).
  Sequence EnableDisableTruck(Ref<TransportTruck> transport, float waitTime);
  /// Opens the delivery trigger again.
  void ResetCollider();

 protected:
  /// The concrete line's queue fields, by reference; valid for the call it is taken in.
  struct Queue {
    int& current;                            // index of the vehicle brought in next
    std::vector<Ref<Transform>>& waiting;    // inactive vehicles waiting to come in
    std::vector<Ref<Transform>>& templates;  // what new waiting vehicles are copied from
    Vec3& spawnAt;                           // where new waiting vehicles are made
    Ref<Transform>& parent;                  // parent of the vehicles (may be empty)
    Ref<GameObject>& area;                   // the area's content, shown once bought
    int& paid;                               // vehicles paid out since the scene started
  };
  /// Names and timings that differ between the lines.
  struct Look {
    const char* className;  // for error lines
    const char* vehicle;    // "ship", "plane"
    const char* comingIn;   // "sailing in", "rolling in"
    const char* inClip;     // animator state played on the way in
    const char* outClip;    // ... and on the way out
    double inSeconds;       // from the start of the way in to the cranes
    double outSeconds;      // from the start of the way out to what follows it
    const char* bonusName;  // the GameManager list that pays, for error lines
  };

  DevelopmentLine() = default;
  DevelopmentLine(const DevelopmentLine&) = default;

  virtual Queue queue() = 0;
  virtual const Look& look() const = 0;
  /// The kind of truck that unloads here.
  virtual TransportTruck::TruckType truckType() const = 0;
  /// The analytics event of a purchase.
  virtual void SendUnlockEvent() = 0;
  /// The area's unlock effect, each time the bought look is applied.
  virtual void PlayUnlockEffect(FXManager& fx) = 0;
  /// The crane level that prices a finished vehicle (0 with an error line when unknown).
  virtual int CraneLevel() const = 0;
  /// The bonus list the vehicle is paid from, by crane level.
  virtual const std::vector<int>& Bonus(const GameManager& gm) const = 0;
  /// Runs right after the way out, before the payout delay; nothing by default
  /// (a sub-sequence: without a wait it adds no frame).
  virtual Sequence AfterWayOut(Ref<Transform> vehicleHere);

  /// "<className> '<name>': " for error lines.
  std::string Who() const;

 private:
  void StartBringIn();
  void CheckMeltingStopped();
  void UnlockAfterPurchase();
  /// Reports `kind` ("enter", "finish", "leave") of `vehicle` when a recorder listens.
  void ReportVehicle(const char* kind, const GameObject& vehicle);
};

}  // namespace ShipDevelopment
}  // namespace fy
