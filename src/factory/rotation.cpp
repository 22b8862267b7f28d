/*
 * Scales the turn by frame time, so its rate does not depend on frame rate.
 */
#include "factory/rotation.h"

#include "platform/core/Time.h"
#include "platform/core/Transform.h"

namespace fy {

void rotation::Update() { transform().Rotate(rotationSpeed * Time::deltaTime()); }

}  // namespace fy
