#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace fy {

/// Walks its object toward a destination on the ground plane: a straight line at `speed`,
/// the object's height kept, turning to face its motion at `angularSpeed`. Path finding is
/// that straight line, so a path is ready at once (pathPending() is always false).
/// Obstacles (NavigationObstacle) and other agents are not avoided: content keeps routes clear.
class NavigationAgent final : public Behaviour<NavigationAgent> {
 public:
  /// Units per second of game time.
  float speed = 3.5f;
  /// Degrees per second of turning toward the direction of motion.
  float angularSpeed = 120;
  /// Footprint radius in world units (read by content and the view; not used for avoidance).
  float radius = 0.5f;
  /// The agent halts once it is this close (ground distance) to its destination.
  float stoppingDistance = 0;
  /// Turns the object to face its motion while it walks.
  bool updateRotation = true;
  /// While true the agent keeps its destination but does not walk.
  bool isStopped = false;

  void Update() override;

  /// Sets a new destination (kept in world space; only its x and z matter). Does not clear
  /// isStopped. Returns true: a straight path always exists.
  bool SetDestination(const Vec3& target);
  /// The last destination set (the agent's own position before any).
  Vec3 destination() const { return hasPath_ ? destination_ : ownPosition(); }
  /// Halts the agent where it stands, keeping its destination (isStopped = true).
  void Stop() { isStopped = true; }
  /// Walks on toward the destination (isStopped = false).
  void Resume() { isStopped = false; }
  /// True while the agent has a destination.
  bool hasPath() const { return hasPath_; }
  /// Always false: the straight path is computed at once.
  bool pathPending() const { return false; }
  /// Ground distance to the destination; 0 without one.
  float remainingDistance() const;
  /// Movement of the last Update in units per second (zero while halted).
  Vec3 velocity() const { return velocity_; }

 private:
  Vec3 ownPosition() const;

  Vec3 destination_{0, 0, 0};
  Vec3 velocity_{0, 0, 0};
  bool hasPath_ = false;
};

}  // namespace fy
