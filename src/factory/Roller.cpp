/*
 * Turns a kinematic body at the rate that gives its surface a set speed, one rotation per fixed
 * step.
 */
#include "factory/Roller.h"

#include <glm/gtc/quaternion.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/log/Log.h"
#include "platform/physics/Rigidbody.h"

namespace fy {

void Roller::Start() {
  rb = gameObject().GetComponent<Rigidbody>();
  if (!rb) {
    Log::Error("Roller on \"" + name() + "\" has no rigid body to turn");
    return;
  }
  rb->isKinematic = true;
}

void Roller::FixedUpdate() {
  // A zero radius would divide by zero below.
  if (!rb || radius == 0) return;
  // Speed 0.25 on radius 0.125 gives 2 radians, about 114.6 degrees, per second.
  const float degrees = tangentSpeed * 57.29578f / radius * Time::deltaTime();
  const Vec3 axis = transform().InverseTransformDirection(transform().right());
  rb->MoveRotation(rb->rotation() * glm::angleAxis(degrees * math::kDeg2Rad, glm::normalize(axis)));
}

}  // namespace fy
