/*
 * Forwards calls on a rigid body component to its Bullet body through `record_`, which is set only
 * while the component is in the physics world. Most calls first bring the record up to date, then
 * act on it. Without a record, pose calls fall back to the transform, while velocities read zero
 * and pushes are dropped. Teleports apply at once; moves are stored on the record for the next
 * step.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/core/Assert.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsInternal.h"

namespace fy {

using physics_detail::BodyRecord;
using physics_detail::Motion;
using physics_detail::ToBt;
using physics_detail::ToFy;

namespace {

// The body with its settings and pose brought up to date, or null outside the world.
BodyRecord* Fresh(BodyRecord* b) {
  if (b) b->impl->RefreshBody(*b);
  return b;
}

}  // namespace

Rigidbody::~Rigidbody() {
  FY_ASSERT(!record_.value,
            "a rigid body was freed while still in the physics world: remove components only through World::Destroy");
}

void Rigidbody::OnEnable() { world().module<PhysicsWorld>().impl().AddRigidbody(*this); }

void Rigidbody::OnDisable() {
  if (record_.value) world().module<PhysicsWorld>().impl().RemoveRigidbody(*this);
}

Vec3 Rigidbody::velocity() const {
  const BodyRecord* b = record_.value;
  return b ? ToFy(b->rigid()->getLinearVelocity()) : Vec3(0);
}

// Ignored unless the body is dynamic. Activation follows because Bullet does not wake a sleeping
// body when its velocity is set.
void Rigidbody::SetVelocity(const Vec3& v) {
  BodyRecord* b = Fresh(record_.value);
  if (!b || b->motion != Motion::Dynamic) return;
  b->rigid()->setLinearVelocity(ToBt(v));
  b->rigid()->activate(true);
}

Vec3 Rigidbody::angularVelocity() const {
  const BodyRecord* b = record_.value;
  return b ? ToFy(b->rigid()->getAngularVelocity()) : Vec3(0);
}

Vec3 Rigidbody::position() const {
  BodyRecord* b = Fresh(record_.value);
  return b ? ToFy(b->rigid()->getWorldTransform().getOrigin()) : transform().position();
}

Quat Rigidbody::rotation() const {
  BodyRecord* b = Fresh(record_.value);
  return b ? ToFy(b->rigid()->getWorldTransform().getRotation()) : transform().rotation();
}

void Rigidbody::SetPosition(const Vec3& p) {
  BodyRecord* b = Fresh(record_.value);
  if (!b) {
    transform().SetPosition(p);
    return;
  }
  // Starting from the current pose keeps the rotation; body and transform then receive the same
  // result.
  btTransform t = b->rigid()->getWorldTransform();
  t.setOrigin(ToBt(p));
  b->impl->Place(*b, t);
  b->impl->WriteTransform(*b, p, ToFy(t.getRotation()));
}

void Rigidbody::SetRotation(const Quat& q) {
  BodyRecord* b = Fresh(record_.value);
  if (!b) {
    transform().SetRotation(q);
    return;
  }
  btTransform t = b->rigid()->getWorldTransform();
  t.setRotation(ToBt(glm::normalize(q)));
  b->impl->Place(*b, t);
  b->impl->WriteTransform(*b, ToFy(t.getOrigin()), ToFy(t.getRotation()));
}

void Rigidbody::MovePosition(const Vec3& p) {
  BodyRecord* b = Fresh(record_.value);
  if (!b) {
    transform().SetPosition(p);
    return;
  }
  // Only stored, so a second call before the step replaces the first target.
  b->movePos = p;
}

void Rigidbody::MoveRotation(const Quat& q) {
  BodyRecord* b = Fresh(record_.value);
  if (!b) {
    transform().SetRotation(q);
    return;
  }
  b->moveRot = glm::normalize(q);
}

void Rigidbody::AddForce(const Vec3& force, ForceMode mode) {
  BodyRecord* b = Fresh(record_.value);
  if (!b || b->motion != Motion::Dynamic) return;
  btRigidBody& rb = *b->rigid();
  const btVector3 f = ToBt(force);
  switch (mode) {
    case ForceMode::Force: rb.applyCentralForce(f); break;
    // Dividing by inverse mass multiplies by mass: at 2 kg the inverse is 0.5, so 3 m/s² becomes 6
    // N. The dynamic check above keeps out bodies whose inverse mass is zero.
    case ForceMode::Acceleration: rb.applyCentralForce(f / rb.getInvMass()); break;
    case ForceMode::Impulse: rb.applyCentralImpulse(f); break;
    case ForceMode::VelocityChange: rb.setLinearVelocity(rb.getLinearVelocity() + f); break;
  }
  rb.activate(true);
}

// Rotating by the body's current rotation turns the local vector into the world-space one AddForce
// expects.
void Rigidbody::AddRelativeForce(const Vec3& localForce, ForceMode mode) { AddForce(rotation() * localForce, mode); }

bool Rigidbody::IsSleeping() const {
  const BodyRecord* b = record_.value;
  return b && b->rigid()->getActivationState() == ISLAND_SLEEPING;
}

}  // namespace fy
