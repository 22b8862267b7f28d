#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace fy {

class Collider;
class GameObject;
class Transform;

/// A trigger volume around the fight: the first bystander (CrowdReatction) that walks in is
/// stopped, pulled to `FirstCharacterPos` in 3 s and left standing idle there. Later ones
/// are ignored.
class FightRangeDetector final : public Behaviour<FightRangeDetector> {
 public:
  /// The spot the first bystander is pulled to.
  Ref<Transform> FirstCharacterPos;
  /// The bystander taken; empty until one walks in.
  Ref<GameObject> FirstCharacter;

  /// Takes the first bystander that enters; ignores everything after.
  void OnTriggerEnter(Collider& other) override;
};

}  // namespace fy
