/*
 * Steers a vehicle round a list of points and asks slower vehicles ahead to give way. Start sets
 * the speed and first destination; each Update then tests for arrival before casting the ray. The
 * givePath flag selects the list that route() returns and also silences the vehicle's own ray
 * while it is set.
 */
#include "logistics/WaypointManager.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/motion/NavigationAgent.h"
#include "platform/physics/PhysicsWorld.h"

namespace fy {

namespace {
// The agent halts exactly at its stopping distance, give or take float rounding; an arrival
// test that needs to come strictly inside it could wait there for ever.
constexpr float kArrivalSlack = 1e-3f;
}  // namespace

void WaypointManager::Start() {
  currentSpeed = speed;
  agent = gameObject().GetComponent<NavigationAgent>();
  if (!agent) {
    Log::Error("WaypointManager '" + name() + "' needs a NavigationAgent on its object");
    return;
  }
  agent->speed = speed;
  currentWaypointIndex = 0;
  if (waypoints.empty()) return;
  HeadFor(0);
}

void WaypointManager::HeadFor(int index) {
  const auto& r = route();
  if (r.empty() || !agent) return;
  const Transform* point = r[static_cast<size_t>(index) % r.size()].get();
  if (point) agent->SetDestination(point->position());
}

void WaypointManager::Update() {
  if (!agent) return;
  const auto& r = route();
  if (!r.empty() && agent->hasPath() && !agent->pathPending() &&
      agent->remainingDistance() < agent->stoppingDistance + kArrivalSlack) {
    // The index carries over when the route changes, so it wraps by the size of the list now in
    // use: index 6 on a list of 4 becomes 7 % 4 = 3.
    currentWaypointIndex = (currentWaypointIndex + 1) % static_cast<int>(r.size());
    HeadFor(currentWaypointIndex);
  }
  if (givePath) return;
  const Transform& t = transform();
  const Vec3 f = t.rotation() * Vec3(0, 0, 1);
  // The upward offset follows the world's axis, not the vehicle's tilt. With the defaults, a
  // vehicle at the origin facing +Z casts from (0, 3, 5) to z = 15.
  const Vec3 origin = t.position() + f * distanceForward + Vec3(0, 1, 0) * distanceUpward;
  auto hit = world().module<PhysicsWorld>().Raycast(origin, f, rayLength);
  if (!hit || !hit->gameObject) return;
  Log::Info("Ray hit: " + hit->gameObject->name);
  if (auto* ahead = hit->gameObject->GetComponentInParent<WaypointManager>()) ahead->GivePath(currentSpeed);
}

void WaypointManager::GivePath(float mySpeed) {
  // Equal speeds are refused too, so a ray that meets the vehicle's own collider has no effect.
  if (!(mySpeed > currentSpeed) || givePath) return;
  if (agent) agent->speed = mySpeed;
  // The destination is not reset here: the vehicle finishes its current leg and takes the other
  // route at its next arrival.
  givePath = true;
  Invoke("RestoreSpeed", kFastSeconds, &WaypointManager::RestoreSpeed, Clock::Real);
  Invoke("EndGiveWay", kGiveWaySeconds, &WaypointManager::EndGiveWay, Clock::Real);
}

void WaypointManager::RestoreSpeed() {
  // currentSpeed is untouched by giving way, so it still holds the vehicle's own speed.
  if (agent) agent->speed = currentSpeed;
}

void WaypointManager::EndGiveWay() { givePath = false; }

}  // namespace fy
