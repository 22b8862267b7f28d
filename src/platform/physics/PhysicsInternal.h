#pragma once
// Bullet stays inside src/platform/physics: only this module's .cpp files include this header.
#include <BulletCollision/CollisionDispatch/btSphereBoxCollisionAlgorithm.h>
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"

namespace fy {

class GameObject;
class Rigidbody;
class Transform;
class World;

namespace physics_detail {

inline btVector3 ToBt(const Vec3& v) { return {v.x, v.y, v.z}; }
inline Vec3 ToFy(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
inline Quat ToFy(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }
inline btTransform ToBt(const Vec3& p, const Quat& q) { return btTransform(ToBt(q), ToBt(p)); }

/// How a simulation object moves. A collider without a rigid body starts Static and becomes
/// Moved the first time a script moves it (from then on it pairs with static triggers).
enum class Motion : uint8_t { Static, Moved, Kinematic, Dynamic };

struct BodyRecord;
struct Impl;

/// One enabled collider: its settings as last applied and its Bullet shape (world scale baked in).
struct ColliderRecord {
  Collider* collider = nullptr;
  uint64_t id = 0;  // new on every enable: contact bookkeeping is keyed by it
  BodyRecord* host = nullptr;
  std::unique_ptr<btCollisionShape> shape;
  ColliderShape shapeDesc;
  /// The component's class, for reading its shape fields without a virtual call.
  enum class Type : uint8_t { Box, Sphere, Capsule, Mesh, Other } type = Type::Other;
  Vec3 scale{1, 1, 1};
  bool trigger = false;
  int layer = 0;     // as set by content
  int layerBit = 0;  // the one used (0 when `layer` is out of range)
  uint32_t mask = kAllLayers;
  float friction = 0.5f;
  float bounciness = 0;
  uint32_t index = 0;  // slot in Impl::colliders
};

/// Rigid body settings as last applied.
struct RigidSettings {
  float mass = 1;
  bool kinematic = false;
  bool gravity = true;
  float drag = 0;
  float angularDrag = 0;
  bool freezeRotation = false;
  bool operator==(const RigidSettings&) const = default;
};

/// One Bullet collision object: a rigid body with the solid colliders of its object, or one
/// stand-alone collider (static, script-moved, a trigger, or following a body as a child).
struct BodyRecord {
  Impl* impl = nullptr;
  uint64_t id = 0;
  Rigidbody* rigidbody = nullptr;
  GameObject* owner = nullptr;
  Transform* transform = nullptr;
  std::unique_ptr<btCollisionObject> object;   // a btRigidBody when `rigidbody` is set
  std::unique_ptr<btCollisionShape> ownShape;  // compound or placeholder, when used
  std::vector<ColliderRecord*> colliders;      // compound child i is colliders[i]
  Motion motion = Motion::Static;
  uint64_t attachedBodyId = 0;  // the rigid body this stand-alone collider rides with
  bool compound = false;
  bool trigger = false;
  bool solidless = false;  // a rigid body with no solid collider: simulated, never paired
  int layerBit = 0;
  uint32_t mask = kAllLayers;
  bool inWorld = false;
  bool asleepWritten = false;
  bool moveApplied = false;
  bool sleepAfterStep = false;
  uint32_t poseVersion = 0;  // of the transform, when its pose was last read
  Vec3 lastPos{0, 0, 0};     // transform pose the simulation last agreed with
  Quat lastRot{1, 0, 0, 0};
  std::optional<Vec3> movePos;
  std::optional<Quat> moveRot;
  Vec3 velocityBefore{0, 0, 0};
  RigidSettings settings;
  uint32_t index = 0;  // slot in Impl::bodies

  btRigidBody* rigid() const { return rigidbody ? static_cast<btRigidBody*>(object.get()) : nullptr; }
  bool moves() const { return motion != Motion::Static || attachedBodyId != 0; }
};

inline BodyRecord* RecordOf(const btCollisionObject* o) { return static_cast<BodyRecord*>(o->getUserPointer()); }

/// Chooses the narrowphase of a pair. Bullet's default sends sphere-box pairs through the
/// general convex test and penetration solver (tens of thousands of instructions a pair); a
/// trigger only needs to know whether the shapes overlap, which Bullet's sphere-box,
/// sphere-sphere and box-box tests tell exactly for a fraction of that. Solid pairs keep the
/// default choice, so the simulation of bodies stays as it was.
class TriggerAwareConfiguration final : public btDefaultCollisionConfiguration {
 public:
  TriggerAwareConfiguration();
  ~TriggerAwareConfiguration() override;
  btCollisionAlgorithmCreateFunc* getCollisionAlgorithmCreateFunc(int proxyType0, int proxyType1) override;
  /// Off: trigger pairs made from now on take the general convex test too (for comparisons).
  bool exactTriggerTests = true;

 private:
  /// Picks between the exact test for triggers and the default for solid pairs.
  struct PairFunc final : btCollisionAlgorithmCreateFunc {
    PairFunc(const TriggerAwareConfiguration& c, btCollisionAlgorithmCreateFunc* exactFn,
             btCollisionAlgorithmCreateFunc* solidFn)
        : config(c), exact(exactFn), solid(solidFn) {}
    btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& info,
                                                   const btCollisionObjectWrapper* body0,
                                                   const btCollisionObjectWrapper* body1) override;
    const TriggerAwareConfiguration& config;
    btCollisionAlgorithmCreateFunc* exact;
    btCollisionAlgorithmCreateFunc* solid;
  };
  // Bullet builds its sphere-box functions only in a configuration of its own: ours are here.
  btSphereBoxCollisionAlgorithm::CreateFunc sphereBoxExact_, boxSphereExact_;
  std::unique_ptr<PairFunc> sphereSphere_, sphereBox_, boxSphere_, boxBox_;
};

/// Broadphase pair filter: the pairing rules of PhysicsWorld (layers, trigger and solid rules).
struct PairFilter final : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

/// A pair of colliders in contact, keyed by collider ids (a < b).
struct PairEntry {
  uint64_t a = 0, b = 0;
  ColliderRecord* ra = nullptr;
  ColliderRecord* rb = nullptr;
  float distance = 0;
  Vec3 point{0, 0, 0};
  Vec3 normal{0, 1, 0};  // toward a's collider
  bool operator<(const PairEntry& o) const { return a != o.a ? a < o.a : b < o.b; }
  bool SameKey(const PairEntry& o) const { return a == o.a && b == o.b; }
};

/// A callback to make once the step is over.
struct PendingEvent {
  enum class Kind : uint8_t { TriggerExit, TriggerEnter, CollisionEnter } kind;
  Ref<Collider> a, b;
  uint64_t ida = 0, idb = 0;
  Vec3 point{0, 0, 0};
  Vec3 normal{0, 1, 0};  // toward a
  Vec3 velA{0, 0, 0}, velB{0, 0, 0};
};

struct Impl {
  explicit Impl(World& w);
  ~Impl();

