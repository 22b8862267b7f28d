#pragma once
#include <cstdint>
#include <string_view>

namespace fy {

/// Shape of a tween's progress over its duration. Every ease maps 0 to 0 and 1 to 1
/// exactly; Back, Elastic and Spring overshoot in between.
enum class Ease : uint8_t {
  Linear,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InExpo,
  OutExpo,
  InOutExpo,
  InSine,
  OutSine,
  InOutSine,
  InBack,
  OutBack,
  InOutBack,
  InElastic,
  OutElastic,
  InOutElastic,
  InBounce,
  OutBounce,
  InOutBounce,
  /// Overshoots the end and settles on it like a damped spring (punches).
  Spring,
};

/// Number of Ease values (for tables over every ease).
inline constexpr int kEaseCount = static_cast<int>(Ease::Spring) + 1;

/// Eased progress for linear progress `t`; t <= 0 gives 0 and t >= 1 gives 1.
float Evaluate(Ease ease, float t);

/// The ease's name as written in code ("OutQuad").
std::string_view EaseName(Ease ease);

}  // namespace fy
