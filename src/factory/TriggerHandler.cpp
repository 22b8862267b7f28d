/*
 * Reads the position, replaces x and writes it back each fixed step.
 */
#include "factory/TriggerHandler.h"

#include "platform/core/Transform.h"

namespace fy {

void TriggerHandler::FixedUpdate() {
  Vec3 p = transform().position();
  p.x = xPosition;
  transform().SetPosition(p);
}

}  // namespace fy
