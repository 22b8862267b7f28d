#include "platform/core/Math.h"

#include <algorithm>
#include <cmath>
#include <glm/gtx/euler_angles.hpp>

namespace fy::math {

Quat Euler(float xDeg, float yDeg, float zDeg) {
  const Quat qx = glm::angleAxis(xDeg * kDeg2Rad, Vec3(1, 0, 0));
  const Quat qy = glm::angleAxis(yDeg * kDeg2Rad, Vec3(0, 1, 0));
  const Quat qz = glm::angleAxis(zDeg * kDeg2Rad, Vec3(0, 0, 1));
  return qy * qx * qz;
}

float WrapDegrees(float deg) {
  // fmod keeps the sign of its input: -450 gives -90, and adding 360 makes it 270.
  float w = std::fmod(deg, 360.0f);
  if (w < 0) w += 360.0f;
  // fmod of a value just below 0 can round to 360 after the add.
  if (w >= 360.0f) w -= 360.0f;
  return w;
}

Vec3 ToEuler(const Quat& q) {
  // R = Ry * Rx * Rz; glm's YXZ extraction is exactly that order.
  float yaw = 0, pitch = 0, roll = 0;
  glm::extractEulerAngleYXZ(glm::mat4_cast(glm::normalize(q)), yaw, pitch, roll);
  return {WrapDegrees(pitch * kRad2Deg), WrapDegrees(yaw * kRad2Deg), WrapDegrees(roll * kRad2Deg)};
}

Quat LookRotation(const Vec3& forward, const Vec3& up) {
  const float len = glm::length(forward);
  if (len < 1e-6f) return Quat(1, 0, 0, 0);
  const Vec3 f = forward / len;
  // The order up x forward makes r, u and f a right-handed set (Y x Z = X), which quat_cast needs
  // to read the matrix as a rotation.
  Vec3 r = glm::cross(up, f);
  if (glm::length(r) < 1e-6f) {
    // forward parallel to up: pick any right axis perpendicular to it.
    r = glm::cross(std::abs(f.y) < 0.99f ? Vec3(0, 1, 0) : Vec3(1, 0, 0), f);
  }
  r = glm::normalize(r);
  const Vec3 u = glm::cross(f, r);
  glm::mat3 m(r, u, f);  // columns: the rotated X, Y and Z axes
  return glm::normalize(glm::quat_cast(m));
}

float Angle(const Quat& a, const Quat& b) {
  // q and -q are the same rotation, hence the abs. The cap at 1 stops rounding from making acos
  // return NaN. The dot is the cosine of half the angle, hence the doubling below.
  const float d = std::min(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
  return 2.0f * std::acos(d) * kRad2Deg;
}

Quat Slerp(const Quat& a, const Quat& b, float t) {
  t = Clamp01(t);
  // A negative dot means b lies on the far side; its negation is the same rotation reached by the
  // shorter arc.
  Quat bb = glm::dot(a, b) < 0 ? -b : b;
  return glm::normalize(glm::slerp(a, bb, t));
}

Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees) {
  const float angle = Angle(from, to);
  // Also avoids dividing by zero below. With 90 degrees to go and maxDegrees 30, t is 1/3.
  if (angle < 1e-4f) return to;
  return Slerp(from, to, std::min(1.0f, maxDegrees / angle));
}

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
Vec3 Lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * Clamp01(t); }
float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
Color Lerp(const Color& a, const Color& b, float t) {
  t = Clamp01(t);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

}  // namespace fy::math
