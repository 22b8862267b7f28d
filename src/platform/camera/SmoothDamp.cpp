#include "platform/camera/SmoothDamp.h"

#include <algorithm>

namespace fy::math {

namespace {
// exp(-x) by a rational approximation that stays accurate for the x a frame produces and,
// unlike the plain Taylor series, never turns negative for big steps.
float DampFactor(float x) { return 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x); }
}  // namespace

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime) {
  if (deltaTime <= 0) return current;
  smoothTime = std::max(1e-4f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float k = DampFactor(omega * deltaTime);
  const float change = current - target;
  const float temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * k;
  float out = target + (change + temp) * k;
  // Crossing the target means the step was too big for the spring: stop there instead.
  if ((target - current) * (out - target) > 0) {
    out = target;
    velocity = 0;
  }
  return out;
}

Vec3 SmoothDamp(const Vec3& current, const Vec3& target, Vec3& velocity, float smoothTime, float deltaTime) {
  if (deltaTime <= 0) return current;
  smoothTime = std::max(1e-4f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float k = DampFactor(omega * deltaTime);
  const Vec3 change = current - target;
  const Vec3 temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * k;
  Vec3 out = target + (change + temp) * k;
  if (glm::dot(target - current, out - target) > 0) {
    out = target;
    velocity = Vec3(0);
  }
  return out;
}

}  // namespace fy::math
