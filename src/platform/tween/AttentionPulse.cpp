/*
 * Drives a scale pulse from a wrapped phase: enabling records the base scale, updates write a
 * multiple of it, and disabling writes it back.
 */
#include "platform/tween/AttentionPulse.h"

#include <cmath>

#include "platform/core/Transform.h"
#include "platform/core/World.h"

namespace fy {

void AttentionPulse::OnEnable() {
  // A copy made mid-pulse arrives with pulsing_ already true, so the copied base is kept.
  if (!pulsing_) baseScale_ = transform().localScale();
  phase_ = 0;
  pulsing_ = true;
}

void AttentionPulse::Update() {
  const TimeState& t = world().time();
  const double p = period > 1e-4f ? period : 1e-4;
  phase_ = std::fmod(phase_ + (realTime ? t.unscaledDeltaTime : t.deltaTime), p);
  // Raised cosine: starts and tops out smoothly, no jump when the pulse wraps.
  const float wave = static_cast<float>(0.5 - 0.5 * std::cos(2 * math::kPi * phase_ / p));
  transform().SetLocalScale(baseScale_ * (1 + (peakScale - 1) * wave));
}

void AttentionPulse::OnDisable() {
  if (!pulsing_) return;
  pulsing_ = false;
  transform().SetLocalScale(baseScale_);
}

}  // namespace fy
