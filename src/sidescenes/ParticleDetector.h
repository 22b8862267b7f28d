#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace fy {

class Collider;
class GameObject;

/// The oil's trigger volume: the first time a raw piece of fries ("Fries") enters, it makes
/// the oil bubble and steam there. The effect copies are left to the content to remove.
class ParticleDetector final : public Behaviour<ParticleDetector> {
 public:
  /// Template of the vapour effect (copied, never moved).
  Ref<GameObject> particleVapour3;
  /// Template of the bubbling effect (copied, never moved).
  Ref<GameObject> BoilingParticle;

  /// Bubbles and steams where a raw piece first enters; anything else is ignored.
  void OnTriggerEnter(Collider& other) override;

 private:
  void Emit(const Ref<GameObject>& effect, const char* field, const Vec3& at, const Quat& rotation);
};

}  // namespace fy
