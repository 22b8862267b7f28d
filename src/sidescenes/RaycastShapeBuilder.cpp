#include "sidescenes/RaycastShapeBuilder.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/log/Log.h"
#include "platform/physics/Physics.h"

namespace fy {

void RaycastShapeBuilder::Update() {
  Transform& t = transform();
  const Vec3 origin = t.position() + Vec3(0, 5, 0);
  if (auto hit = Physics::Raycast(origin, t.up()); hit && hit->transform) {
    // A trace of what the block sees, every frame: an info line (an error line here would
    // flood the error log of a healthy scene).
    Log::Info(hit->gameObject->name);
    Log::Info("Did Hit");
    if (hit->transform->root().gameObject().name == "default") return;
  }
  gameObject().SetActive(false);
}

}  // namespace fy
