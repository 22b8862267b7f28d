/*
 * Drives an object round a loop of waypoints in two halves that share currentPoint and
 * currentTarget. The fixed step moves it along its own facing and bends that facing toward the
 * target; the trigger callback advances the index once the target is touched. The path therefore
 * curves whenever facing and target direction differ.
 */
#include "factory/WaypointController.h"

#include "core/GameManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"

namespace fy {

namespace {
struct WaypointRunState {
  WaypointController::MovementStates movementState = WaypointController::MovementStates::running;
};
}  // namespace

WaypointController::MovementStates& WaypointController::movementState() {
  return World::current().runState<WaypointRunState>().movementState;
}

void WaypointController::Awake() { instance = this; }

void WaypointController::FixedUpdate() {
  if (movementState() == MovementStates::stop) return;
  if (allWayPoints.empty()) return;
  GameManager* gm = GameManager::instance.get();
  if (!gm || gm->gameState == GameManager::GameState::start) return;
  if (currentPoint < 0 || currentPoint >= static_cast<int>(allWayPoints.size())) currentPoint = 0;
  currentTarget = allWayPoints[static_cast<size_t>(currentPoint)];
  const float dt = Time::deltaTime();
  Transform& t = transform();
  t.SetPosition(t.position() + t.forward() * (movementSpeed * dt));
  if (currentTarget) {
    const Vec3 to = currentTarget->position() - t.position();
    // Each step closes a share of the remaining angle: rotationSpeed 5 and a 0.02 s step give 0.1,
    // so the turn slows as it lines up. A zero offset has no direction to look along.
    if (to != Vec3(0)) t.SetRotation(math::Slerp(t.rotation(), math::LookRotation(to), rotationSpeed * dt));
  }
}

void WaypointController::OnTriggerEnter(Collider& other) {
  // Touching a waypoint other than the current one must not advance the index.
  if (!currentTarget || &other.transform() != currentTarget.get()) return;
  ++currentPoint;
  if (currentPoint >= static_cast<int>(allWayPoints.size())) {
    currentPoint = 0;
    if (stopOnEnd) return;  // the next fixed step picks the first waypoint
  }
  currentTarget = allWayPoints[static_cast<size_t>(currentPoint)];
}

}  // namespace fy
