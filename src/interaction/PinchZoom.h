#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace fy {

class Camera;

/// Two-finger zoom of the camera on the same object: field of view in perspective mode
/// (minFieldOfView to maxFieldOfView), orthographic size otherwise (never below 0.1). The mouse wheel
/// zooms toward the pointer and ZoomIn/ZoomOut toward the view's centre, within the same
/// limits; Home restores the first field of view. Switched off while an upgrade panel is open.
class PinchZoom : public Behaviour<PinchZoom> {
 public:
  /// Widest limits content may give the field of view, degrees.
  static constexpr float kLowestFieldOfView = 10, kHighestFieldOfView = 120;
  /// Smallest orthographic size, world units.
  static constexpr float kMinOrthographicSize = 0.1f;

  /// Field-of-view limits of the zoom, degrees (within the lowest and highest above).
  float minFieldOfView = 40, maxFieldOfView = 100;
  /// Degrees of field of view per pixel of pinch.
  float perspectiveZoomSpeed = 0.5f;
  /// Orthographic size per pixel of pinch.
  float orthoZoomSpeed = 0.5f;
  /// Pinch pixels one wheel notch stands for.
  float pixelsPerWheelNotch = 10;
  /// Pinch pixels a held ZoomIn/ZoomOut key stands for each second (real time).
  float keyPixelsPerSecond = 80;
  /// The field of view and orthographic size Home goes back to: the camera's at Awake.
  float homeFieldOfView = 60, homeOrthographicSize = 5;

  /// Remembers the camera's first zoom for Home.
  void Awake() override;
  /// Zooms by the change of the two fingers' spread this frame, the wheel or the keys.
  void Update() override;

  /// Zooms by `change` pinch pixels (positive zooms out), keeping the ground point under
  /// `screen` where it is when the rig can be moved.
  void ZoomAt(float change, Vec2 screen);

 private:
  Camera* camera();
  void Apply(Camera& camera, float change) const;
};

}  // namespace fy
