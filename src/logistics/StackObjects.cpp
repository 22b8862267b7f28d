/*
 * Moves the last five listed objects into a column on this one when R is pressed, and logs an
 * error if fewer are listed.
 */
#include "logistics/StackObjects.h"

#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"

namespace fy {

void StackObjects::Update() {
  if (world().input().KeyWentDown(Key::R)) ActiveStack();
}

void StackObjects::ActiveStack() {
  if (static_cast<int>(sceneObjects.size()) < kStackCount) {
    Log::Error("StackObjects '" + name() + "' needs at least 5 sceneObjects, has " +
               std::to_string(sceneObjects.size()));
    return;
  }
  Vec3 at = transform().position();
  // With 7 entries this covers indices 2 to 6.
  for (size_t i = sceneObjects.size() - kStackCount; i < sceneObjects.size(); ++i) {
    if (GameObject* obj = sceneObjects[i].get()) obj->transform().SetPosition(at);
    // Rises for an empty entry too, leaving its place as a gap.
    at.y += jumpDistance;
  }
}

}  // namespace fy
