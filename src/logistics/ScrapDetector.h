#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/sequence/Sequence.h"

namespace fy {

class Collider;
class GameObject;
class ParticleEffect;
class Transform;

/// The press at the end of the chunk belt: adds up the scrap value of every chunk (tag
/// "scrap") that enters its trigger, swallows the chunk, and at RequiredCount presses one
/// block onto the crusher's pyramid.
class ScrapDetector : public Behaviour<ScrapDetector> {
 public:
  /// Seconds from a pressing to its block appearing.
  static constexpr float kPressSeconds = 0.3f;

  /// Pressed block templates; each carries a Rigidbody and a ScrapItemManager.
  std::vector<Ref<GameObject>> pressedTemplates;
  /// Where a new block appears (position and rotation).
  Ref<Transform> instantiatePos2;
  /// The press model; its Animator has the trigger "press".
  Ref<GameObject> pressingMachineAnimator;
  /// Dust burst of a pressing.
  Ref<ParticleEffect> DustParticle;
  /// Scrap value for one block.
  int RequiredCount = 2;
  /// Carries the crusher's PyramidStack.
  Ref<GameObject> stack;
  /// Scrap value gathered since the last pressing (any excess is dropped at a pressing).
  int count = 0;

  /// Counts and swallows chunks tagged "scrap"; ignores everything else.
  void OnTriggerEnter(Collider& other) override;
  /// Makes one block: 0.3 s later a copy of a random template at instantiatePos2 goes to
  /// the pyramid. Runs may overlap; each makes one block.
  Sequence SpawnPressedBlock();
};

}  // namespace fy
