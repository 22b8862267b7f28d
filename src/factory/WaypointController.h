#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace fy {

class Collider;
class Transform;

/// Drives its object forward along its own facing and steers it toward the next of its
/// waypoints, round and round; a waypoint counts as reached when its collider enters the
/// mover's trigger. Moves only in fixed steps, while GameManager's state is not `start`.
class WaypointController : public Behaviour<WaypointController> {
 public:
  /// Shared by every mover; `stop` halts them all.
  enum class MovementStates : int32_t { running = 0, starting = 1, stop = 2, pause = 3, resume = 4 };

  /// The movement state of every controller; kept in the world's run state (running in a
  /// new world).
  static MovementStates& movementState();
  /// Forward speed in units per second.
  float movementSpeed = 0;
  /// Blend factor per second toward the target direction.
  float rotationSpeed = 0;
  /// The waypoints in order; each carries a collider the mover touches.
  std::vector<Ref<Transform>> allWayPoints;
  /// The waypoint being approached.
  Ref<Transform> currentTarget;
  /// Its index.
  int currentPoint = 0;
  /// At the end of the list the first waypoint is picked up only at the next fixed step.
  bool stopOnEnd = false;
  /// The component created last; empty before any is created or once it is destroyed.
  static inline Ref<WaypointController> instance;

  /// Registers this component in `instance`.
  void Awake() override;
  /// Moves and steers.
  void FixedUpdate() override;
  /// Advances to the next waypoint when the current one is touched.
  void OnTriggerEnter(Collider& other) override;
};

}  // namespace fy