  // Registration (component OnEnable / OnDisable).
  void AddCollider(Collider& c);
  void RemoveCollider(Collider& c);
  void AddRigidbody(Rigidbody& r);
  void RemoveRigidbody(Rigidbody& r);

  // Settings and transforms into the simulation.
  void SyncAll();
  /// Before a ray: poses that changed, and the settings a ray sees.
  void SyncForQuery();
  /// One rigid body: its colliders' and its own settings, then its pose.
  void RefreshBody(BodyRecord& b);
  /// Applies changed rigid body settings and the pose; colliders whose settings changed are
  /// queued in changedScratch instead (returns false then, leaving the body as it was). Without
  /// `compareSettings` settings are taken as applied, and only a new scale counts as a change.
  bool CheckBody(BodyRecord& b, bool compareSettings);
  /// Some collider or rigid body setting may differ from what was applied when the epoch stood
  /// at `seen`.
  bool SettingsChangedSince(uint32_t seen) const;
  bool ColliderChanged(const ColliderRecord& r, const Vec3& scale) const;
  /// What a ray sees of the settings (shape, trigger flag, layer) differs from the applied ones.
  static bool RayVisibleChanged(const ColliderRecord& r);
  void Capture(ColliderRecord& r);
  void ReRegister(ColliderRecord& r);
  void Attach(ColliderRecord& r);
  void Detach(ColliderRecord& r);
  BodyRecord& NewBody(GameObject& owner, bool rigid);
  void DestroyBody(BodyRecord& b);
  void RemoveFromWorld(BodyRecord& b);
  void Rebuild(BodyRecord& b);
  void RelinkFollowers(GameObject& root);
  uint64_t AttachedBodyId(GameObject& go) const;
  void SyncPose(BodyRecord& b);
  /// Teleports a body (no velocity from the jump).
  void Place(BodyRecord& b, const btTransform& t);
  /// Puts the transform where the body is and remembers it as agreed.
  void WriteTransform(BodyRecord& b, const Vec3& p, const Quat& q);

  // The step.
  void Step(double dt);
  void ApplyMoves();
  void ForgetTriggerPoints();
  void WriteBack();
  void CollectContacts();
  void DiffContacts();
  void DeliverEvents();
  void PurgePairs(uint64_t colliderId);
  /// True while `c` is alive and still in the world under the registration `id`.
  static bool Registered(const Ref<Collider>& c, uint64_t id);
  ColliderRecord* Part(const BodyRecord& b, int index) const;
  Vec3 VelocityOf(const ColliderRecord& r) const;

  // Queries.
  std::optional<RaycastHit> Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, bool hitTriggers,
                                    uint32_t layerMask);
  std::vector<RaycastHit> RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance, bool hitTriggers,
                                     uint32_t layerMask);
  RaycastHit MakeHit(const btCollisionObject* obj, int part, const Vec3& origin, const Vec3& dir, float distance,
                     const btVector3& normal) const;

  double Now() const { return clock ? clock() : 0.0; }

  World& world;
  std::unique_ptr<TriggerAwareConfiguration> config;
  std::unique_ptr<btCollisionDispatcher> dispatcher;
  std::unique_ptr<btDbvtBroadphase> broadphase;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
  std::unique_ptr<btDiscreteDynamicsWorld> dynamics;
  PairFilter filter;

  std::vector<std::unique_ptr<BodyRecord>> bodies;
  std::vector<std::unique_ptr<ColliderRecord>> colliders;
  uint64_t nextId = 1;

  // Contact bookkeeping, sorted by key; reused every step.
  std::vector<PairEntry> triggerNow, triggerPrev, touchNow, touchPrev, touchNext;
  std::vector<PendingEvent> events;
  std::vector<ColliderRecord*> changedScratch;
  // settingsEpoch when the step, and a ray, last brought every collider and body up to its settings.
  uint32_t stepEpoch = 0, rayEpoch = 0;
  int untrackedColliders = 0;  // of a class the sync cannot read without its shape()

  PhysicsWorld::StepProfile profile;
  double (*clock)() = nullptr;
};

}  // namespace physics_detail
}  // namespace fy
