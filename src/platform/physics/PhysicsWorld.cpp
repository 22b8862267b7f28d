#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Assert.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace fy {
namespace physics_detail {

namespace {

// A solid pair starts touching at this separation (metres) and stays touching while Bullet
// keeps any contact point for it (up to its breaking threshold, 2 cm): resting bodies jitter
// around zero separation and must not report a new collision every few steps.
constexpr float kTouchDistance = 0.005f;

// Bullet's default box margin is 4 cm; small boxes need a smaller one or their corners round off.
constexpr float kMaxMargin = 0.04f;

std::unique_ptr<btCollisionShape> MakeShape(const ColliderShape& s, const Vec3& scale) {
  constexpr float kMin = 1e-4f;
  switch (s.kind) {
    case ColliderShape::Kind::Box: {
      const Vec3 half = glm::max(glm::abs(s.size) * scale * 0.5f, Vec3(kMin));
      auto box = std::make_unique<btBoxShape>(ToBt(half));
      box->setMargin(std::min(kMaxMargin, 0.2f * std::min({half.x, half.y, half.z})));
      return box;
    }
    case ColliderShape::Kind::Sphere: {
      const float r = std::max(kMin, std::abs(s.radius) * std::max({scale.x, scale.y, scale.z}));
      return std::make_unique<btSphereShape>(r);
    }
    case ColliderShape::Kind::Capsule: {
      const int axis = std::clamp(s.axis, 0, 2);
      const float along = scale[axis];
      const float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
      const float r = std::max(kMin, std::abs(s.radius) * across);
      const float cylinder = std::max(0.0f, std::abs(s.height) * along - 2 * r);
      if (axis == 0) return std::make_unique<btCapsuleShapeX>(r, cylinder);
      if (axis == 2) return std::make_unique<btCapsuleShapeZ>(r, cylinder);
      return std::make_unique<btCapsuleShape>(r, cylinder);
    }
  }
  return std::make_unique<btSphereShape>(kMin);
}

ColliderRecord::Type TypeOf(const Collider& c) {
  using Type = ColliderRecord::Type;
  if (dynamic_cast<const BoxCollider*>(&c)) return Type::Box;
  if (dynamic_cast<const SphereCollider*>(&c)) return Type::Sphere;
  if (dynamic_cast<const CapsuleCollider*>(&c)) return Type::Capsule;
  if (dynamic_cast<const MeshCollider*>(&c)) return Type::Mesh;
  return Type::Other;
}

// Roots (most physics objects) read their local values inline: this runs for every body before
// every step and every ray.
Vec3 ScaleOf(const Transform& t) { return glm::abs(t.parent() ? t.lossyScale() : t.localScale()); }
Vec3 PositionOf(const Transform& t) { return t.parent() ? t.position() : t.localPosition(); }
Quat RotationOf(const Transform& t) { return t.parent() ? t.rotation() : t.localRotation(); }

}  // namespace

TriggerAwareConfiguration::TriggerAwareConfiguration()
    : sphereSphere_(std::make_unique<PairFunc>(*this, m_sphereSphereCF, m_sphereSphereCF)),
      sphereBox_(std::make_unique<PairFunc>(*this, &sphereBoxExact_, m_convexConvexCreateFunc)),
      boxSphere_(std::make_unique<PairFunc>(*this, &boxSphereExact_, m_convexConvexCreateFunc)),
      boxBox_(std::make_unique<PairFunc>(*this, m_boxBoxCF, m_boxBoxCF)) {
  boxSphereExact_.m_swapped = true;
}

TriggerAwareConfiguration::~TriggerAwareConfiguration() = default;

btCollisionAlgorithmCreateFunc* TriggerAwareConfiguration::getCollisionAlgorithmCreateFunc(int proxyType0,
                                                                                           int proxyType1) {
  const bool sphere0 = proxyType0 == SPHERE_SHAPE_PROXYTYPE, box0 = proxyType0 == BOX_SHAPE_PROXYTYPE;
  const bool sphere1 = proxyType1 == SPHERE_SHAPE_PROXYTYPE, box1 = proxyType1 == BOX_SHAPE_PROXYTYPE;
  if (sphere0 && sphere1) return sphereSphere_.get();
  if (sphere0 && box1) return sphereBox_.get();
  if (box0 && sphere1) return boxSphere_.get();
  if (box0 && box1) return boxBox_.get();
  return btDefaultCollisionConfiguration::getCollisionAlgorithmCreateFunc(proxyType0, proxyType1);
}

btCollisionAlgorithm* TriggerAwareConfiguration::PairFunc::CreateCollisionAlgorithm(
    btCollisionAlgorithmConstructionInfo& info, const btCollisionObjectWrapper* body0,
    const btCollisionObjectWrapper* body1) {
  // The parts of a compound come here too, wrapped with their body's collision object.
  const bool trigger = RecordOf(body0->getCollisionObject())->trigger || RecordOf(body1->getCollisionObject())->trigger;
  btCollisionAlgorithmCreateFunc* fn = !trigger ? solid : config.exactTriggerTests ? exact : nullptr;
  if (!fn) fn = config.m_convexConvexCreateFunc;
  return fn->CreateCollisionAlgorithm(info, body0, body1);
}

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
  const BodyRecord& a = *RecordOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
  const BodyRecord& b = *RecordOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
  if (a.solidless || b.solidless || a.owner == b.owner) return false;
  // Colliders that ride with one rigid body never meet each other or that body.
  if (a.attachedBodyId && (a.attachedBodyId == b.id || a.attachedBodyId == b.attachedBodyId)) return false;
  if (b.attachedBodyId && b.attachedBodyId == a.id) return false;
  if (!((a.mask >> b.layerBit) & 1u) || !((b.mask >> a.layerBit) & 1u)) return false;
  if (a.trigger || b.trigger) return a.moves() || b.moves();
  return a.motion == Motion::Dynamic || b.motion == Motion::Dynamic;
}

