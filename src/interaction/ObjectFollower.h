#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace fy {

class Transform;

/// Steers the camera rig toward a target during the tutorial, before free movement is
/// allowed. Nothing moves until 0.5 s after the first activation; the tutorial switches the
/// component off at its end.
class ObjectFollower : public Behaviour<ObjectFollower> {
 public:
  /// Set 0.5 s (game time) after the first activation; nothing moves before.
  bool startFollowing = false;
  /// What to follow; replaced by the tutorial and the pyramid stack. Empty: the rig holds still.
  Ref<Transform> target;
  /// World offset added to the target's position in rotating mode.
  Vec3 positionOffset{0, 0, 0};
  /// Approach rate per second (fraction of the remaining distance per second, capped at 1).
  float movementSpeed = 7;
  /// Turn rate per second in rotating mode.
  float rotationSpeed = 3;
  /// Rotating mode: aim at target + offset and turn with the target; false aims exactly at it.
  bool startRotation = false;
  /// The live follower of the scene; empty before its Awake and once it is destroyed.
  static inline Ref<ObjectFollower> instance;
  /// Rotating mode only: aim x and y at world 0 and follow the target's z alone.
  bool followZOnly = false;

  /// Registers `instance`.
  void Awake() override;
  /// Schedules the 0.5 s start on the first activation.
  void Start() override;
  /// One step toward the aim (and the target's rotation in rotating mode).
  void Update() override;
  /// Leaves the registry.
  void OnDestroy() override;

  /// Point the rig follows this frame, from the target and the mode (the rig's own position
  /// when there is no target).
  Vec3 AimPoint() const;

 private:
  void BeginFollowing();
};

}  // namespace fy
