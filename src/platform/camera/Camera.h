#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace fy {

/// A camera looking along its object's +Z. Screen points are pixels of the world's screen
/// (World::screenSize, origin bottom left); screen z is the distance along the view axis.
class Camera final : public Behaviour<Camera> {
 public:
  float fieldOfView = 60;  // vertical, degrees
  bool orthographic = false;
  float orthographicSize = 5;  // half the view height in world units
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  Color backgroundColor{0.45f, 0.62f, 0.8f, 1};

  /// Makes sure the world picks what the pointer presses (PointerPicking).
  void Awake() override;

  /// The first enabled camera on an active object tagged "MainCamera", else the first
  /// enabled camera; null when there is none.
  static Camera* main();

  /// World point to screen pixels; z is the depth in front of the camera (negative behind).
  Vec3 WorldToScreenPoint(const Vec3& world) const;
  /// Screen pixels plus a depth (z, world units in front of the camera) to a world point.
  Vec3 ScreenToWorldPoint(const Vec3& screen) const;
  /// Ray from the camera through a screen point.
  Ray ScreenPointToRay(Vec2 screen) const;
  /// Width over height of the screen.
  float aspect() const;
  /// True when a world-space box (centre, half extents) lies at least partly in the view.
  bool BoxInView(const Vec3& center, const Vec3& halfExtents) const;
};

}  // namespace fy