Impl::Impl(World& w)
    : world(w),
      stepEpoch(settingsEpoch.load(std::memory_order_relaxed)),
      rayEpoch(settingsEpoch.load(std::memory_order_relaxed)) {
  config = std::make_unique<TriggerAwareConfiguration>();
  dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
  broadphase = std::make_unique<btDbvtBroadphase>();
  // Moved objects find their new pairs at the step, all at once, rather than each time a ray
  // cast brings one up to date (the tree itself is updated at once, so rays see every move).
  broadphase->m_deferedcollide = true;
  solver = std::make_unique<btSequentialImpulseConstraintSolver>();
  dynamics = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(), config.get());
  dynamics->setGravity(btVector3(0, -9.81f, 0));
  // Statics never move on their own; we refresh the AABB of whatever we move ourselves.
  dynamics->setForceUpdateAllAabbs(false);
  dynamics->getPairCache()->setOverlapFilterCallback(&filter);
}

Impl::~Impl() {
  // Bullet's world walks its objects when it dies: take them out while both still exist.
  for (auto& b : bodies) {
    RemoveFromWorld(*b);
    if (b->rigidbody) b->rigidbody->record_.value = nullptr;
  }
  for (auto& c : colliders) c->collider->record_.value = nullptr;
  dynamics->getPairCache()->setOverlapFilterCallback(nullptr);
}

// Registration ------------------------------------------------------------------------

void Impl::AddCollider(Collider& c) {
  FY_ASSERT(!c.record_.value, "a collider was registered twice: OnEnable without OnDisable");
  auto owned = std::make_unique<ColliderRecord>();
  ColliderRecord& r = *owned;
  r.collider = &c;
  r.id = nextId++;
  r.index = static_cast<uint32_t>(colliders.size());
  colliders.push_back(std::move(owned));
  c.record_.value = &r;
  Capture(r);
  if (r.type == ColliderRecord::Type::Other) ++untrackedColliders;
  Attach(r);
}

void Impl::RemoveCollider(Collider& c) {
  ColliderRecord* r = c.record_.value;
  if (!r) return;
  c.record_.value = nullptr;
  if (r->type == ColliderRecord::Type::Other) --untrackedColliders;
  // Leaving the world is silent: no exit for the triggers it was in.
  PurgePairs(r->id);
  Detach(*r);
  const uint32_t i = r->index;
  if (i + 1 != colliders.size()) {
    std::swap(colliders[i], colliders.back());
    colliders[i]->index = i;
  }
  colliders.pop_back();
}

void Impl::AddRigidbody(Rigidbody& rb) {
  FY_ASSERT(!rb.record_.value, "a rigid body was registered twice: OnEnable without OnDisable");
  GameObject& go = rb.gameObject();
  BodyRecord& b = NewBody(go, true);
  b.rigidbody = &rb;
  rb.record_.value = &b;
  for (Collider* c : go.GetComponents<Collider>()) {
    ColliderRecord* cr = c->record_.value;
    if (!cr || cr->trigger) continue;
    if (cr->host && cr->host->rigidbody) continue;  // already in another rigid body of this object
    if (cr->host) {
      BodyRecord* old = cr->host;
      old->colliders.clear();
      cr->host = nullptr;
      DestroyBody(*old);
    }
    b.colliders.push_back(cr);
    cr->host = &b;
  }
  if (b.colliders.empty() && !rb.isKinematic) {
    for (Collider* c : go.GetComponentsInChildren<Collider>(true)) {
      if (c->isTrigger) continue;
      Log::Error("Rigidbody on '" + go.name + "' has no solid collider on its own object; the solid collider on '" +
                 c->gameObject().name + "' only rides along, so the body falls through everything");
      break;
    }
  }
  Rebuild(b);
  RelinkFollowers(go);
}

void Impl::RemoveRigidbody(Rigidbody& rb) {
  BodyRecord* b = rb.record_.value;
  if (!b) return;
  rb.record_.value = nullptr;
  GameObject& go = *b->owner;
  std::vector<ColliderRecord*> cols = std::move(b->colliders);
  b->colliders.clear();
  DestroyBody(*b);
  for (ColliderRecord* cr : cols) {
    cr->host = nullptr;
    Attach(*cr);
  }
  RelinkFollowers(go);
}

BodyRecord& Impl::NewBody(GameObject& owner, bool rigid) {
  auto owned = std::make_unique<BodyRecord>();
  BodyRecord& b = *owned;
  b.impl = this;
  b.id = nextId++;
  b.owner = &owner;
  b.transform = &owner.transform();
  if (rigid) {
    btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, nullptr, btVector3(1, 1, 1));
    b.object = std::make_unique<btRigidBody>(info);
  } else {
    b.object = std::make_unique<btCollisionObject>();
  }
  b.object->setUserPointer(&b);
  b.index = static_cast<uint32_t>(bodies.size());
  bodies.push_back(std::move(owned));
  return b;
}

