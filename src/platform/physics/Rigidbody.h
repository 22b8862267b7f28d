#pragma once
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/physics/PhysicsSetting.h"

namespace fy {

namespace physics_detail {
struct BodyRecord;
struct Impl;
}  // namespace physics_detail

/// How AddForce and AddRelativeForce apply their vector.
enum class ForceMode : uint8_t {
  Force,          // newtons, over the next fixed step
  Acceleration,   // m/s², over the next fixed step, whatever the mass
  Impulse,        // newton-seconds, at once
  VelocityChange  // m/s, at once, whatever the mass
};

/// Makes its object a moving body. Dynamic bodies are moved by the physics step and write
/// their pose back to the transform; kinematic bodies move only where scripts put them, and
/// MovePosition/MoveRotation give them the velocity of that move for the next step, so that
/// what rests on them is carried along. The shape is made of the solid colliders on the same
/// object; colliders on child objects follow along without colliding with this body.
/// Settings changed at run time take effect at the next step or call on this body.
class Rigidbody final : public Behaviour<Rigidbody> {
 public:
  /// A dynamic 1 kg body under gravity.
  Rigidbody() = default;
  /// Copies the settings; the copy joins the physics world on its own OnEnable.
  Rigidbody(const Rigidbody& other) = default;
  /// Asserts that the body has left the physics world (World::Destroy disables it first).
  ~Rigidbody() override;

  /// Kilograms; used by dynamic bodies (values <= 0 are treated as 1 with an error line).
  PhysicsSetting<float> mass = 1.0f;
  PhysicsSetting<bool> isKinematic = false;
  PhysicsSetting<bool> useGravity = true;
  /// Linear and angular damping, fraction of velocity lost per second (0..1).
  PhysicsSetting<float> drag = 0.0f;
  PhysicsSetting<float> angularDrag = 0.05f;
  /// Keeps a dynamic body from turning.
  PhysicsSetting<bool> freezeRotation = false;

  /// World-space linear velocity (m/s); for a kinematic body, the one of its last move.
  Vec3 velocity() const;
  /// Sets the velocity of a dynamic body (no effect on kinematic ones).
  void SetVelocity(const Vec3& v);
  /// World-space angular velocity (radians per second about each axis).
  Vec3 angularVelocity() const;

  /// The body's world position and rotation.
  Vec3 position() const;
  Quat rotation() const;
  /// Teleports the body (and its transform) at once; a kinematic body gets no velocity from it.
  void SetPosition(const Vec3& p);
  void SetRotation(const Quat& q);
  /// Moves the body to `p` (rotates to `q`) during the next fixed step. A kinematic body gets
  /// the velocity of that move; a dynamic one is placed there before the step.
  void MovePosition(const Vec3& p);
  void MoveRotation(const Quat& q);

  /// Pushes a dynamic body with a world-space vector.
  void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
  /// Pushes a dynamic body with a vector in the body's own axes.
  void AddRelativeForce(const Vec3& localForce, ForceMode mode = ForceMode::Force);

  /// True when the physics world has put the body to sleep (it moves again when touched).
  bool IsSleeping() const;
  /// True while the body is in the physics world (enabled, on an active object).
  bool inPhysicsWorld() const { return record_.value != nullptr; }

  /// Joins the physics world with the solid colliders of its object.
  void OnEnable() override;
  /// Leaves the physics world; the object's colliders stay in it as plain colliders.
  void OnDisable() override;

 private:
  friend struct physics_detail::Impl;
  NoCopy<physics_detail::BodyRecord*> record_;
};

}  // namespace fy
