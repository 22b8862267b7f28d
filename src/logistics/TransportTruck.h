#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/physics/PhysicsWorld.h"

namespace fy {

class GameObject;
class PathFollower;
class Transform;

/// A scrap truck: the blocks on its bed, the kind of area that accepts it, and the
/// look-ahead that halts it for 2 s while another truck is close ahead. It never moves
/// itself: its PathFollower (same object) drives it, and halting means disabling that.
/// Receiving areas unload it through TruckUnloading (logistics/TruckUnloading.h).
class TransportTruck : public Behaviour<TransportTruck> {
 public:
  /// Which receiving area accepts the truck.
  enum class TruckType : int32_t {
    vehicleDeliever = 0,
    cargoDeliever = 1,
    powerHouseDeliever = 2,
    planeDeliever = 3,
  };

  /// Most blocks a truck carries, whatever its slot count.
  static constexpr int kMaxBlocks = 32;
  /// Look-ahead halts for a truck ahead closer than this (world units, root to root).
  static constexpr float kStopDistance = 20;
  /// Length of one stop-and-go halt, seconds of game time.
  static constexpr float kStopSeconds = 2;
  /// Game seconds an unloaded block lives: its 0.5 s throw, then 2.5 s lying where it landed.
  static constexpr double kUnloadedBlockLife = 3;

  /// Load slots on the bed in filling order (at most 32); slot i takes the i-th block.
  std::vector<Ref<Transform>> PyramidStackContainer;
  /// The blocks on the truck, in loading order.
  std::vector<Ref<GameObject>> PyramidStackTrash;
  /// Blocks on the truck; also the index of the next free slot.
  int currentStackVal = 0;
  /// Which receiving area accepts the truck.
  TruckType truckType = TruckType::vehicleDeliever;
  /// Result of the last look-ahead ray (empty when it hit nothing).
  std::optional<RaycastHit> raycastHit;
  /// True while a stop-and-go halt is in progress.
  bool gotHit = false;

  /// Runs the look-ahead while enabled (only once the trucks have been started).
  void Update() override;

  /// Puts a block on the next free slot (jump 0.5 s, scale to 1.2); ignored at 32 blocks.
  void AddToStack(GameObject& trash);
  /// Takes a block off (count falls by one even if it is not listed), unparents it, sets
  /// its scale to 2 and throws it to `positionToJump` (world) in 0.5 s. No-op when empty.
  void RemoveFromStack(GameObject& trash, Vec3 positionToJump);
  /// Casts the look-ahead ray and starts StopThenStartTruck when a truck is close ahead.
  void CheckAndStopIfHitting();
  /// The stop-and-go halt: level the truck, disable the follower 2 s, enable it again.
  Sequence StopThenStartTruck();

  /// Number of load slots on the bed: the practical capacity.
  int slotCount() const { return static_cast<int>(PyramidStackContainer.size()); }
  /// The path follower on this object, or null.
  PathFollower* follower() const;
  /// Enables or disables this component and the path follower together (a held truck
  /// neither drives nor looks ahead).
  void SetDriving(bool driving);
  /// Holds the truck for `seconds` of game time, then lets it drive on. The sequence runs
  /// on the truck itself, so the truck is released even if whoever halted it goes away.
  void HaltFor(float seconds);

 private:
  /// Reports a halt or the drive on after it ("halt", "drive") when a recorder listens.
  void Report(const char* kind, const char* reason, double seconds);
  Sequence Halt(float seconds);
};

}  // namespace fy