void Impl::DestroyBody(BodyRecord& b) {
  RemoveFromWorld(b);
  const uint32_t i = b.index;
  if (i + 1 != bodies.size()) {
    std::swap(bodies[i], bodies.back());
    bodies[i]->index = i;
  }
  bodies.pop_back();  // frees b
}

void Impl::RemoveFromWorld(BodyRecord& b) {
  if (!b.inWorld) return;
  if (btRigidBody* rb = b.rigid())
    dynamics->removeRigidBody(rb);
  else
    dynamics->removeCollisionObject(b.object.get());
  b.inWorld = false;
}

uint64_t Impl::AttachedBodyId(GameObject& go) const {
  for (Transform* t = &go.transform(); t; t = t->parent())
    if (auto* rb = t->gameObject().GetComponent<Rigidbody>(); rb && rb->record_.value) return rb->record_.value->id;
  return 0;
}

void Impl::RelinkFollowers(GameObject& root) {
  for (Collider* c : root.GetComponentsInChildren<Collider>(true)) {
    ColliderRecord* cr = c->record_.value;
    if (!cr || !cr->host || cr->host->rigidbody) continue;
    const uint64_t id = AttachedBodyId(c->gameObject());
    if (id == cr->host->attachedBodyId) continue;
    cr->host->attachedBodyId = id;
    Rebuild(*cr->host);  // the pair filter runs again for its pairs
  }
}

void Impl::Attach(ColliderRecord& r) {
  GameObject& go = r.collider->gameObject();
  if (!r.trigger) {
    if (auto* rb = go.GetComponent<Rigidbody>(); rb && rb->record_.value) {
      BodyRecord& b = *rb->record_.value;
      b.colliders.push_back(&r);
      r.host = &b;
      Rebuild(b);
      return;
    }
  }
  BodyRecord& b = NewBody(go, false);
  b.colliders.push_back(&r);
  r.host = &b;
  b.attachedBodyId = AttachedBodyId(go);
  Rebuild(b);
}

void Impl::Detach(ColliderRecord& r) {
  BodyRecord* b = r.host;
  if (!b) return;
  r.host = nullptr;
  std::erase(b->colliders, &r);
  if (b->rigidbody)
    Rebuild(*b);
  else
    DestroyBody(*b);
}

// Settings ------------------------------------------------------------------------------

void Impl::Capture(ColliderRecord& r) {
  const Collider& c = *r.collider;
  r.trigger = c.isTrigger;
  r.layer = c.layer;
  r.layerBit = c.layer;
  if (c.layer < 0 || c.layer > 31) {
    Log::Error("Collider on '" + c.gameObject().name + "': layer " + std::to_string(c.layer) +
               " is outside 0..31; it is treated as layer 0");
    r.layerBit = 0;
  }
  r.mask = c.collisionMask;
  r.friction = c.friction;
  r.bounciness = c.bounciness;
  r.shapeDesc = c.shape();
  if (r.type == ColliderRecord::Type::Other) r.type = TypeOf(c);
  r.scale = ScaleOf(c.transform());
  r.shape = MakeShape(r.shapeDesc, r.scale);
}

bool Impl::ColliderChanged(const ColliderRecord& r, const Vec3& scale) const {
  const Collider& c = *r.collider;
  return c.isTrigger != r.trigger || c.layer != r.layer || c.collisionMask != r.mask || c.friction != r.friction ||
         c.bounciness != r.bounciness || scale != r.scale || !(c.shape() == r.shapeDesc);
}

bool Impl::RayVisibleChanged(const ColliderRecord& r) {
  const Collider& c = *r.collider;
  const ColliderShape& d = r.shapeDesc;
  if (c.isTrigger != r.trigger || c.layer != r.layer || c.center.get() != d.center) return true;
  switch (r.type) {
    case ColliderRecord::Type::Box: return static_cast<const BoxCollider&>(c).size.get() != d.size;
    case ColliderRecord::Type::Mesh: return static_cast<const MeshCollider&>(c).size.get() != d.size;
    case ColliderRecord::Type::Sphere: return static_cast<const SphereCollider&>(c).radius != d.radius;
    case ColliderRecord::Type::Capsule: {
      const auto& capsule = static_cast<const CapsuleCollider&>(c);
      return capsule.radius != d.radius || capsule.height != d.height || capsule.direction != d.axis;
    }
    case ColliderRecord::Type::Other: break;
  }
  return !(c.shape() == d);
}

void Impl::ReRegister(ColliderRecord& r) {
  // Same id: pairs that still hold after the change report nothing.
  BodyRecord* host = r.host;
  if (host && host->rigidbody && !r.collider->isTrigger &&
      host->rigidbody == r.collider->gameObject().GetComponent<Rigidbody>()) {
    // A solid collider of a rigid body stays in that body (a block growing on a truck's bed
    // does this every step): one rebuild instead of the two of a detach and an attach. Bullet
    // ends up the same: the body leaves the world and joins it again at the end of its lists,
    // and the collider becomes the body's last part, as an attach would make it.
    RemoveFromWorld(*host);  // before the old shape goes: the body still points at it
    std::erase(host->colliders, &r);
    Capture(r);
    host->colliders.push_back(&r);
    Rebuild(*host);
    return;
  }
  Detach(r);
  Capture(r);
  Attach(r);
}

