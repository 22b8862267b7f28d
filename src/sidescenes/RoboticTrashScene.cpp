/*
 * Hangs a set of trash pieces on a magnet and lets them go again, on calls from outside. The two
 * lists run in parallel: piece i uses hang point i. PickupItems hands each piece from physics to
 * the magnet's transform and DropItems hands it back; both pass over destroyed pieces.
 */
#include "sidescenes/RoboticTrashScene.h"

#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/RecordSink.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/physics/Rigidbody.h"

namespace fy {

namespace {

Rigidbody* BodyOf(GameObject& piece) {
  auto* body = piece.GetComponent<Rigidbody>();
  if (!body) Log::Error("RoboticTrashScene: trash piece '" + piece.name + "' has no Rigidbody");
  return body;
}

}  // namespace

void RoboticTrashScene::PickupItems() {
  if (!magnet) Log::Error("RoboticTrashScene on '" + name() + "' has no magnet: pieces hang from nothing");
  for (size_t i = 0; i < trashObjects.size(); ++i) {
    GameObject* piece = trashObjects[i].get();
    if (!piece) continue;  // destroyed by something else: nothing to pick up
    if (i >= initialTransforms.size() || !initialTransforms[i]) {
      Log::Error("RoboticTrashScene on '" + name() + "' has no hang point for trash piece " + std::to_string(i));
      continue;
    }
    // Made kinematic before it is activated, so that physics does not pull it off the magnet.
    if (Rigidbody* body = BodyOf(*piece)) body->isKinematic = true;
    piece->SetActive(true);
    const Transform& hang = *initialTransforms[i];
    // Posed in world space before parenting; the parent call keeps that pose, so the piece then
    // follows the magnet from its hang point.
    piece->transform().SetPositionAndRotation(hang.position(), hang.rotation());
    if (magnet) piece->transform().SetParent(&magnet->transform(), true);
  }
  // Counts list entries, including pieces skipped above.
  if (RecordSink* r = world().records()) r->Report("pickup", {{"pieces", static_cast<int>(trashObjects.size())}});
}

void RoboticTrashScene::DropItems() {
  for (const Ref<GameObject>& ref : trashObjects) {
    GameObject* piece = ref.get();
    if (!piece) continue;
    if (Rigidbody* body = BodyOf(*piece)) body->isKinematic = false;
    piece->transform().SetParent(nullptr, true);
  }
  if (RecordSink* r = world().records()) r->Report("release", {{"pieces", static_cast<int>(trashObjects.size())}});
}

}  // namespace fy
