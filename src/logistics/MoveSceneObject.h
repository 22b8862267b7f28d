#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/sequence/Sequence.h"

namespace fy {

class GameObject;
class Transform;

/// A crushed pile (its chunks are its children). Each time the crusher mouth enables it the
/// chunks pop out one every 0.3 s toward jumpPos; 10 s after its release the pile hides
/// itself with whatever chunks it still carries, which returns it to the mouth's pool.
class MoveSceneObject : public Behaviour<MoveSceneObject> {
 public:
  /// Seconds a released pile lives.
  static constexpr float kLifeSeconds = 10;
  /// Seconds between two chunks popping out.
  static constexpr float kChunkInterval = 0.3f;

  /// The chunks in release order.
  std::vector<Ref<GameObject>> chunks;
  /// Where the chunks jump to (the start of the chunk belt); set by the mouth.
  Ref<Transform> jumpPos;
  /// Seconds of life left.
  float timer = kLifeSeconds;

  /// Puts every chunk back on the pile, restarts the 10 s and starts the release.
  void OnEnable() override;
  /// Counts the life down and hides the pile when it runs out.
  void Update() override;

  /// The release: each chunk in turn, after 0.3 s, is shown and jumps (0.3 high, 0.1 s) to jumpPos.
  Sequence jumpChunks();
};

}  // namespace fy