void Impl::Rebuild(BodyRecord& b) {
  RemoveFromWorld(b);

  std::unique_ptr<btCollisionShape> own;
  btCollisionShape* shape = nullptr;
  b.compound = false;
  b.solidless = b.colliders.empty();
  if (b.colliders.empty()) {
    own = std::make_unique<btSphereShape>(0.01f);
    shape = own.get();
  } else if (b.colliders.size() == 1 && b.colliders[0]->shapeDesc.center == Vec3(0)) {
    shape = b.colliders[0]->shape.get();
  } else {
    const int n = static_cast<int>(b.colliders.size());
    auto comp = std::make_unique<btCompoundShape>(n > 4, n);
    for (ColliderRecord* cr : b.colliders) {
      btTransform local;
      local.setIdentity();
      local.setOrigin(ToBt(cr->shapeDesc.center * cr->scale));
      comp->addChildShape(local, cr->shape.get());
    }
    b.compound = true;
    shape = comp.get();
    own = std::move(comp);
  }
  b.object->setCollisionShape(shape);
  b.ownShape = std::move(own);  // the old compound goes only once nothing points at it

  const ColliderRecord* first = b.colliders.empty() ? nullptr : b.colliders.front();
  b.trigger = !b.rigidbody && first && first->trigger;
  b.layerBit = first ? first->layerBit : 0;
  b.mask = first ? first->mask : 0;
  b.object->setFriction(first ? first->friction : 0.5f);
  b.object->setRestitution(first ? first->bounciness : 0.0f);

  int flags =
      b.object->getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                                        btCollisionObject::CF_NO_CONTACT_RESPONSE);
  if (b.trigger || b.solidless) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;

  const Vec3 p = b.transform->position();
  const Quat q = b.transform->rotation();
  b.lastPos = p;
  b.lastRot = q;
  b.poseVersion = b.transform->poseVersion();
  const btTransform t = ToBt(p, q);

  if (btRigidBody* rb = b.rigid()) {
    const Rigidbody& comp = *b.rigidbody;
    b.settings = {comp.mass, comp.isKinematic, comp.useGravity, comp.drag, comp.angularDrag, comp.freezeRotation};
    // setMassProps marks a zero mass static: flags are set after it.
    if (comp.isKinematic) {
      rb->setMassProps(0, btVector3(0, 0, 0));
      flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
      b.motion = Motion::Kinematic;
    } else {
      float mass = comp.mass;
      if (!(mass > 0)) {
        Log::Error("Rigidbody on '" + b.owner->name + "': mass " + std::to_string(comp.mass) +
                   " must be above 0; 1 kg is used");
        mass = 1;
      }
      btVector3 inertia(0, 0, 0);
      if (!b.solidless) shape->calculateLocalInertia(mass, inertia);
      rb->setMassProps(mass, inertia);
      b.motion = Motion::Dynamic;
    }
    rb->setCollisionFlags(flags);
    rb->setDamping(std::clamp(comp.drag.get(), 0.0f, 1.0f), std::clamp(comp.angularDrag.get(), 0.0f, 1.0f));
    rb->setAngularFactor(comp.freezeRotation ? 0.0f : 1.0f);
    rb->setFlags(comp.useGravity ? rb->getFlags() & ~BT_DISABLE_WORLD_GRAVITY
                                 : rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    rb->setWorldTransform(t);
    rb->setInterpolationWorldTransform(t);
    rb->updateInertiaTensor();
    dynamics->addRigidBody(rb, 1, -1);
    rb->setGravity(comp.useGravity ? dynamics->getGravity() : btVector3(0, 0, 0));
    rb->activate(true);
    b.asleepWritten = false;
  } else {
    b.object->setCollisionFlags(flags | btCollisionObject::CF_STATIC_OBJECT);
    b.object->setWorldTransform(t);
    dynamics->addCollisionObject(b.object.get(), 1, -1);
    // Awake for its first step, so that it meets bodies already asleep where it appears; a
    // static that never moves then sleeps (as Bullet does for static bodies), so its pairs with
    // sleeping bodies cost nothing; one that scripts move stays awake for its triggers.
    b.object->forceActivationState(ACTIVE_TAG);
    b.sleepAfterStep = b.motion == Motion::Static;
  }
  b.inWorld = true;
}

// Transforms -----------------------------------------------------------------------------

void Impl::SyncPose(BodyRecord& b) {
  const Vec3 p = PositionOf(*b.transform);
  const Quat q = RotationOf(*b.transform);
  if (p == b.lastPos && q == b.lastRot) return;
  if (b.motion == Motion::Static) {
    // First move: it is re-added so that the pair filter sees a collider that moves.
    b.motion = Motion::Moved;
    Rebuild(b);
    return;
  }
  b.lastPos = p;
  b.lastRot = q;
  Place(b, ToBt(p, q));
}

void Impl::Place(BodyRecord& b, const btTransform& t) {
  if (btRigidBody* rb = b.rigid()) {
    // A conveyor puts itself back where it is every step when stopped: that must not keep
    // waking what rests on it.
    if (t == rb->getWorldTransform() && t == rb->getInterpolationWorldTransform()) return;
    if (b.motion == Motion::Kinematic) {
      // Both transforms: Bullet derives a kinematic velocity from their difference.
      rb->setWorldTransform(t);
      rb->setInterpolationWorldTransform(t);
    } else {
      rb->setCenterOfMassTransform(t);
    }
    rb->activate(true);
    b.asleepWritten = false;
  } else {
    b.object->setWorldTransform(t);
  }
  // Rays between steps see the object where it is now.
  dynamics->updateSingleAabb(b.object.get());
}

