#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace fy {

/// Pulses its object's local scale between the scale it had when enabled and that scale
/// times `peakScale`, over and over, while enabled (an upgrade button asking for attention).
/// Disabling it (or deactivating the object) puts the base scale back exactly; a copy made
/// while it pulses pulses around the same base.
class AttentionPulse final : public Behaviour<AttentionPulse> {
 public:
  /// Scale factor at the top of a pulse (1.1 = ten percent larger).
  float peakScale = 1.1f;
  /// Seconds for one pulse out and back.
  float period = 1.0f;
  /// Counts real time, so the pulse goes on while the game is paused.
  bool realTime = true;

  void OnEnable() override;
  void Update() override;
  void OnDisable() override;

 private:
  // Copied on purpose: a copy made mid-pulse starts from a pulsed scale, and must keep the
  // original's base instead of taking that as its own.
  Vec3 baseScale_{1, 1, 1};
  double phase_ = 0;  // seconds into the current pulse
  bool pulsing_ = false;
};

}  // namespace fy
