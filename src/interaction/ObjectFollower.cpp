#include "interaction/ObjectFollower.h"

#include <algorithm>

#include "platform/core/Time.h"
#include "platform/core/Transform.h"

namespace fy {

namespace {
/// Below this distance (world units) the rig snaps onto its aim, so that plain mode ends
/// exactly on the marker instead of creeping toward it for ever in float steps.
constexpr float kSnapDistance = 1e-3f;
}  // namespace

void ObjectFollower::Awake() { instance = this; }

void ObjectFollower::Start() { Invoke("BeginFollowing", 0.5, &ObjectFollower::BeginFollowing); }

void ObjectFollower::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void ObjectFollower::BeginFollowing() { startFollowing = true; }

Vec3 ObjectFollower::AimPoint() const {
  const Transform* t = target.get();
  if (!t) return transform().position();
  const Vec3 p = t->position();
  if (!startRotation) return p;
  if (followZOnly) return Vec3(0, 0, p.z + positionOffset.z);
  return p + positionOffset;
}

void ObjectFollower::Update() {
  if (!startFollowing || !target) return;
  const float dt = Time::deltaTime();
  Transform& rig = transform();
  if (startRotation && !followZOnly)
    rig.SetRotation(math::Slerp(rig.rotation(), target->rotation(), rotationSpeed * dt));
  const float t = std::clamp(movementSpeed * dt, 0.0f, 1.0f);
  const Vec3 here = rig.position();
  const Vec3 aim = AimPoint();
  const Vec3 next = here + (aim - here) * t;
  rig.SetPosition(glm::length(aim - next) < kSnapDistance ? aim : next);
}

}  // namespace fy