void Impl::WriteTransform(BodyRecord& b, const Vec3& p, const Quat& q) {
  b.transform->SetPositionAndRotation(p, q);
  // Read back: a child's world pose goes through its parent and may round differently.
  b.lastPos = b.transform->position();
  b.lastRot = b.transform->rotation();
  // The body is where its transform is; the object's other colliders still see the move.
  b.poseVersion = b.transform->poseVersion();
}

bool Impl::CheckBody(BodyRecord& b, bool compareSettings) {
  // Only a transform marked changed can have a new pose or scale, and settings need a look only
  // after one of them changed somewhere (see PhysicsSetting).
  const Transform& t = *b.transform;
  const bool moved = t.poseVersion() != b.poseVersion;
  b.poseVersion = t.poseVersion();  // whatever follows reads the pose of now
  bool changed = false;
  if (moved || compareSettings) {
    // Every collider of a body lives on the body's own object: one scale for all.
    const Vec3 scale = moved ? ScaleOf(t) : Vec3(0);
    for (ColliderRecord* cr : b.colliders) {
      const Vec3& now = moved ? scale : cr->scale;
      if (compareSettings ? !ColliderChanged(*cr, now) : now == cr->scale) continue;
      changedScratch.push_back(cr);
      changed = true;
    }
  }
  if (changed) return false;  // re-registered by the caller, at its pose of then
  if (b.rigidbody && compareSettings) {
    const Rigidbody& c = *b.rigidbody;
    const RigidSettings now{c.mass, c.isKinematic, c.useGravity, c.drag, c.angularDrag, c.freezeRotation};
    if (!(now == b.settings)) {
      Rebuild(b);  // takes the pose too
      return true;
    }
  }
  if (moved) SyncPose(b);
  return true;
}

void Impl::RefreshBody(BodyRecord& b) {
  changedScratch.clear();
  if (CheckBody(b, SettingsChangedSince(stepEpoch))) return;
  for (ColliderRecord* cr : changedScratch) ReRegister(*cr);
}

bool Impl::SettingsChangedSince(uint32_t seen) const {
  // A collider class of its own may build its shape from fields of its own, which tell no one.
  return untrackedColliders > 0 || settingsEpoch.load(std::memory_order_relaxed) != seen;
}

void Impl::SyncAll() {
  // One pass over the bodies (their settings and poses); re-registering a changed collider may
  // add and remove bodies, so that waits until the pass is over.
  const uint32_t epoch = settingsEpoch.load(std::memory_order_relaxed);
  const bool compare = SettingsChangedSince(stepEpoch);
  changedScratch.clear();
  for (size_t i = 0, n = bodies.size(); i < n; ++i) {
    BodyRecord& b = *bodies[i];
    if (compare || b.transform->poseVersion() != b.poseVersion) CheckBody(b, compare);
  }
  for (ColliderRecord* cr : changedScratch) ReRegister(*cr);
  // Every collider now stands as its settings are.
  stepEpoch = rayEpoch = epoch;
}

void Impl::SyncForQuery() {
  // Several rays a frame: a body whose transform did not move is checked only for what a ray
  // can see of its settings (the shape, trigger flag and layer); the rest waits for the step.
  const uint32_t epoch = settingsEpoch.load(std::memory_order_relaxed);
  const bool compareMoved = SettingsChangedSince(stepEpoch);
  const bool compareRest = SettingsChangedSince(rayEpoch);
  changedScratch.clear();
  for (size_t i = 0, n = bodies.size(); i < n; ++i) {
    BodyRecord& b = *bodies[i];
    if (b.transform->poseVersion() != b.poseVersion) {
      CheckBody(b, compareMoved);
      continue;
    }
    if (!compareRest) continue;
    for (ColliderRecord* cr : b.colliders)
      if (RayVisibleChanged(*cr)) changedScratch.push_back(cr);
  }
  for (ColliderRecord* cr : changedScratch) ReRegister(*cr);
  rayEpoch = epoch;
}

// The step -------------------------------------------------------------------------------

void Impl::ApplyMoves() {
  for (auto& bp : bodies) {
    BodyRecord& b = *bp;
    if (!b.movePos && !b.moveRot) continue;
    btRigidBody* rb = b.rigid();
    btTransform t = rb->getWorldTransform();
    if (b.movePos) t.setOrigin(ToBt(*b.movePos));
    if (b.moveRot) t.setRotation(ToBt(*b.moveRot));
    b.movePos.reset();
    b.moveRot.reset();
    if (b.motion == Motion::Kinematic) {
      // Only the world transform: the step turns the jump from the interpolation transform
      // into this step's velocity, which is what carries bodies resting on a conveyor.
      rb->setWorldTransform(t);
      if (!(t == rb->getInterpolationWorldTransform())) rb->activate(true);
      b.moveApplied = true;
    } else {
      rb->setCenterOfMassTransform(t);
      rb->activate(true);
      b.asleepWritten = false;
    }
  }
}

