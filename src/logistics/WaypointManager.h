#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace fy {

class NavigationAgent;
class Transform;

/// Drives its vehicle round `waypoints` through its NavigationAgent, and makes a slower
/// vehicle caught in its look-ahead ray give way: that one runs at this one's speed for 3 s
/// and takes `waypoints2` for 4.5 s (both on the real clock).
class WaypointManager : public Behaviour<WaypointManager> {
 public:
  /// Real seconds a vehicle giving way runs at the faster speed.
  static constexpr double kFastSeconds = 3;
  /// Real seconds a vehicle stays on the alternative route.
  static constexpr double kGiveWaySeconds = 4.5;

  /// The normal route, driven in a cycle.
  std::vector<Ref<Transform>> waypoints;
  /// The route used while giving way; indexed like waypoints.
  std::vector<Ref<Transform>> waypoints2;
  /// Index of the current destination in the route in use.
  int currentWaypointIndex = 0;
  /// The vehicle's own agent (found on the first activation).
  Ref<NavigationAgent> agent;
  /// True while giving way.
  bool givePath = false;
  /// How far ahead of the vehicle the look-ahead ray starts (world units).
  float distanceForward = 5;
  /// Length of the look-ahead ray.
  float rayLength = 10;
  /// How far above the vehicle the look-ahead ray starts.
  float distanceUpward = 3;
  /// The vehicle's own cruising speed (copy of speed on the first activation).
  float currentSpeed = 10;
  /// Cruising speed given to the agent.
  float speed = 10;

  /// Takes the agent, sets its speed and heads for the first point.
  void Start() override;
  /// Arrival test, then (unless giving way) the look-ahead.
  void Update() override;

  /// Asked by a vehicle of speed `mySpeed` behind: gives way if it is faster and this one
  /// is not already giving way.
  void GivePath(float mySpeed);

 private:
  const std::vector<Ref<Transform>>& route() const { return givePath ? waypoints2 : waypoints; }
  void HeadFor(int index);
  void RestoreSpeed();
  void EndGiveWay();
};

}  // namespace fy
