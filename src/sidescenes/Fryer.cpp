/*
 * Reacts to a raw piece entering the trigger by changing the material of its first child, shaking
 * that child and retagging the piece. The tag is the only record of frying, so nothing is stored
 * here.
 */
#include "sidescenes/Fryer.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/physics/Collider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/tween/Tweens.h"

namespace fy {

void Fryer::OnTriggerEnter(Collider& other) {
  GameObject& piece = other.gameObject();
  if (!piece.CompareTag("Fries")) return;
  Transform& t = piece.transform();
  if (t.childCount() == 0) {
    Log::Error("Fryer: piece '" + piece.name + "' has no child mesh to brown");
  } else {
    Transform& mesh = *t.GetChild(0);
    if (auto* renderer = mesh.gameObject().GetComponent<MeshRenderer>())
      renderer->SetSharedMaterial(friedPotatoMaterial);
    else
      Log::Error("Fryer: the first child of piece '" + piece.name + "' has no MeshRenderer");
    ShakePosition(mesh);
  }
  // Done even when the child or its renderer is missing, so such a piece logs its error once
  // instead of on each entry.
  piece.tag = "FriedFries";
}

void Fryer::ShakePosition(Transform& fries) {
  world().module<Tweens>().ShakePosition(fries, 3.0f, Vec3(0.0015f), 50, 90, false, true);
}

}  // namespace fy
