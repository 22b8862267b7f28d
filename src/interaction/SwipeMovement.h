#pragma once
#include <vector>

#include "interaction/ClickDetection.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace fy {

class Camera;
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
  /// When set (the window sets it), a drag keeps the ground point under the pointer there,
  /// whatever the screen's size, instead of moving by xMoveSpeed/zMoveSpeed per pixel.
  bool dragFollowsGround = false;
  /// On a landscape screen, screen pixels at the right that an open panel covers: a building
  /// whose panel opens is flown to the middle of the rest. 0, and any portrait screen, put
  /// it in the middle of the screen (a narrow one lifts it: see narrowPanelLift).
  float landscapePanelWidth = 0;
  /// On a portrait screen narrower than narrowPanelsBelow the panels stand taller: the building
  /// of a panel is shown narrowPanelLift pixels higher than at the screen's middle (0: never).
  float narrowPanelsBelow = 0;
  float narrowPanelLift = 0;
  /// Arrow-key pan speed as a share of the rig's height per second (world units).
  float keyPanRate = 1.2f;
  /// Where Home flies back to: the rig's position when it was built.
  Vec3 homePosition{0, 0, 0};

  /// Takes the rig's position as home.
  void Awake() override;
  /// Takes the rig's position as the first target.
  void Start() override;
  /// Pans with one finger or the arrow keys, flies home on Home, and smooths the rig toward
  /// its target (only while canMove; a drag never outlives a frame that may not move).
  void Update() override;

  /// Flies the rig to the viewing point of a building kind (Truck and CrusherUnlock have
  /// none and do nothing).
  void MoveCameraToPosition(ClickDetection::ObjectType objectType);
  /// Flies the rig to the viewing point of crusher `id` (0 to 5; other ids do nothing).
  void MoveCameraToCrusherPosition(int id);

  /// Index into `positions` for a building kind, or -1 when it has no viewing point.
  static int ViewingPointIndex(ClickDetection::ObjectType objectType);

  /// Flies to `positions[index]` when the player may move the camera (enabled and canMove);
  /// false when not (or no such point).
  bool JumpToViewingPoint(int index);
  /// Flies back to homePosition when the player may move the camera.
  bool JumpHome();
  /// True while the player may move the camera: enabled, active and canMove.
  bool playerMayMove() const;
  /// Where a ray from `camera` through a screen point meets the ground (y = 0); false when
  /// the point looks at or above the horizon.
  static bool GroundUnder(const Camera& camera, Vec2 screen, Vec3& out);
  /// Shifts the rig and its target by a world offset on the ground (zoom toward a point).
  void ShiftBy(Vec3 offset);

 private:
  void Drag(Transform& rig, Vec2 pointer);
  void KeyPan(Transform& rig);
  static Vec3 Clamped(Vec3 p);

  bool dragHasGround_ = false;
  Vec3 dragGround_{0, 0, 0};  // ground point under the pointer when the drag began
  void FlyTo(const Ref<Transform>& point, const char* what, int index, bool forPanel = false);
  /// The rig's ground shift that puts the view's centre point at the panel focus.
  Vec3 PanelFocusShift() const;
};

}  // namespace fy
