/*
 * Moves bodies by giving a kinematic body velocity without net displacement, and scrolls the
 * texture to match. Both update methods read speed afresh, so a direct write takes effect on the
 * next step, while ChangeSpeed also updates the shader value.
 */
#include "logistics/LinearConveyor.h"

#include <cmath>
#include <memory>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/log/Log.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

namespace fy {

void LinearConveyor::Start() {
  RefreshReferences();
  speed2 = speed;
}

void LinearConveyor::RefreshReferences() {
  rb = gameObject().GetComponent<Rigidbody>();
  if (rb) {
    rb->isKinematic = true;
    rb->useGravity = false;
  } else {
    Log::Error("LinearConveyor on \"" + name() + "\" has no rigid body: it carries nothing");
  }
  col = gameObject().GetComponent<Collider>();
  if (!col) col = &gameObject().AddComponent<MeshCollider>();
  mr = gameObject().GetComponent<MeshRenderer>();
  if (!mr) mr = gameObject().GetComponentInChildren<MeshRenderer>();
  if (!mr) Log::Error("Linear Conveyor needs to be attached to the belt Object");
}

void LinearConveyor::Update() {
  if (isStoped) return;
  speed2 += Time::deltaTime() * speed;
  // Wraps to 0 in either direction, so the offset cannot grow without bound.
  if (std::fabs(speed2) > 10) speed2 = 0;
  if (mr) mr->material().mainTextureOffset = Vec2(0, speed2);
}

void LinearConveyor::FixedUpdate() {
  if (!rb) return;
  // With speed 0.5, distance 1 and a step of 0.02 s this is 0.01 units.
  const Vec3 f = transform().forward() * (Time::deltaTime() * speed / distance);
  const Vec3 p = rb->position();
  // The jump back must precede MovePosition, whose sweep to p creates the velocity.
  rb->SetPosition(p - f);
  rb->MovePosition(p);
}

void LinearConveyor::ChangeSpeed(float newSpeed) {
  speed = newSpeed;
  if (!mr) return;
  const float shaderSpeed = isInverse ? -speed : speed;
  if (instancedMaterial) {
    // A private copy leaves other belts using the material unchanged; the branch below alters it
    // for all of them.
    auto own = std::make_shared<Material>(mr->sharedMaterial() ? *mr->sharedMaterial() : Material());
    own->SetFloat("_Speed", shaderSpeed);
    mr->SetSharedMaterial(std::move(own));
  } else if (auto shared = mr->sharedMaterial()) {
    shared->SetFloat("_Speed", shaderSpeed);
  }
}

}  // namespace fy
