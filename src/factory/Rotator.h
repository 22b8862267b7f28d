#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace fy {

class GameObject;

/// Turns its object: steadily, back and forth between limits, or toward a tagged target.
class Rotator : public Behaviour<Rotator> {
 public:
  /// The behaviour.
  enum class RotateType : int32_t {
    simpleRotation = 0,
    halfRotation = 1,
    rotateTowardsTarget = 2,
    rotateTowardsClosest = 3,
  };

  RotateType rotateType = RotateType::simpleRotation;
  /// simpleRotation: degrees per second about the local axes (in fixed steps).
  Vec3 speed{0, 0, 0};
  /// The object itself (set in Start).
  Ref<GameObject> objectToRotate;
  /// The look-at target: the first object tagged targetTag (set in Start).
  Ref<GameObject> target;
  std::string targetTag = "Player";
  /// Every object tagged targetTag (set in Start).
  std::vector<Ref<GameObject>> allTargets;
  /// halfRotation: turn per frame in degrees (not scaled by time).
  float xRot = 0, yRot = 0, zRot = 45;
  /// halfRotation: turning limits of the accumulated angle.
  float leftMax = -90;
  float rightMax = 90;
  /// halfRotation: accumulated turn.
  float currentAngle = 0;
  bool moveLeft = false;
  bool moveRight = true;

  void Start() override;
  /// halfRotation, rotateTowardsTarget and rotateTowardsClosest.
  void Update() override;
  /// simpleRotation.
  void FixedUpdate() override;

 private:
  void LookAtTarget();
};

}  // namespace fy
