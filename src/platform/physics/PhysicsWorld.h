#pragma once
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/EngineModule.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/physics/Collider.h"

namespace fy {

class GameObject;
class Rigidbody;
class Transform;
class World;

namespace physics_detail {
struct Impl;
}

/// One hit of a ray cast. The handles read empty once their targets are destroyed.
struct RaycastHit {
  Ref<Collider> collider;
  Ref<GameObject> gameObject;
  Ref<Transform> transform;
  /// The collider's rigid body (its own object's or an ancestor's), or empty.
  Ref<Rigidbody> rigidbody;
  /// World-space hit point and unit surface normal there.
  Vec3 point{0, 0, 0};
  Vec3 normal{0, 0, 0};
  /// Metres along the ray from its origin.
  float distance = 0;
};

/// The physics of one world, over Bullet: a World module (world.module<PhysicsWorld>()), made
/// by the first collider or rigid body that is enabled.
///
/// Each fixed step, after every FixedUpdate: colliders moved since the last step follow their
/// transforms, kinematic bodies take their MovePosition/MoveRotation, the simulation advances
/// by exactly one step, dynamic bodies write their pose to their transforms, and then trigger
/// exits, trigger enters and collision enters are delivered to every component of both objects
/// (enabled or not, as long as the object stays active and both colliders stay in the world).
/// A trigger pair needs one side that can move (a rigid body, or a collider that scripts have
/// moved); a solid pair needs a dynamic body. Triggers never pair with colliders of the same
/// rigid body. Callbacks may freely enable, disable, create and destroy objects.
///
/// What the pointer presses is picked by PointerPicking (platform/camera) through Raycast.
class PhysicsWorld final : public EngineModule {
 public:
  /// Made by World::module; an empty world with gravity (0, -9.81, 0).
  explicit PhysicsWorld(World& world);
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  /// An unbounded ray length.
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();
  /// How far an unbounded ray reaches (metres); far beyond any scene of this game.
  static constexpr float kUnboundedRayLength = 100000.0f;

  /// Closest collider along the ray within `maxDistance` metres (triggers only if
  /// `hitTriggers`; colliders on layers outside `layerMask` are skipped). Colliders that contain
  /// the origin are not hit. Sees every transform change made up to the call.
  std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance = kInfinity, bool hitTriggers = true,
                                    uint32_t layerMask = kAllLayers);
  /// Same, from `origin` along `direction` (any length but zero).
  std::optional<RaycastHit> Raycast(const Vec3& origin, const Vec3& direction, float maxDistance = kInfinity,
                                    bool hitTriggers = true, uint32_t layerMask = kAllLayers);
  /// Every collider along the ray, nearest first.
  std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = kInfinity, bool hitTriggers = true,
                                     uint32_t layerMask = kAllLayers);

  /// World gravity (m/s²), (0, -9.81, 0) by default.
  Vec3 gravity() const;
  void SetGravity(const Vec3& g);

  /// Brings every collider up to its transform and settings (done before each step; a ray
  /// cast brings up the transforms that changed and the settings a ray sees: shape, trigger
  /// flag, layer). Call it only to force the work at a time of your choice.
  void SyncTransforms();

  /// Trigger pairs of spheres and boxes use Bullet's exact sphere and box tests (the default);
  /// off, they take the general convex test like other shapes. Applies to pairs that start
  /// overlapping after the call; for comparing the two.
  void SetExactTriggerTests(bool on);

  /// Colliders and bodies in the world now (rigid bodies and stand-alone colliders).
  size_t colliderCount() const;
  size_t bodyCount() const;

  /// Where the last fixed step spent its time, measured with the clock given to
  /// SetProfileClock (all zero without one), and how many pairs it tracked.
  struct StepProfile {
    double syncSeconds = 0;       // settings and transforms into the simulation
    double simulateSeconds = 0;   // the simulation step itself
    double writeBackSeconds = 0;  // dynamic poses back into transforms
    double eventSeconds = 0;      // trigger and contact bookkeeping and delivery
    int triggerPairs = 0;
    int touchingPairs = 0;
    /// Seconds in the simulation step itself over every step since SetProfileClock.
    double simulateTotalSeconds = 0;
  };
  const StepProfile& lastStepProfile() const;
  /// Seconds from any monotonic clock (benchmarks pass one); null switches profiling off.
  void SetProfileClock(double (*clock)());

  /// One simulation step of `dt` seconds and its callbacks (the World calls it).
  void FixedStep(double dt) override;
  /// Late in each phase: motion modules of a step come first.
  int order() const override { return 100; }

  /// Module-internal state, for the physics components.
  physics_detail::Impl& impl() { return *impl_; }

 private:
  std::unique_ptr<physics_detail::Impl> impl_;
};

}  // namespace fy
