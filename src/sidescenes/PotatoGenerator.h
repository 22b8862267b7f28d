#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace fy {

class GameObject;
class Transform;

/// The fries line's potato dispenser: drops the potatoes of its pool one after another at
/// `startPos`, shaking itself, putting one random hopper potato back on top of the hopper
/// and pulsing a sign with every drop. Runs for as long as the scene lives.
class PotatoGenerator final : public Behaviour<PotatoGenerator> {
 public:
  /// Pool of potatoes, dropped in order and reused from the start when it runs out.
  std::vector<Ref<GameObject>> potatos;
  /// Index into `potatos` of the next potato to drop.
  int i = 0;
  /// Where each potato is dropped (its world position).
  Ref<Transform> startPos;
  /// Object whose local scale pulses on every drop.
  Ref<GameObject> potatoScaleRef;
  /// Where a shuffled potato is put back (its world position).
  Ref<Transform> potatoSpawnPos;
  /// Potatoes that are shuffled back to `potatoSpawnPos`, one per drop.
  std::vector<Ref<GameObject>> potatosForShuffle;
  /// Seconds of game time between two drops.
  float PotatoGenerationSpeed = 0;

  /// Sets the global time scale to 1.5 for the rest of the run and starts dropping.
  void Start() override;
  /// One drop cycle; each cycle waits `PotatoGenerationSpeed` seconds and starts the next.
  Sequence GeneratePotatoes();
  /// Shakes the dispenser's own position for 1 s.
  void ShakePosition();
  /// Shrinks one random potato of `potatosForShuffle`, puts it at `potatoSpawnPos` and grows
  /// it back, and pulses `potatoScaleRef` out and back by a random 0.35..0.58.
  void ShufflePotatos();

 private:
  void DropNext();
};

}  // namespace fy