void Impl::WriteBack() {
  for (auto& bp : bodies) {
    BodyRecord& b = *bp;
    btRigidBody* rb = b.rigid();
    if (!rb) continue;
    if (b.motion == Motion::Dynamic) {
      // A body that fell asleep this step still moved in it: write it once more, then stop.
      if (!rb->isActive()) {
        if (b.asleepWritten) continue;
        b.asleepWritten = true;
      } else {
        b.asleepWritten = false;
      }
    } else if (!b.moveApplied) {
      continue;
    }
    b.moveApplied = false;
    const btTransform& t = rb->getWorldTransform();
    WriteTransform(b, ToFy(t.getOrigin()), ToFy(t.getRotation()));
  }
}

ColliderRecord* Impl::Part(const BodyRecord& b, int index) const {
  if (b.colliders.empty()) return nullptr;
  if (b.compound && index >= 0 && index < static_cast<int>(b.colliders.size())) return b.colliders[index];
  return b.colliders.front();
}

Vec3 Impl::VelocityOf(const ColliderRecord& r) const {
  const BodyRecord* b = r.host;
  if (!b || !b->rigidbody) return Vec3(0);
  return b->motion == Motion::Dynamic ? b->velocityBefore : ToFy(b->rigid()->getLinearVelocity());
}

namespace {

void AddPair(std::vector<PairEntry>& out, ColliderRecord* c0, ColliderRecord* c1, const btManifoldPoint& pt) {
  if (!c0 || !c1 || c0 == c1) return;
  PairEntry e;
  e.distance = pt.getDistance();
  e.point = ToFy((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
  e.normal = ToFy(pt.m_normalWorldOnB);  // points from body 1 toward body 0
  if (c0->id < c1->id) {
    e.a = c0->id, e.b = c1->id, e.ra = c0, e.rb = c1;
  } else {
    e.a = c1->id, e.b = c0->id, e.ra = c1, e.rb = c0;
    e.normal = -e.normal;
  }
  out.push_back(e);
}

// Sorts by key and keeps one entry per pair (the deepest).
void SortUnique(std::vector<PairEntry>& v) {
  std::sort(v.begin(), v.end(), [](const PairEntry& x, const PairEntry& y) {
    if (x.a != y.a) return x.a < y.a;
    if (x.b != y.b) return x.b < y.b;
    return x.distance < y.distance;
  });
  v.erase(std::unique(v.begin(), v.end(), [](const PairEntry& x, const PairEntry& y) { return x.SameKey(y); }),
          v.end());
}

}  // namespace

void Impl::CollectContacts() {
  triggerNow.clear();
  touchNow.clear();
  const int n = dispatcher->getNumManifolds();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
    const int count = m->getNumContacts();
    if (count == 0) continue;
    const BodyRecord* b0 = RecordOf(m->getBody0());
    const BodyRecord* b1 = RecordOf(m->getBody1());
    const bool trigger = b0->trigger || b1->trigger;
    auto& out = trigger ? triggerNow : touchNow;
    if (!b0->compound && !b1->compound) {
      int best = 0;
      for (int j = 1; j < count; ++j)
        if (m->getContactPoint(j).getDistance() < m->getContactPoint(best).getDistance()) best = j;
      const btManifoldPoint& pt = m->getContactPoint(best);
      // A trigger overlaps only where the shapes really intersect, not within the margin
      // Bullet keeps points for.
      if (trigger && pt.getDistance() > 0) continue;
      AddPair(out, b0->colliders.front(), b1->colliders.front(), pt);
    } else {
      for (int j = 0; j < count; ++j) {
        const btManifoldPoint& pt = m->getContactPoint(j);
        if (trigger && pt.getDistance() > 0) continue;
        AddPair(out, Part(*b0, pt.m_index0), Part(*b1, pt.m_index1), pt);
      }
    }
  }
  SortUnique(triggerNow);
  SortUnique(touchNow);
}

void Impl::DiffContacts() {
  events.clear();
  auto event = [&](PendingEvent::Kind kind, const PairEntry& e) {
    PendingEvent ev{kind, Ref<Collider>(e.ra->collider), Ref<Collider>(e.rb->collider), e.a, e.b};
    ev.point = e.point;
    ev.normal = e.normal;
    if (kind == PendingEvent::Kind::CollisionEnter) {
      ev.velA = VelocityOf(*e.ra);
      ev.velB = VelocityOf(*e.rb);
    }
    events.push_back(std::move(ev));
  };

  // Triggers: exits, then enters (both lists sorted by key).
  size_t i = 0, j = 0;
  while (i < triggerPrev.size() || j < triggerNow.size()) {
    if (j == triggerNow.size() || (i < triggerPrev.size() && triggerPrev[i] < triggerNow[j])) {
      event(PendingEvent::Kind::TriggerExit, triggerPrev[i++]);
    } else if (i == triggerPrev.size() || triggerNow[j] < triggerPrev[i]) {
      event(PendingEvent::Kind::TriggerEnter, triggerNow[j++]);
    } else {
      ++i, ++j;
    }
  }
  std::stable_partition(events.begin(), events.end(),
                        [](const PendingEvent& e) { return e.kind == PendingEvent::Kind::TriggerExit; });
  triggerPrev.swap(triggerNow);

  // Solid contacts: a new one is touching when close enough; a known one stays touching while
  // Bullet keeps any point for it.
  touchNext.clear();
  i = 0;
  for (const PairEntry& e : touchNow) {
    while (i < touchPrev.size() && touchPrev[i] < e) ++i;
    const bool was = i < touchPrev.size() && touchPrev[i].SameKey(e);
    if (!was && e.distance > kTouchDistance) continue;
    touchNext.push_back(e);
    if (!was) event(PendingEvent::Kind::CollisionEnter, e);
  }
  touchPrev.swap(touchNext);
  profile.triggerPairs = static_cast<int>(triggerPrev.size());
  profile.touchingPairs = static_cast<int>(touchPrev.size());
}

void Impl::PurgePairs(uint64_t id) {
  auto involves = [id](const PairEntry& e) { return e.a == id || e.b == id; };
  std::erase_if(triggerPrev, involves);
  std::erase_if(touchPrev, involves);
}

bool Impl::Registered(const Ref<Collider>& c, uint64_t id) {
  const Collider* p = c.get();
  return p && p->record_.value && p->record_.value->id == id;
}

void Impl::DeliverEvents() {
  if (events.empty()) return;
  // Callbacks may start another step's worth of changes (ray casts, enabling colliders):
  // deliver from a list of our own.
  std::vector<PendingEvent> list;
  list.swap(events);
  std::vector<Ref<Component>> comps;
  for (const PendingEvent& ev : list) {
    for (int side = 0; side < 2; ++side) {
      const Ref<Collider>& self = side == 0 ? ev.a : ev.b;
      const Ref<Collider>& other = side == 0 ? ev.b : ev.a;
      const uint64_t selfId = side == 0 ? ev.ida : ev.idb;
      const uint64_t otherId = side == 0 ? ev.idb : ev.ida;
      if (!Registered(self, selfId) || !Registered(other, otherId)) break;
      comps.clear();
      for (auto& c : self->gameObject().components()) comps.emplace_back(c.get());
      Collision collision;
      if (ev.kind == PendingEvent::Kind::CollisionEnter) {
        Collider& o = *other;
        collision.collider = &o;
        collision.gameObject = &o.gameObject();
        collision.transform = &o.transform();
        collision.rigidbody = o.attachedRigidbody();
        collision.point = ev.point;
        collision.normal = side == 0 ? ev.normal : -ev.normal;
        collision.relativeVelocity = side == 0 ? ev.velB - ev.velA : ev.velA - ev.velB;
      }
      for (auto& c : comps) {
        // A callback may have taken either side out of the world (or destroyed it).
        if (!Registered(self, selfId) || !Registered(other, otherId)) break;
        Component* comp = c.get();
        if (!comp) continue;
        switch (ev.kind) {
          case PendingEvent::Kind::TriggerEnter: comp->OnTriggerEnter(*other); break;
          case PendingEvent::Kind::TriggerExit: comp->OnTriggerExit(*other); break;
          case PendingEvent::Kind::CollisionEnter: comp->OnCollisionEnter(collision); break;
        }
      }
    }
  }
  list.clear();
  if (events.empty()) events.swap(list);  // keep the capacity
}

void Impl::ForgetTriggerPoints() {
  // Bullet keeps old contact points and only re-measures them along their normal, so a box
  // sliding out sideways would stay "inside" for several steps. Trigger pairs that the coming
  // step will test again start from fresh points; pairs of two sleeping sides are not tested
  // and keep theirs.
  const int n = dispatcher->getNumManifolds();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
    if (m->getNumContacts() == 0) continue;
    const btCollisionObject* o0 = m->getBody0();
    const btCollisionObject* o1 = m->getBody1();
    if (!RecordOf(o0)->trigger && !RecordOf(o1)->trigger) continue;
    if (o0->isActive() || o1->isActive()) m->clearManifold();
  }
}

