/*
 * Converts between world points and screen pixels, builds picking rays and tests boxes against the
 * view. Each conversion goes through camera space (z forward) and view coordinates that run from
 * -1 to 1 across the screen, so the methods must agree on field of view, orthographic size and
 * aspect. Camera::main finds the camera to use and remembers a tagged one per world.
 */
#include "platform/camera/Camera.h"

#include <cmath>

#include "platform/camera/PointerPicking.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"

namespace fy {

namespace {
/// The main camera found last, per world (a world's run state dies with it).
struct MainCameraCache {
  Ref<Camera> camera;
};
}  // namespace

void Camera::Awake() { world().module<PointerPicking>(); }

Camera* Camera::main() {
  World* w = World::currentOrNull();
  if (!w) return nullptr;
  // Asked for many times a frame (picking, effects, visibility): a tagged main camera found
  // before stays the answer while it is alive, enabled and still tagged, without a scene walk.
  Ref<Camera>& cached = w->runState<MainCameraCache>().camera;
  if (Camera* c = cached.get(); c && c->isActiveAndEnabled() && c->gameObject().CompareTag("MainCamera")) return c;
  Camera* fallback = nullptr;
  for (Camera* c : w->FindObjectsOfType<Camera>()) {
    if (!c->isActiveAndEnabled()) continue;
    if (c->gameObject().CompareTag("MainCamera")) {
      cached = c;
      return c;
    }
    // Not cached, so a tagged camera that turns up later is found on the next call.
    if (!fallback) fallback = c;
  }
  return fallback;
}

float Camera::aspect() const {
  const Vec2 s = world().screenSize();
  return s.y > 0 ? s.x / s.y : 1.0f;
}

Vec3 Camera::WorldToScreenPoint(const Vec3& p) const {
  const Transform& t = transform();
  const Vec3 local = glm::inverse(t.rotation()) * (p - t.position());
  const Vec2 s = world().screenSize();
  float nx, ny;
  if (orthographic) {
    nx = local.x / (orthographicSize * aspect());
    ny = local.y / orthographicSize;
  } else {
    // Half the view height at depth 1. At 60 degrees th is about 0.577, so a point 10 ahead and
    // 5.77 up gives ny = 1, the top edge.
    const float th = std::tan(fieldOfView * 0.5f * math::kDeg2Rad);
    // Keeps the division finite at the camera's own plane. Points behind keep their negative z,
    // which mirrors x and y, so callers must check the returned z.
    const float z = std::abs(local.z) < 1e-6f ? 1e-6f : local.z;
    nx = local.x / (z * th * aspect());
    ny = local.y / (z * th);
  }
  return Vec3((nx + 1) * 0.5f * s.x, (ny + 1) * 0.5f * s.y, local.z);
}

Vec3 Camera::ScreenToWorldPoint(const Vec3& screen) const {
  const Transform& t = transform();
  const Vec2 s = world().screenSize();
  const float nx = screen.x / s.x * 2 - 1;
  const float ny = screen.y / s.y * 2 - 1;
  Vec3 local;
  if (orthographic) {
    local = Vec3(nx * orthographicSize * aspect(), ny * orthographicSize, screen.z);
  } else {
    const float th = std::tan(fieldOfView * 0.5f * math::kDeg2Rad);
    local = Vec3(nx * th * aspect() * screen.z, ny * th * screen.z, screen.z);
  }
  return t.position() + t.rotation() * local;
}

Ray Camera::ScreenPointToRay(Vec2 screen) const {
  const Transform& t = transform();
  const Vec2 s = world().screenSize();
  const float nx = screen.x / s.x * 2 - 1;
  const float ny = screen.y / s.y * 2 - 1;
  if (orthographic) {
    // Orthographic rays are parallel, so the screen point shifts the origin on the near plane and
    // not the direction.
    const Vec3 local(nx * orthographicSize * aspect(), ny * orthographicSize, nearClipPlane);
    return {t.position() + t.rotation() * local, t.forward()};
  }
  const float th = std::tan(fieldOfView * 0.5f * math::kDeg2Rad);
  const Vec3 dir = glm::normalize(t.rotation() * Vec3(nx * th * aspect(), ny * th, 1));
  return {t.position(), dir};
}

bool Camera::BoxInView(const Vec3& c, const Vec3& h) const {
  // Conservative test: any corner in front of the near plane and inside the side planes,
  // or the box straddling the view (a big box around the camera).
  const Transform& t = transform();
  const Quat inv = glm::inverse(t.rotation());
  const Vec3 camPos = t.position();
  float minX = 1e30f, maxX = -1e30f, minY = 1e30f, maxY = -1e30f, minZ = 1e30f, maxZ = -1e30f;
  const float th = std::tan(fieldOfView * 0.5f * math::kDeg2Rad);
  for (int i = 0; i < 8; ++i) {
    // The bits of i choose the signs: i = 5 is +x, -y, +z.
    const Vec3 corner = c + Vec3(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z);
    const Vec3 l = inv * (corner - camPos);
    minZ = std::min(minZ, l.z);
    maxZ = std::max(maxZ, l.z);
    float nx, ny;
    if (orthographic) {
      nx = l.x / (orthographicSize * aspect());
      ny = l.y / orthographicSize;
    } else {
      // Corners nearer than the near plane are divided by its distance, since a zero or negative z
      // would blow up or flip their sides.
      const float z = std::max(l.z, nearClipPlane);
      nx = l.x / (z * th * aspect());
      ny = l.y / (z * th);
    }
    minX = std::min(minX, nx);
    maxX = std::max(maxX, nx);
    minY = std::min(minY, ny);
    maxY = std::max(maxY, ny);
  }
  if (maxZ < nearClipPlane || minZ > farClipPlane) return false;
  // Compares ranges, not corners: a box spanning -3 to 4 passes although no corner is in view.
  return maxX >= -1 && minX <= 1 && maxY >= -1 && minY <= 1;
}

}  // namespace fy
