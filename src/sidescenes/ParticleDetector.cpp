/*
 * Copies two effect templates to the place where a raw piece enters the trigger. The hasCollided
 * flag on the piece's own CollisionDetector limits this to one burst per piece, however often it
 * bobs in and out.
 */
#include "sidescenes/ParticleDetector.h"

#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/physics/Collider.h"
#include "platform/tween/Tweens.h"
#include "sidescenes/CollisionDetector.h"

namespace fy {

void ParticleDetector::OnTriggerEnter(Collider& other) {
  GameObject& piece = other.gameObject();
  if (!piece.CompareTag("Fries")) return;
  auto* marker = piece.GetComponent<CollisionDetector>();
  if (!marker) {
    Log::Error("ParticleDetector: piece '" + piece.name + "' has no CollisionDetector");
    return;
  }
  if (marker->hasCollided) return;
  // Raised before the effects are made, so a missing template is logged once for this piece and
  // not tried again.
  marker->hasCollided = true;
  const Vec3 at = other.transform().position();
  const Quat rotation = other.transform().rotation();
  Emit(BoilingParticle, "BoilingParticle", at, rotation);
  Emit(particleVapour3, "particleVapour3", at, rotation);
}

void ParticleDetector::Emit(const Ref<GameObject>& effect, const char* field, const Vec3& at, const Quat& rotation) {
  if (!effect) {
    Log::Error("ParticleDetector on '" + name() + "' has no " + field + " template");
    return;
  }
  // The copy starts with the piece's tilt, and the tween below rights it almost at once; the
  // template itself is not turned.
  GameObject& copy = world().Instantiate(*effect, at, rotation);
  // Effects point straight up whatever the piece's tilt.
  world().module<Tweens>().Rotate(copy.transform(), Vec3(-90, 0, 0), 0.001f, RotateMode::Shortest);
}

}  // namespace fy
