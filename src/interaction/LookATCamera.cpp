#include "interaction/LookATCamera.h"

#include <algorithm>

#include "platform/camera/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

namespace fy {

void LookATCamera::Update() {
  Camera* camera = Camera::main();
  if (!camera) return;
  const Vec3 e = camera->transform().eulerAngles();
  const Quat aim = math::Euler(0, e.y, e.z);
  Quat from = transform().rotation();
  // Linear blend of the quaternions (normalised); flip one side so it takes the short way.
  if (glm::dot(from, aim) < 0) from = -from;
  const float t = std::clamp(Time::deltaTime() * kTurnRate, 0.0f, 1.0f);
  transform().SetRotation(glm::normalize(from * (1 - t) + aim * t));
}

}  // namespace fy
