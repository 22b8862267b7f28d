#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/tween/Tween.h"

namespace fy {

/// A quick tap anywhere speeds the whole game up: the global time scale is tweened toward
/// newTimeScale, then settles at 1.5. A press held longer than about 0.4 s does nothing.
class TimeScaleManager : public Behaviour<TimeScaleManager> {
 public:
  /// Time scale the tween heads for.
  float newTimeScale = 2;
  /// Seconds of the tween (on the tween engine's time-scale clock, which is real time).
  float tweenDuration = 1;
  /// Time scale set when a tween ends; becomes 1.5 at each tap.
  float originalTimeScale = 0;
  /// The last tween started (stopped when this component is destroyed).
  NoCopy<Tween> timeScaleTween;
  /// Game seconds left in the tap window.
  float clickTime = 0;

  /// Runs the tap window and starts a tween on a quick tap.
  void Update() override;
  /// Stops the last tween if it has not completed.
  void OnDestroy() override;

  /// Sets the global time scale.
  void SetTimeScale(float value);
  /// Sets the global time scale to originalTimeScale.
  void ResetTimeScale();
};

}  // namespace fy
