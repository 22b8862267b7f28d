#include "core/TimeScaleManager.h"

#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/tween/Tweens.h"

namespace fy {

void TimeScaleManager::Update() {
  if (clickTime >= 0) clickTime -= Time::deltaTime();
  const Input& input = world().input();
  if (input.pointerWentDown()) clickTime = 0.5f;
  if (input.pointerWentUp() && clickTime > 0.1f) {
    clickTime = 0;
    originalTimeScale = 1.5f;
    // Earlier tweens are not stopped on destruction and may finish after this component is
    // gone: they then set the value ResetTimeScale would have set.
    Ref<TimeScaleManager> self(this);
    const float settle = originalTimeScale;
    timeScaleTween.value = world().module<Tweens>().TimeScale(newTimeScale, tweenDuration).OnComplete([self, settle] {
      if (self)
        self->ResetTimeScale();
      else
        Time::SetTimeScale(settle);
    });
  }
}

void TimeScaleManager::OnDestroy() {
  if (timeScaleTween.value.IsActive() && !timeScaleTween.value.IsComplete()) timeScaleTween.value.Kill();
}

void TimeScaleManager::SetTimeScale(float value) { Time::SetTimeScale(value); }

void TimeScaleManager::ResetTimeScale() { Time::SetTimeScale(originalTimeScale); }

}  // namespace fy