void Impl::Step(double dt) {
  const double t0 = Now();
  SyncAll();
  ApplyMoves();
  ForgetTriggerPoints();
  for (auto& b : bodies)
    if (btRigidBody* rb = b->rigid()) b->velocityBefore = ToFy(rb->getLinearVelocity());
  const double t1 = Now();
  dynamics->stepSimulation(static_cast<btScalar>(dt), 0);
  const double t2 = Now();
  WriteBack();
  for (auto& b : bodies) {
    if (!b->sleepAfterStep) continue;
    b->sleepAfterStep = false;
    b->object->setActivationState(ISLAND_SLEEPING);
  }
  const double t3 = Now();
  CollectContacts();
  DiffContacts();
  DeliverEvents();
  const double t4 = Now();
  profile.syncSeconds = t1 - t0;
  profile.simulateSeconds = t2 - t1;
  profile.simulateTotalSeconds += t2 - t1;
  profile.writeBackSeconds = t3 - t2;
  profile.eventSeconds = t4 - t3;
}

// Ray casts ------------------------------------------------------------------------------

namespace {

struct RayFilter {
  bool hitTriggers;
  uint32_t layerMask;
  bool Accept(const btBroadphaseProxy* proxy) const {
    const BodyRecord& b = *RecordOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    if (b.solidless || (b.trigger && !hitTriggers)) return false;
    return (layerMask >> b.layerBit) & 1u;
  }
};

struct ClosestCallback final : btCollisionWorld::ClosestRayResultCallback {
  ClosestCallback(const btVector3& from, const btVector3& to, RayFilter f)
      : ClosestRayResultCallback(from, to), filter(f) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.Accept(proxy); }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    // Bullet calls this only for a hit nearer than the best so far: the last call wins.
    part = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
  }
  RayFilter filter;
  int part = -1;
};

