#pragma once
#include <cstdint>

#include "platform/core/Math.h"

namespace fy {

/// Seeded randomness of one world (xoshiro256**), identical on every machine for a seed.
class Random {
 public:
  explicit Random(uint64_t seed = 1) { Seed(seed); }
  void Seed(uint64_t seed);
  /// Uniform integer in [a, b); a when b <= a.
  int Range(int a, int b);
  /// Uniform float in [a, b].
  float Range(float a, float b);
  /// Uniform float in [0, 1].
  float value();
  /// Uniformly distributed rotation.
  Quat rotation();
  uint64_t Next();

 private:
  uint64_t s_[4];
};

}  // namespace fy
