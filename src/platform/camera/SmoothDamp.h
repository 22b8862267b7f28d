#pragma once
#include "platform/core/Math.h"

namespace fy::math {

/// Critically damped smoothing of `current` toward `target` over one frame of `deltaTime`
/// seconds. `smoothTime` is roughly the seconds it takes to get there (clamped to >= 1e-4);
/// `velocity` is the caller's state in units per second, kept between calls (start at 0).
/// There is no speed limit. Never passes the target: on arrival it snaps there and the
/// velocity drops to 0. A deltaTime <= 0 returns `current` and leaves the velocity as it is.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime);
/// The same, per vector (the overshoot guard works on the whole vector, not per axis).
Vec3 SmoothDamp(const Vec3& current, const Vec3& target, Vec3& velocity, float smoothTime, float deltaTime);

}  // namespace fy::math
