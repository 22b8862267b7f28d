/*
 * Moves the object straight toward its stored destination on each Update, measuring on the ground
 * plane so that its height is kept. SetDestination only records the goal; Update does the walking.
 */
#include "platform/motion/NavigationAgent.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

namespace fy {

namespace {
Vec3 Flat(const Vec3& v) { return Vec3(v.x, 0, v.z); }
}  // namespace

Vec3 NavigationAgent::ownPosition() const { return transform().position(); }

bool NavigationAgent::SetDestination(const Vec3& target) {
  destination_ = target;
  hasPath_ = true;
  return true;
}

float NavigationAgent::remainingDistance() const {
  if (!hasPath_) return 0;
  return glm::length(Flat(destination_ - ownPosition()));
}

void NavigationAgent::Update() {
  // Cleared first, so each early return below leaves a velocity of zero.
  velocity_ = Vec3(0);
  if (!hasPath_ || isStopped) return;
  const float dt = Time::deltaTime();
  if (dt <= 0) return;
  Transform& t = transform();
  const Vec3 pos = t.position();
  const Vec3 toGoal = Flat(destination_ - pos);
  const float dist = glm::length(toGoal);
  // With 5 units to go and a stopping distance of 2, 3 are walkable; a negative stopping distance
  // counts as 0.
  const float walkable = dist - std::max(0.0f, stoppingDistance);
  // Arrived, within the rounding of float positions a few hundred units from the origin.
  if (walkable <= 1e-4f) return;
  const Vec3 dir = toGoal / dist;
  const float step = std::min(speed * dt, walkable);
  const Vec3 next = pos + dir * step;
  // Uses the step really taken, so a shortened last step reports less than `speed`.
  velocity_ = dir * (step / dt);
  if (updateRotation) {
    const Quat face = math::RotateTowards(t.rotation(), math::LookRotation(dir), angularSpeed * dt);
    t.SetPositionAndRotation(next, face);
  } else {
    t.SetPosition(next);
  }
}

}  // namespace fy
