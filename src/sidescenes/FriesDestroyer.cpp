#include "sidescenes/FriesDestroyer.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"

namespace fy {

void FriesDestroyer::Start() {
  for (Transform* child : transform().children()) childObjects.emplace_back(child->gameObject());
  Invoke("ActiveDetection", 1.0, &FriesDestroyer::ActiveDetection);
}

void FriesDestroyer::ActiveDetection() { IsDetectingStarted = true; }

void FriesDestroyer::Update() {
  if (!IsDetectingStarted || gameObject().destroyPending()) return;
  for (const Ref<GameObject>& piece : childObjects)
    // A piece destroyed by something else counts as gone, like an inactive one.
    if (piece && piece->activeSelf()) return;
  world().Destroy(gameObject());
}

}  // namespace fy
