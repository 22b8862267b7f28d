#pragma once
#include "core/Singleton.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace fy {

class Transform;

/// Moves its target over the ground while the pointer is held after a press on a grabbable
/// object, smoothing the motion and keeping the target inside fixed x and z bounds. The aim
/// moves against the pointer's motion. One per scene, reached through DragObject::Instance().
class DragObject : public Singleton<DragObject> {
 public:
  /// Approach rate per second toward the pointer's aim (blend factor, capped at 1 a frame).
  float moveSpeed = 10;
  /// The object that is moved; empty: drags move nothing.
  Ref<Transform> targetObject;
  /// Bounds of the target's world x.
  float maxPosX = 10, minPosX = -10;
  /// Bounds of the target's world z (the ground plane's second axis).
  float maxPosY = 10, minPosY = -10;
  /// Target position minus the pointer's world point at the press (world units).
  Vec3 offset{0, 0, 0};
  /// The target's depth in front of the main camera at the press (world units).
  float zCoordinate = 0;
  /// The pointer is held.
  bool inputDown = false;

  /// Moves the target toward the pointer's aim while held; a second finger ends the drag.
  void Update() override;

  /// Starts a drag: remembers the target's depth and its offset from the pointer's point.
  void InputDown();
  /// Ends a drag.
  void InputUp();
  /// Does nothing; the motion happens in Update.
  void InputDrag();

  /// The pointer's screen position negated, at depth `zCoordinate`, as a world point of the
  /// main camera; the pointer's own position when there is no main camera.
  Vec3 PointerWorldPoint() const;
};

}  // namespace fy
