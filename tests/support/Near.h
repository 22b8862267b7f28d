#pragma once
#include <gtest/gtest.h>

#include "platform/core/Math.h"

namespace fy::testing {

/// Expects each axis of `a` within `eps` of `b`'s, naming the axis that is off. The default
/// suits positions and directions the engine computes exactly up to float rounding; pass a
/// looser one where a value is stepped over frames.
/// The tolerance for positions stepped over frames (motion, tweens, animation).
inline constexpr float kSteppedEps = 1e-3f;

inline void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps) << "x";
  EXPECT_NEAR(a.y, b.y, eps) << "y";
  EXPECT_NEAR(a.z, b.z, eps) << "z";
}

}  // namespace fy::testing
