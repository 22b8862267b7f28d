#pragma once
#include <cstdint>

#include "platform/sequence/Sequence.h"
#include "platform/tween/Ease.h"
#include "platform/tween/SmallFunction.h"

namespace fy {

class Tweens;

/// A completion callback or delayed call; a lambda capturing up to four pointers is stored
/// without a heap allocation.
using TweenCallback = SmallFunction<void(), 32>;

/// Handle to one running tween of a Tweens module (slot index plus generation). Copyable and
/// cheap; once the tween has ended every call on it is ignored, and a handle never reaches a
/// later tween that reuses the slot. Valid while the module's world lives.
class Tween {
 public:
  Tween() = default;

  /// Replaces the ease (default OutQuad; shakes and punches default to Linear).
  Tween& SetEase(Ease ease);
  /// Waits `seconds` on the tween's clock before it starts (and reads its start value);
  /// ignored once the tween has started.
  Tween& SetDelay(float seconds);
  /// Clock::Game (scaled by the time scale, the default for tweens) or Clock::Real.
  Tween& SetClock(Clock clock);
  /// Called once when the tween reaches its end or is killed with completion; never when it
  /// is killed plainly or its target was destroyed. Replaces an earlier callback.
  Tween& OnComplete(TweenCallback fn);

  /// Stops the tween. With `complete` it jumps to its end value and fires its callback first
  /// (unless its target is gone).
  void Kill(bool complete = false);
  /// True from the start until the tween ends (delays count as active).
  bool IsActive() const;
  /// True once the tween ran to its end or was killed with completion. A handle whose slot
  /// has since been reused by many later tweens answers false.
  bool IsComplete() const;

  bool operator==(const Tween&) const = default;

 private:
  friend class Tweens;
  Tween(Tweens* owner, uint32_t slot, uint32_t generation) : owner_(owner), slot_(slot), generation_(generation) {}

  Tweens* owner_ = nullptr;
  uint32_t slot_ = 0;
  uint32_t generation_ = 0;
};

}  // namespace fy
