/*
 * Turns linear progress into eased progress through stateless curve functions. Evaluate settles
 * both ends itself, then picks a curve by enum value; the curves therefore see only t strictly
 * between 0 and 1. Most "out" and "in-out" shapes come from the Out and InOut templates,
 * instantiated with an "in" curve. EaseName maps the same enum to text through a table.
 */
#include "platform/tween/Ease.h"

#include <cmath>

namespace fy {

namespace {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kBack = 1.70158f;  // overshoot of the Back eases (about 10 %)
constexpr float kBackInOut = kBack * 1.525f;
constexpr float kElasticPeriod = 2 * kPi / 3;

// Each family is written once as its "in" curve on 0..1; "out" and "in-out" are mirrored
// from it so the three can never disagree.
float InQuad(float t) { return t * t; }
float InCubic(float t) { return t * t * t; }
// Starts at 2^-10, about 0.001, rather than 0; the exact zero comes from Evaluate's early return.
float InExpo(float t) { return std::exp2(10 * t - 10); }
float InSine(float t) { return 1 - std::cos(t * kPi / 2); }
float InBack(float t) { return (kBack + 1) * t * t * t - kBack * t * t; }
// The 10.75 sets the phase: at t = 1 the sine's argument is -0.75 * 2pi/3 = -pi/2, so the curve
// lands on 1.
float InElastic(float t) { return -std::exp2(10 * t - 10) * std::sin((10 * t - 10.75f) * kElasticPeriod); }
float OutBounce(float t) {
  // n equals d * d, so the first parabola reaches 1 exactly at t = 1 / d. Each later arc is
  // shifted to its own low point: t = 0.5 takes the second and gives about 0.766.
  constexpr float n = 7.5625f, d = 2.75f;
  if (t < 1 / d) return n * t * t;
  if (t < 2 / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}
float InBounce(float t) { return 1 - OutBounce(1 - t); }

template <float (*In)(float)>
float Out(float t) {
  return 1 - In(1 - t);
}
template <float (*In)(float)>
float InOut(float t) {
  // With InQuad, t = 0.25 gives 0.125 and t = 0.75 gives 0.875; the halves meet at 0.5.
  return t < 0.5f ? In(2 * t) / 2 : 1 - In(2 - 2 * t) / 2;
}

// Back's in-out uses a stronger overshoot so each half overshoots like the one-sided curves.
float InBackStrong(float t) { return (kBackInOut + 1) * t * t * t - kBackInOut * t * t; }

// Settles on 1 with a decaying wobble; the (1 - t) factor pins the end exactly.
float SpringCurve(float t) { return 1 - (1 - t) * std::exp(-4 * t) * std::cos(3 * kPi * t); }

}  // namespace

float Evaluate(Ease ease, float t) {
  if (!(t > 0)) return 0;  // also catches NaN
  if (t >= 1) return 1;
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InQuad: return InQuad(t);
    // Expanded form of 1 - (1 - t)^2. Tweens' Drive repeats this formula inline, so change both
    // together.
    case Ease::OutQuad: return t * (2 - t);
    case Ease::InOutQuad: return InOut<InQuad>(t);
    case Ease::InCubic: return InCubic(t);
    case Ease::OutCubic: return Out<InCubic>(t);
    case Ease::InOutCubic: return InOut<InCubic>(t);
    case Ease::InExpo: return InExpo(t);
    case Ease::OutExpo: return Out<InExpo>(t);
    case Ease::InOutExpo: return InOut<InExpo>(t);
    case Ease::InSine: return InSine(t);
    case Ease::OutSine: return Out<InSine>(t);
    case Ease::InOutSine: return InOut<InSine>(t);
    case Ease::InBack: return InBack(t);
    case Ease::OutBack: return Out<InBack>(t);
    case Ease::InOutBack: return InOut<InBackStrong>(t);
    case Ease::InElastic: return InElastic(t);
    case Ease::OutElastic: return Out<InElastic>(t);
    case Ease::InOutElastic: return InOut<InElastic>(t);
    case Ease::InBounce: return InBounce(t);
    case Ease::OutBounce: return OutBounce(t);
    case Ease::InOutBounce: return InOut<InBounce>(t);
    case Ease::Spring: return SpringCurve(t);
  }
  // Reached only by a value that is no enumerator, which then runs linearly.
  return t;
}

std::string_view EaseName(Ease ease) {
  // Indexed by enum value, so the order must match Ease. A forgotten trailing name still compiles
  // and yields an empty view.
  static constexpr std::string_view kNames[kEaseCount] = {
      "Linear",    "InQuad",     "OutQuad",      "InOutQuad", "InCubic",   "OutCubic",    "InOutCubic", "InExpo",
      "OutExpo",   "InOutExpo",  "InSine",       "OutSine",   "InOutSine", "InBack",      "OutBack",    "InOutBack",
      "InElastic", "OutElastic", "InOutElastic", "InBounce",  "OutBounce", "InOutBounce", "Spring"};
  const int i = static_cast<int>(ease);
  return i >= 0 && i < kEaseCount ? kNames[i] : std::string_view("?");
}

}  // namespace fy
