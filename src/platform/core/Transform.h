#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace fy {

/// Position, rotation and scale of a GameObject and its place in the hierarchy.
/// Y is up, +Z forward, +X right; Euler angles are degrees applied Z, X, then Y.
/// World position, rotation and scale are cached and recomputed from the parent chain on the
/// first read after this transform or an ancestor changed.
class Transform final : public Behaviour<Transform> {
 public:
  Transform() = default;
  /// Copies the local position, rotation and scale; the copy has no parent or children.
  Transform(const Transform& other);

  Transform* parent() const { return parent_; }
  /// Direct children in sibling order.
  const std::vector<Transform*>& children() const { return children_; }
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const { return children_.at(static_cast<size_t>(index)); }
  int GetSiblingIndex() const;
  /// Moves this transform to the end of its parent's children (drawn and hit-tested last
  /// among them). Nothing for a root.
  void SetAsLastSibling();
  /// Topmost ancestor (itself when it has no parent).
  Transform& root();
  /// Re-parents; with `worldPositionStays` the world position, rotation and scale are kept.
  /// Null makes it a root object. Changes activeInHierarchy below it as needed.
  void SetParent(Transform* newParent, bool worldPositionStays = true);
  /// Descendant by name or by path ("Arm/Gripper"), direct children first; null if none.
  Transform* Find(std::string_view path) const;
  bool IsChildOf(const Transform& ancestor) const;

  /// Moves on whenever the world pose or scale may have changed: with every change of this
  /// transform or an ancestor made after a read of the world values. A reader that keeps the
  /// number it saw with its last read knows whether to read again (the physics sync does).
  uint32_t poseVersion() const { return poseVersion_; }

  /// Moves on whenever an object joins or leaves this transform's subtree (created, destroyed,
  /// reparented), children in it are reordered, or a component is added to or removed from an
  /// object in it: a reader that keeps what it found below (and this number) knows when to look
  /// again (CachedLookup).
  uint32_t hierarchyVersion() const { return hierarchyVersion_; }

  Vec3 localPosition() const { return localPosition_; }
  void SetLocalPosition(const Vec3& p) {
    localPosition_ = p;
    MarkWorldDirty();
  }
  Quat localRotation() const { return localRotation_; }
  void SetLocalRotation(const Quat& q);
  Vec3 localScale() const { return localScale_; }
  void SetLocalScale(const Vec3& s) {
    localScale_ = s;
    MarkWorldDirty();
  }
  Vec3 localEulerAngles() const { return math::ToEuler(localRotation_); }
  void SetLocalEulerAngles(const Vec3& deg) { SetLocalRotation(math::Euler(deg)); }

  Vec3 position() const;
  void SetPosition(const Vec3& p);
  Quat rotation() const;
  void SetRotation(const Quat& q);
  Vec3 eulerAngles() const { return math::ToEuler(rotation()); }
  void SetEulerAngles(const Vec3& deg) { SetRotation(math::Euler(deg)); }
  /// World scale as the product of local scales (rotations ignored, like a lossy scale).
  Vec3 lossyScale() const;
  /// Sets both at once (cheaper than two calls).
  void SetPositionAndRotation(const Vec3& p, const Quat& q);

  Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }
  Vec3 right() const { return rotation() * Vec3(1, 0, 0); }
  Vec3 up() const { return rotation() * Vec3(0, 1, 0); }
  /// Turns the object so that +Z points along `dir`.
  void SetForward(const Vec3& dir) { SetRotation(math::LookRotation(dir)); }
  /// Turns +Z toward a world point.
  void LookAt(const Vec3& worldPoint, const Vec3& up = Vec3(0, 1, 0));

  /// Moves by `delta`, in world axes or in the object's own axes.
  void Translate(const Vec3& delta, bool selfSpace = true);
  /// Rotates by Euler degrees, about the object's own axes or the world axes.
  void Rotate(const Vec3& eulerDeg, bool selfSpace = true);

  Mat4 localToWorldMatrix() const;
  Mat4 worldToLocalMatrix() const;
  Vec3 TransformPoint(const Vec3& p) const;
  Vec3 InverseTransformPoint(const Vec3& p) const;
  Vec3 TransformDirection(const Vec3& d) const { return rotation() * d; }
  Vec3 InverseTransformDirection(const Vec3& d) const { return glm::inverse(rotation()) * d; }

 private:
  friend class World;
  friend class GameObject;
  void Detach();
  /// Drops the cached world values here and below. Stops at a transform already dirty: a
  /// clean transform always has a clean parent, so everything under a dirty one is dirty too.
  void MarkWorldDirty() {
    // Also when already dirty: a root's pose may have been read from its local values, which
    // leaves it dirty.
    ++poseVersion_;
    if (!worldDirty_) MarkSubtreeDirty();
  }
  void MarkSubtreeDirty();
  /// Moves hierarchyVersion on here and in every ancestor.
  void MarkHierarchyChanged() {
    for (Transform* t = this; t; t = t->parent_) ++t->hierarchyVersion_;
  }
  void RefreshWorld() const;

  // The flag sits beside the local position so that a write to both touches one cache line.
  mutable bool worldDirty_ = true;
  uint32_t poseVersion_ = 0;
  uint32_t hierarchyVersion_ = 0;
  Vec3 localPosition_{0, 0, 0};
  Quat localRotation_{1, 0, 0, 0};
  Vec3 localScale_{1, 1, 1};
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  // World values of the last refresh; valid while !worldDirty_.
  mutable Vec3 worldPosition_{0, 0, 0};
  mutable Quat worldRotation_{1, 0, 0, 0};
  mutable Vec3 worldScale_{1, 1, 1};
};

}  // namespace fy
