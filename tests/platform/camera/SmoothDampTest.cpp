#include <gtest/gtest.h>

#include <cmath>

#include "platform/camera/SmoothDamp.h"

namespace fy {
namespace {

struct DampCase {
  float from;
  float to;
  float smoothTime;
  float frame;              // seconds per step
  float startVelocity = 0;  // units per second toward the target (a swipe's momentum)
};

class SmoothDampTest : public ::testing::TestWithParam<DampCase> {};

TEST_P(SmoothDampTest, ConvergesWithoutOvershoot) {
  const DampCase& c = GetParam();
  const float dir = c.to > c.from ? 1.0f : -1.0f;
  float x = c.from, v = c.startVelocity * dir;
  Vec3 p(c.from, -c.from, 2 * c.from);
  const Vec3 target(c.to, -c.to, 2 * c.to);
  Vec3 pv = glm::normalize(target - p) * c.startVelocity;
  float previous = x;
  const int steps = static_cast<int>(std::ceil(10 * c.smoothTime / c.frame));
  for (int i = 0; i < steps; ++i) {
    x = math::SmoothDamp(x, c.to, v, c.smoothTime, c.frame);
    p = math::SmoothDamp(p, target, pv, c.smoothTime, c.frame);
    ASSERT_LE((x - c.to) * dir, 1e-5f) << "passed the target at step " << i;
    ASSERT_GE((x - previous) * dir, -1e-6f) << "turned back at step " << i;
    ASSERT_LE(glm::dot(p - target, target - Vec3(c.from, -c.from, 2 * c.from)), 1e-4f) << "step " << i;
    previous = x;
  }
  // Ten smoothing times later it sits on the target and has come to rest.
  const float span = std::abs(c.to - c.from);
  EXPECT_NEAR(x, c.to, 1e-3f * span);
  EXPECT_NEAR(v, 0, 1e-2f * span);
  EXPECT_NEAR(glm::distance(p, target), 0, 3e-3f * span);
}

INSTANTIATE_TEST_SUITE_P(Cases, SmoothDampTest,
                         ::testing::Values(DampCase{0, 10, 0.3f, 1 / 60.0f}, DampCase{5, -20, 0.1f, 1 / 60.0f},
                                           DampCase{0, 1, 1.0f, 1 / 30.0f},
                                           // A frame far longer than the smoothing time.
                                           DampCase{0, 100, 0.05f, 1 / 3.0f}, DampCase{-3, 7, 0.5f, 0.25f},
                                           // Momentum toward the target that a free spring would
                                           // carry past it.
                                           DampCase{0, 10, 0.3f, 1 / 60.0f, 200},
                                           DampCase{4, -4, 0.2f, 1 / 30.0f, 150}));

TEST(SmoothDamp, FollowsTheCriticallyDampedCurveAndKeepsItsVelocity) {
  // A critically damped spring with omega = 2 / smoothTime covers 1 - 2/e of the way
  // (about 26 %) in half a smoothing time and 1 - 3/e^2 (about 59 %) in one.
  float x = 0, v = 0;
  for (int i = 0; i < 60; ++i) x = math::SmoothDamp(x, 1, v, 1.0f, 1 / 60.0f);
  EXPECT_NEAR(x, 1 - 3 / std::exp(2.0f), 2e-3f);
  EXPECT_GT(v, 0);
  // A zero frame leaves position and velocity alone.
  const float keepV = v;
  EXPECT_EQ(math::SmoothDamp(x, 1, v, 1.0f, 0), x);
  EXPECT_EQ(v, keepV);
  // Moving the target behind a moving value: the velocity state turns it round smoothly.
  const float before = x;
  x = math::SmoothDamp(x, -1, v, 1.0f, 1 / 60.0f);
  EXPECT_GT(x, before);  // still carried forward by its velocity this frame
}

}  // namespace
}  // namespace fy
