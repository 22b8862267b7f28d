/*
 * Turns its object each frame by an angle scaled with frame time.
 */
#include "sidescenes/RotateSample.h"

#include "platform/core/Time.h"
#include "platform/core/Transform.h"

namespace fy {

void RotateSample::Update() { transform().Rotate(dir * Time::deltaTime(), true); }

}  // namespace fy
