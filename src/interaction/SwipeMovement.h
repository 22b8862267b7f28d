#pragma once
#include <vector>

#include "interaction/ClickDetection.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace fy {

class Transform;

/// The camera rig's one-finger pan over the factory grounds, inside fixed ground bounds,
/// and its flights to the viewing point of a building or crusher when a panel opens.
class SwipeMovement : public Behaviour<SwipeMovement> {
 public:
  /// Ground bounds of the rig's target, world units.
  static constexpr float kMinX = -75, kMaxX = 75, kMinZ = -60, kMaxZ = 75;
  /// Seconds of a flight to a viewing point.
  static constexpr float kFlightSeconds = 1;

  /// Pointer position when the current drag began (screen pixels, z unused).
  Vec3 initialMousePosition{0, 0, 0};
  /// Rig position when the current drag began (world).
  Vec3 initialCameraPosition{0, 0, 0};
  /// Where the rig is smoothed to (world); the rig's position at the first activation.
  Vec3 targetCameraPosition{0, 0, 0};
  /// World units per pixel of vertical drag.
  float zMoveSpeed = 0.05f;
  /// World units per pixel of horizontal drag.
  float xMoveSpeed = 0.05f;
  /// Smoothing time toward the target, seconds.
  float smoothTime = 0.1f;
  /// A drag is in progress.
  bool isDragging = false;
  /// False while an upgrade panel is open: blocks swiping and building taps.
  bool canMove = true;
  /// Smoothing state carried from frame to frame (world units per second).
  Vec3 velocity{0, 0, 0};
  /// Viewing points: [0] crusher, [1] factory, [2] power house, [3] ship, [4] plane builder.
  std::vector<Ref<Transform>> positions;
  /// Viewing points of crushers 0 to 5.
  std::vector<Ref<Transform>> crusherCampositions;

  /// Takes the rig's position as the first target.
  void Start() override;
  /// Pans with one finger and smooths the rig toward its target (only while canMove).
  void Update() override;

  /// Flies the rig to the viewing point of a building kind (Truck and CrusherUnlock have
  /// none and do nothing).
  void MoveCameraToPosition(ClickDetection::ObjectType objectType);
  /// Flies the rig to the viewing point of crusher `id` (0 to 5; other ids do nothing).
  void MoveCameraToCrusherPosition(int id);

  /// Index into `positions` for a building kind, or -1 when it has no viewing point.
  static int ViewingPointIndex(ClickDetection::ObjectType objectType);

 private:
  void FlyTo(const Ref<Transform>& point, const char* what, int index);
};

}  // namespace fy
