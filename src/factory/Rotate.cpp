/*
 * Scales the turn by frame time, so its rate does not depend on frame rate.
 */
#include "factory/Rotate.h"

#include "platform/core/Time.h"
#include "platform/core/Transform.h"

namespace fy {

void Rotate::Update() { transform().Rotate(eulerAngles * speed * Time::deltaTime()); }

}  // namespace fy
