#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace fy {

class GameObject;
class NavigationAgent;
class Transform;

/// A bystander of the street fight (with a NavigationAgent and an Animator): shows one of
/// its faces at a time, changing at random every 2.6 to 6.2 s, and walks to the scene's
/// "Target" while `MakeEffect` is set.
class CrowdReatction final : public Behaviour<CrowdReatction> {
 public:
  /// The scene object named "Target" (found on first activation).
  Ref<Transform> targetPosition;
  /// The bystander's own agent (found on first activation).
  Ref<NavigationAgent> navAgent;
  /// When set the bystander walks to `targetPosition`.
  bool MakeEffect = false;
  /// True while a face change is under way.
  bool updatedFaces = false;
  /// The faces; children 3, 4 and 5 are appended to the authored entries on first activation.
  std::vector<Ref<GameObject>> objectsToActivate;

  /// Takes faces 3..5 from the children, shows face 1, finds "Target" and the agent.
  void Start() override;
  /// Walks toward the target while `MakeEffect`; starts the next face change once the last ended.
  void Update() override;
  /// One face change: waits 1..2.6 s, shows one random face, waits 1.6..3.6 s.
  Sequence UpdateFace();
};

}  // namespace fy
