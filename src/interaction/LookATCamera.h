#pragma once
#include "platform/core/Component.h"

namespace fy {

/// Turns a world label or sign, every frame, toward the main camera's heading and roll
/// (never its pitch), so that it reads upright from wherever the camera stands.
class LookATCamera : public Behaviour<LookATCamera> {
 public:
  /// Turn rate: the blend factor per second of the rotation toward the camera's.
  static constexpr float kTurnRate = 11;

  /// Blends toward the camera's heading and roll with pitch 0.
  void Update() override;
};

}  // namespace fy
