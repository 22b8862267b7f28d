#pragma once
#include "platform/core/Math.h"

namespace fy {

/// Axis-aligned box: a centre and half extents, in whichever space its owner says.
struct Bounds {
  Vec3 center{0, 0, 0};
  Vec3 extents{0, 0, 0};
  Vec3 size() const { return extents * 2.0f; }
  Vec3 min() const { return center - extents; }
  Vec3 max() const { return center + extents; }
  bool Contains(const Vec3& p) const {
    const Vec3 d = glm::abs(p - center);
    return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
  }
  /// The axis-aligned box around this one after `m` (a local-to-world matrix) is applied.
  Bounds Transformed(const Mat4& m) const;
  bool operator==(const Bounds&) const = default;
};

}  // namespace fy
