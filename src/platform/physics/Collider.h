#pragma once
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/physics/PhysicsSetting.h"

namespace fy {

class Rigidbody;
namespace physics_detail {
struct ColliderRecord;
struct Impl;
}  // namespace physics_detail

/// Every layer bit: meet every layer (collision masks, ray cast layer masks).
inline constexpr uint32_t kAllLayers = 0xFFFFFFFFu;

/// The primitive a collider stands for, in its object's local space before the object's scale.
struct ColliderShape {
  enum class Kind : uint8_t { Box, Sphere, Capsule };
  Kind kind = Kind::Box;
  Vec3 center{0, 0, 0};
  /// Box: full edge lengths.
  Vec3 size{1, 1, 1};
  /// Sphere and capsule radius.
  float radius = 0.5f;
  /// Capsule length end to end, caps included, along `axis` (0 = X, 1 = Y, 2 = Z).
  float height = 2;
  int axis = 1;
  bool operator==(const ColliderShape&) const = default;
};

/// Base of the collision shapes. While enabled on an active object the collider is in the
/// physics world: solid colliders push rigid bodies and report OnCollisionEnter, triggers push
/// nothing and report OnTriggerEnter/OnTriggerExit. The collider follows its object's
/// transform (script, tween, animation, path follower); settings changed at run time take
/// effect at the next fixed step or ray cast. Disabling it (or its object) drops its contacts
/// without any exit call; enabling it again reports what it overlaps as entering anew.
class Collider : public Component {
 public:
  /// Settings at their defaults: a solid collider on layer 0 that meets every layer.
  Collider() = default;
  /// Copies the settings; the copy joins the physics world on its own OnEnable.
  Collider(const Collider& other) = default;
  /// Asserts that the collider has left the physics world (World::Destroy disables it first).
  ~Collider() override;

  /// Trigger (reports overlaps, pushes nothing) or solid.
  PhysicsSetting<bool> isTrigger = false;
  /// Offset of the shape from the object's origin, in local units.
  PhysicsSetting<Vec3> center = Vec3(0, 0, 0);
  /// This collider's layer, 0..31.
  PhysicsSetting<int> layer = 0;
  /// Layers it meets, one bit per layer; a pair meets only when each mask holds the other's layer.
  PhysicsSetting<uint32_t> collisionMask = kAllLayers;
  /// Surface friction (multiplied with the other side's) and bounciness (0..1).
  PhysicsSetting<float> friction = 0.5f;
  PhysicsSetting<float> bounciness = 0.0f;

  /// The shape this collider stands for (local space, before scale).
  virtual ColliderShape shape() const = 0;
  /// The rigid body on this object or its nearest ancestor that has one, or null.
  Rigidbody* attachedRigidbody() const;
  /// The shape's centre in world space.
  Vec3 worldCenter() const;
  /// True while the collider is in the physics world (enabled, on an active object).
  bool inPhysicsWorld() const { return record_.value != nullptr; }

  /// Joins the physics world (anything it overlaps is reported as entering at the next step).
  void OnEnable() final;
  /// Leaves the physics world silently: no exit for the triggers it was in.
  void OnDisable() final;

 private:
  friend struct physics_detail::Impl;
  NoCopy<physics_detail::ColliderRecord*> record_;
};

}  // namespace fy
