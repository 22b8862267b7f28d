/*
 * Expands one seed into four 64-bit words of state and steps them with shifts, xors and rotations.
 * Integers, floats and rotations are all cut from the high bits of that one stream, so the order
 * of calls decides the results.
 */
#include "platform/core/Random.h"

#include <cmath>

namespace fy {

namespace {
uint64_t SplitMix(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
}  // namespace

void Random::Seed(uint64_t seed) {
  for (auto& s : s_) s = SplitMix(seed);
}

uint64_t Random::Next() {
  const uint64_t result = Rotl(s_[1] * 5, 7) * 9;
  // Taken before the xors below overwrite `s_[1]`.
  const uint64_t t = s_[1] << 17;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = Rotl(s_[3], 45);
  return result;
}

int Random::Range(int a, int b) {
  // Returns before drawing, so an empty range leaves the stream unmoved.
  if (b <= a) return a;
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(b) - a);
  // Multiply-shift maps 32 random bits onto the span without a modulo bias worth noting.
  const uint64_t r = (Next() >> 32) * span >> 32;
  // With a = 3 and b = 7 the span is 4; top bits 0x80000000 give r = 2, hence 5.
  return static_cast<int>(a + static_cast<int64_t>(r));
}

// Divides 24 bits by 2^24 - 1, so exactly 1 can occur.
float Random::value() { return static_cast<float>((Next() >> 40) * (1.0 / 16777215.0)); }

float Random::Range(float a, float b) { return a + (b - a) * value(); }

Quat Random::rotation() {
  // Shoemake's uniform quaternion.
  const double u1 = (Next() >> 11) * (1.0 / 9007199254740992.0);
  const double u2 = (Next() >> 11) * (1.0 / 9007199254740992.0) * 2 * M_PI;
  const double u3 = (Next() >> 11) * (1.0 / 9007199254740992.0) * 2 * M_PI;
  const double a = std::sqrt(1 - u1), b = std::sqrt(u1);
  return glm::normalize(Quat(static_cast<float>(b * std::cos(u3)), static_cast<float>(a * std::sin(u2)),
                             static_cast<float>(a * std::cos(u2)), static_cast<float>(b * std::sin(u3))));
}

}  // namespace fy
