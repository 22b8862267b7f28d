#pragma once
#include <functional>

#include "logistics/TransportTruck.h"
#include "platform/core/Ref.h"
#include "platform/sequence/Sequence.h"

namespace fy {

class Collider;
class Component;
class Transform;

/// The unloading protocol shared by every receiving area (car factory intake, power house,
/// ship and plane lines). From its OnTriggerEnter an area calls Accept, then starts its own
/// "AddResource" sequence around Unload with its bookkeeping (`book`, called once with the
/// block count) and completion step; Begin does both for an area without such a sequence.
///
/// Example, inside an area's OnTriggerEnter(Collider& other):
///   TruckUnloading::Begin(*this, *intakeTrigger, other, truckType, loadingPosition,
///                         [this](int n) { scrapInStock += n; return n; }, [this] { CheckStock(); });
class TruckUnloading {
 public:
  /// Seconds between two blocks leaving the truck; the truck halts n times this.
  static constexpr float kSecondsPerBlock = 0.25f;
  /// Seconds the area's intake trigger stays closed after an unload begins.
  static constexpr float kTriggerClosedSeconds = 20;

  /// Called once with the number of blocks being unloaded, before the first one leaves;
  /// returns the resources they made in the area's count (for the delivery record).
  using BookFn = std::function<int(int blocks)>;
  /// Called after the last block has left.
  using CompleteFn = std::function<void()>;

  /// The TransportTruck on `other`'s object or one of its ancestors, or null.
  static TransportTruck* FindTruck(const Collider& other);
  /// The truck entering when it is of `type` and carries at least one block, else null.
  static TransportTruck* AcceptedTruck(const Collider& other, TransportTruck::TruckType type);

  /// Step 1 for a collider entering the area's `intake` trigger: when the intake is open and
  /// `other` is a loaded truck of `type`, closes the intake and opens it again 20 s of game
  /// time later (delayed call "ResetCollider" of `area`); returns the truck, else null. The
  /// open check keeps a truck whose several colliders enter in one step to one unload. A
  /// null intake (a content mistake) accepts the truck without closing anything.
  static TransportTruck* Accept(Component& area, Collider* intake, const Collider& other,
                                TransportTruck::TruckType type);
  /// Accept, then the unload sequence of all the truck's blocks started on `area` (named
  /// "Unload"). Returns the truck taken, or null when it passes without effect.
  static TransportTruck* Begin(Component& area, Collider& intakeTrigger, const Collider& other,
                               TransportTruck::TruckType type, Ref<Transform> loadingPosition, BookFn book,
                               CompleteFn complete);

  /// The unload sequence for `blocks` blocks: copies the truck's list, books `blocks`,
  /// halts the truck for blocks x 0.25 s (TransportTruck::HaltFor), throws each copied block
  /// to `loadingPosition` one every 0.25 s, then runs `complete` and reports a "delivery"
  /// record (blocks, resources counted, start and end). Start it on the area.
  static Sequence Unload(Ref<TransportTruck> truck, int blocks, Ref<Transform> loadingPosition, BookFn book,
                         CompleteFn complete);
};

}  // namespace fy
