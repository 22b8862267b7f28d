#pragma once
#include "platform/core/Math.h"
#include "platform/tween/Tween.h"

namespace fy {

class Transform;

/// Turns `target` the short way until its +Z points at the world point `lookAt`, over
/// `duration` seconds of game time (default ease). The facing is fixed when the call is made;
/// a point on top of the target leaves its rotation as it is.
Tween TurnToLook(Transform& target, const Vec3& lookAt, float duration);

}  // namespace fy
