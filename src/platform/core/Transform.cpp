/*
 * Keeps the local pose as the source and derives world values from it. Setters write local values
 * and mark the subtree dirty; world setters first convert their argument through the parent. The
 * first world read refreshes the cache, pulling the ancestors' values in turn. Point conversions
 * and matrices instead walk the parent chain on local values and leave the cache alone.
 */
#include "platform/core/Transform.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Assert.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"

namespace fy {

// The dirty flag and both versions take their initial values, so a copy computes its world pose on
// first read, after World::Instantiate has linked it.
Transform::Transform(const Transform& other)
    : Behaviour<Transform>(other),
      localPosition_(other.localPosition_),
      localRotation_(other.localRotation_),
      localScale_(other.localScale_) {}

int Transform::GetSiblingIndex() const {
  if (!parent_) return 0;
  // No check for end(): a transform with a parent is always in that parent's list.
  auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
  return static_cast<int>(it - parent_->children_.begin());
}

void Transform::SetAsLastSibling() {
  if (!parent_) return;
  auto& sib = parent_->children_;
  const auto it = std::find(sib.begin(), sib.end(), this);
  if (it + 1 == sib.end()) return;
  // Siblings A, B, C, D with B moved become A, C, D, B; the others keep their order.
  std::rotate(it, it + 1, sib.end());
  parent_->MarkHierarchyChanged();  // lookups in sibling order may find another child first
}

Transform& Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return *t;
}

void Transform::SetLocalRotation(const Quat& q) {
  localRotation_ = glm::normalize(q);
  MarkWorldDirty();
}

void Transform::MarkSubtreeDirty() {
  // Recursion depth is the hierarchy's depth (a handful of levels in our scenes).
  worldDirty_ = true;
  // A clean transform where the marking starts moves on by two, since MarkWorldDirty counts as
  // well: compare versions for difference, not distance.
  ++poseVersion_;
  for (Transform* c : children_)
    if (!c->worldDirty_) c->MarkSubtreeDirty();
}

void Transform::RefreshWorld() const {
  // The same arithmetic as walking the chain on every read, so cached and fresh values agree
  // to the bit.
  if (parent_) {
    worldPosition_ = parent_->TransformPoint(localPosition_);
    // Reading the parent's rotation also refreshes the parent, which keeps the rule that a clean
    // transform has a clean parent.
    worldRotation_ = glm::normalize(parent_->rotation() * localRotation_);
    worldScale_ = parent_->lossyScale() * localScale_;
  } else {
    worldPosition_ = localPosition_;
    worldRotation_ = localRotation_;
    worldScale_ = localScale_;
  }
  worldDirty_ = false;
}

// Leaves hierarchyVersion alone: callers mark the change first, while parent_ still leads to the
// old ancestors.
void Transform::Detach() {
  if (!parent_) return;
  auto& sib = parent_->children_;
  sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  parent_ = nullptr;
  MarkWorldDirty();
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  // The walks up parent_, such as root(), would never end in a cycle.
  FY_ASSERT(!newParent || !newParent->IsChildOf(*this),
            "SetParent would make a cycle: pick a parent outside this object's subtree");
  // Read before relinking, while the old parent still defines them.
  const Vec3 wp = position();
  const Quat wr = rotation();
  const Vec3 ws = lossyScale();
  MarkHierarchyChanged();  // the old ancestors lose this subtree
  Detach();
  parent_ = newParent;
  if (newParent) newParent->children_.push_back(this);
  MarkHierarchyChanged();
  MarkWorldDirty();
  if (worldPositionStays) {
    SetPositionAndRotation(wp, wr);
    const Vec3 ps = parent_ ? parent_->lossyScale() : Vec3(1);
    // World scale 2 under a parent of scale 4 gives local 0.5. On a zero parent axis the world
    // scale is stored as it is, avoiding a division by zero.
    localScale_ = Vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y, ps.z != 0 ? ws.z / ps.z : ws.z);
    MarkWorldDirty();
  }
  // Comes last because it may run Awake, OnEnable or OnDisable, which should see the final parent
  // and pose.
  world().OnReparented(gameObject());
}

Transform* Transform::Find(std::string_view path) const {
  const auto slash = path.find('/');
  const std::string_view head = path.substr(0, slash);
  // Each path segment is matched against direct children only. When a matching child lacks the
  // rest of the path, the search goes on to later siblings of the same name.
  for (Transform* c : children_) {
    if (c->gameObject().name != head) continue;
    if (slash == std::string_view::npos) return c;
    if (Transform* t = c->Find(path.substr(slash + 1))) return t;
  }
  return nullptr;
}

bool Transform::IsChildOf(const Transform& ancestor) const {
  // Starts at this transform, so it counts as its own child; SetParent relies on that to refuse
  // itself as parent.
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &ancestor) return true;
  return false;
}

Vec3 Transform::position() const {
  if (worldDirty_) RefreshWorld();
  return worldPosition_;
}

void Transform::SetPosition(const Vec3& p) {
  localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
  MarkWorldDirty();
}

Quat Transform::rotation() const {
  if (worldDirty_) RefreshWorld();
  return worldRotation_;
}

void Transform::SetRotation(const Quat& q) {
  localRotation_ = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * q : q);
  MarkWorldDirty();
}

void Transform::SetPositionAndRotation(const Vec3& p, const Quat& q) {
  SetPosition(p);
  SetRotation(q);
}

Vec3 Transform::lossyScale() const {
  if (worldDirty_) RefreshWorld();
  return worldScale_;
}

void Transform::LookAt(const Vec3& worldPoint, const Vec3& up) {
  SetRotation(math::LookRotation(worldPoint - position(), up));
}

void Transform::Translate(const Vec3& delta, bool selfSpace) {
  // The delta is rotated but not scaled: (0, 0, 1) in self space moves one world unit along
  // forward, whatever the scale.
  SetPosition(position() + (selfSpace ? rotation() * delta : delta));
}

void Transform::Rotate(const Vec3& eulerDeg, bool selfSpace) {
  const Quat r = math::Euler(eulerDeg);
  if (selfSpace)
    SetLocalRotation(localRotation_ * r);
  else
    SetRotation(r * rotation());
}

Mat4 Transform::localToWorldMatrix() const {
  Mat4 local =
      glm::translate(Mat4(1), localPosition_) * glm::mat4_cast(localRotation_) * glm::scale(Mat4(1), localScale_);
  return parent_ ? parent_->localToWorldMatrix() * local : local;
}

Mat4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

Vec3 Transform::TransformPoint(const Vec3& p) const {
  // Scale, then rotate, then move: with scale 2, position (1, 0, 0) and no rotation, (3, 0, 0)
  // becomes (7, 0, 0).
  const Vec3 local = localPosition_ + localRotation_ * (localScale_ * p);
  return parent_ ? parent_->TransformPoint(local) : local;
}

Vec3 Transform::InverseTransformPoint(const Vec3& p) const {
  // Ancestors are undone first, from the root down, the reverse of TransformPoint.
  const Vec3 inParent = parent_ ? parent_->InverseTransformPoint(p) : p;
  const Vec3 unrotated = glm::inverse(localRotation_) * (inParent - localPosition_);
  // A zero scale axis has no inverse, so that coordinate becomes 0.
  return Vec3(localScale_.x != 0 ? unrotated.x / localScale_.x : 0,
              localScale_.y != 0 ? unrotated.y / localScale_.y : 0,
              localScale_.z != 0 ? unrotated.z / localScale_.z : 0);
}

}  // namespace fy
