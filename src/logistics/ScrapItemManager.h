#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/tween/Tween.h"

namespace fy {

/// On every pressed block: the block's jump onto its pyramid slot.
class ScrapItemManager : public Behaviour<ScrapItemManager> {
 public:
  /// Duration of the jump onto the pyramid, seconds.
  static constexpr float kJumpSeconds = 0.3f;
  /// Height of the jump arc above the straight path, world units.
  static constexpr float kJumpPower = 5;

  /// The jump onto the pyramid; the truck kills it when it takes the block mid-jump.
  Tween jumpTween;

  /// Jumps the block to `destination` (world) in one hop, 5 units high, in 0.3 s.
  void PlayJumpTween(Vec3 destination);
};

}  // namespace fy
