/*
 * Turns pointer input into press, drag and release calls on the components of one object. A press
 * casts a ray from the main camera and stores the object hit in pressed_, which receives the later
 * calls until release clears it.
 */
#include "platform/camera/PointerPicking.h"

#include <vector>

#include "platform/camera/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsWorld.h"

namespace fy {

namespace {

enum class PointerCall { Pressed, Dragged, Released };

void SendPointer(const Ref<GameObject>& target, PointerCall call) {
  if (!target || !target->activeInHierarchy()) return;
  // Handlers may destroy the object or change its components, so the loop walks a copied list and
  // rechecks the target before each call.
  std::vector<Ref<Component>> comps;
  for (auto& c : target->components()) comps.emplace_back(c.get());
  for (auto& c : comps) {
    if (!target || !target->activeInHierarchy()) return;
    Component* comp = c.get();
    if (!comp) continue;
    switch (call) {
      case PointerCall::Pressed: comp->OnPointerPressed(); break;
      case PointerCall::Dragged: comp->OnPointerDragged(); break;
      case PointerCall::Released: comp->OnPointerReleased(); break;
    }
  }
}

}  // namespace

void PointerPicking::PointerPhase() {
  const Input& in = world_.input();
  if (in.pointerWentDown()) {
    pressed_ = {};
    // Without a physics world there is no collider to hit.
    PhysicsWorld* physics = world_.findModule<PhysicsWorld>();
    if (Camera* cam = Camera::main(); cam && physics) {
      const Ray ray = cam->ScreenPointToRay(in.pointerPosition());
      if (auto hit = physics->Raycast(ray.origin, ray.direction, cam->farClipPlane, true, kAllLayers)) {
        pressed_ = hit->gameObject;
        SendPointer(pressed_, PointerCall::Pressed);
      }
    }
  } else if (in.pointerHeld() && pressed_) {
    SendPointer(pressed_, PointerCall::Dragged);
  }
  if (in.pointerWentUp() && pressed_) {
    // Cleared before the handlers run, so pressedObject() is already null inside
    // OnPointerReleased. A press and release in one frame reach this too.
    const Ref<GameObject> target = pressed_;
    pressed_ = {};
    SendPointer(target, PointerCall::Released);
  }
}

}  // namespace fy
