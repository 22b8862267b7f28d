/*
 * Ties a collider's presence in the world's PhysicsWorld to its enabled state. A set record_ means
 * it is still registered, and it must be empty before destruction.
 */
#include "platform/physics/Collider.h"

#include "platform/core/Assert.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/Rigidbody.h"

namespace fy {

Collider::~Collider() {
  FY_ASSERT(!record_.value,
            "a collider was freed while still in the physics world: remove components only through World::Destroy");
}

void Collider::OnEnable() { world().module<PhysicsWorld>().impl().AddCollider(*this); }

void Collider::OnDisable() {
  // Without a record there is nothing to remove.
  if (record_.value) world().module<PhysicsWorld>().impl().RemoveCollider(*this);
}

Rigidbody* Collider::attachedRigidbody() const { return gameObject().GetComponentInParent<Rigidbody>(); }

// The shape's centre is local, so the object's transform carries it into world space.
Vec3 Collider::worldCenter() const { return transform().TransformPoint(shape().center); }

}  // namespace fy
