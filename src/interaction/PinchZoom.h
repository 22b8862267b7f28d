#pragma once
#include "platform/core/Component.h"

namespace fy {

/// Two-finger zoom of the camera on the same object: field of view in perspective mode
/// (40 to 100 degrees), orthographic size otherwise (never below 0.1). Switched off while
/// an upgrade panel is open.
class PinchZoom : public Behaviour<PinchZoom> {
 public:
  /// Field-of-view limits, degrees.
  static constexpr float kMinFieldOfView = 40, kMaxFieldOfView = 100;
  /// Smallest orthographic size, world units.
  static constexpr float kMinOrthographicSize = 0.1f;

  /// Degrees of field of view per pixel of pinch.
  float perspectiveZoomSpeed = 0.5f;
  /// Orthographic size per pixel of pinch.
  float orthoZoomSpeed = 0.5f;

  /// Zooms by the change of the two fingers' spread this frame.
  void Update() override;
};

}  // namespace fy
