#pragma once
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace fy {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

/// What OnCollisionEnter receives: the other side of a contact that began in the last fixed
/// step. Valid during the call; the handles read empty once their targets are destroyed.
struct Collision {
  /// The other collider, its object, its transform and its rigid body (empty when it has none).
  Ref<Collider> collider;
  Ref<GameObject> gameObject;
  Ref<Transform> transform;
  Ref<Rigidbody> rigidbody;
  /// The deepest contact point in world space (metres).
  Vec3 point{0, 0, 0};
  /// Unit contact normal pointing from the other collider toward this one.
  Vec3 normal{0, 1, 0};
  /// The other object's velocity minus this one's, just before the step (m/s).
  Vec3 relativeVelocity{0, 0, 0};
};

}  // namespace fy