struct AllCallback final : btCollisionWorld::RayResultCallback {
  struct Hit {
    const btCollisionObject* object;
    int part;
    btScalar fraction;
    btVector3 normal;
  };
  explicit AllCallback(RayFilter f) : filter(f) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.Accept(proxy); }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    m_collisionObject = r.m_collisionObject;
    const btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                           : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    hits.push_back(
        {r.m_collisionObject, r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1, r.m_hitFraction, n});
    return m_closestHitFraction;  // keep looking
  }
  RayFilter filter;
  std::vector<Hit> hits;
};

// Length of the ray Bullet is given, or 0 when there is nothing to cast.
float RayLength(const Vec3& direction, float maxDistance) {
  if (!(glm::length(direction) > 1e-8f) || !(maxDistance > 0)) return 0;  // also catches NaN
  return std::min(maxDistance, PhysicsWorld::kUnboundedRayLength);
}

}  // namespace

RaycastHit Impl::MakeHit(const btCollisionObject* obj, int part, const Vec3& origin, const Vec3& dir, float distance,
                         const btVector3& normal) const {
  const BodyRecord& b = *RecordOf(obj);
  ColliderRecord* cr = Part(b, part);
  RaycastHit hit;
  Collider& c = *cr->collider;
  hit.collider = &c;
  hit.gameObject = &c.gameObject();
  hit.transform = &c.transform();
  hit.rigidbody = c.attachedRigidbody();
  hit.distance = distance;
  hit.point = origin + dir * distance;
  const Vec3 n = ToFy(normal);
  hit.normal = glm::length(n) > 0 ? glm::normalize(n) : n;
  return hit;
}

std::optional<RaycastHit> Impl::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, bool hitTriggers,
                                        uint32_t layerMask) {
  const float len = RayLength(direction, maxDistance);
  if (len <= 0) return std::nullopt;
  SyncForQuery();
  const Vec3 dir = glm::normalize(direction);
  const btVector3 from = ToBt(origin), to = ToBt(origin + dir * len);
  ClosestCallback cb(from, to, RayFilter{hitTriggers, layerMask});
  dynamics->rayTest(from, to, cb);
  if (!cb.hasHit()) return std::nullopt;
  return MakeHit(cb.m_collisionObject, cb.part, origin, dir, cb.m_closestHitFraction * len, cb.m_hitNormalWorld);
}

std::vector<RaycastHit> Impl::RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance, bool hitTriggers,
                                         uint32_t layerMask) {
  std::vector<RaycastHit> out;
  const float len = RayLength(direction, maxDistance);
  if (len <= 0) return out;
  SyncForQuery();
  const Vec3 dir = glm::normalize(direction);
  const btVector3 from = ToBt(origin), to = ToBt(origin + dir * len);
  AllCallback cb(RayFilter{hitTriggers, layerMask});
  dynamics->rayTest(from, to, cb);
  std::sort(cb.hits.begin(), cb.hits.end(),
            [](const AllCallback::Hit& a, const AllCallback::Hit& b) { return a.fraction < b.fraction; });
  out.reserve(cb.hits.size());
  for (const auto& h : cb.hits) out.push_back(MakeHit(h.object, h.part, origin, dir, h.fraction * len, h.normal));
  return out;
}

}  // namespace physics_detail

// PhysicsWorld --------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(World& world) : impl_(std::make_unique<physics_detail::Impl>(world)) {}
PhysicsWorld::~PhysicsWorld() = default;

std::optional<RaycastHit> PhysicsWorld::Raycast(const Ray& ray, float maxDistance, bool hitTriggers,
                                                uint32_t layerMask) {
  return impl_->Raycast(ray.origin, ray.direction, maxDistance, hitTriggers, layerMask);
}

std::optional<RaycastHit> PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                                bool hitTriggers, uint32_t layerMask) {
  return impl_->Raycast(origin, direction, maxDistance, hitTriggers, layerMask);
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Ray& ray, float maxDistance, bool hitTriggers,
                                                 uint32_t layerMask) {
  return impl_->RaycastAll(ray.origin, ray.direction, maxDistance, hitTriggers, layerMask);
}

Vec3 PhysicsWorld::gravity() const { return physics_detail::ToFy(impl_->dynamics->getGravity()); }

void PhysicsWorld::SetGravity(const Vec3& g) {
  impl_->dynamics->setGravity(physics_detail::ToBt(g));
  // Bullet only updates awake bodies; sleeping ones must not wake with the old gravity.
  for (auto& b : impl_->bodies)
    if (btRigidBody* rb = b->rigid(); rb && b->settings.gravity) rb->setGravity(physics_detail::ToBt(g));
}

void PhysicsWorld::SyncTransforms() { impl_->SyncAll(); }
void PhysicsWorld::SetExactTriggerTests(bool on) { impl_->config->exactTriggerTests = on; }
size_t PhysicsWorld::colliderCount() const { return impl_->colliders.size(); }
size_t PhysicsWorld::bodyCount() const { return impl_->bodies.size(); }
const PhysicsWorld::StepProfile& PhysicsWorld::lastStepProfile() const { return impl_->profile; }
void PhysicsWorld::SetProfileClock(double (*clock)()) {
  impl_->clock = clock;
  impl_->profile = {};
}

void PhysicsWorld::FixedStep(double dt) { impl_->Step(dt); }

}  // namespace fy
