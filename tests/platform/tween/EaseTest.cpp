/*
 * Checks the easing curves from four sides: end points and range, the list of curves itself, the
 * symmetry within an in, out and in-out family, and known values. The parameterised fixtures hold
 * no state; the instantiations feed rows to the test bodies, which call Evaluate and compare the
 * result. A new curve needs a row in the shape table and a higher count, plus a family row or a
 * known value where one applies.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/tween/Ease.h"

namespace fy {
namespace {

struct EaseCase {
  Ease ease;
  bool overshoots;  // leaves 0..1 somewhere in between (Back, Elastic, Spring)
};

class EaseShapeTest : public ::testing::TestWithParam<EaseCase> {};

TEST_P(EaseShapeTest, EndPointsAreExactAndApproachedContinuously) {
  const Ease e = GetParam().ease;
  EXPECT_EQ(Evaluate(e, 0.0f), 0.0f);
  EXPECT_EQ(Evaluate(e, 1.0f), 1.0f);
  EXPECT_EQ(Evaluate(e, -0.5f), 0.0f);
  EXPECT_EQ(Evaluate(e, 1.5f), 1.0f);
  // NaN makes every ordered comparison false, so a plain "t <= 0" guard would let it through. The
  // rule checked here is that it counts as the start.
  EXPECT_EQ(Evaluate(e, std::nanf("")), 0.0f);
  // No jump at either end: the guards must not hide a formula that misses its end point.
  EXPECT_NEAR(Evaluate(e, 1e-4f), 0.0f, 0.01f);
  EXPECT_NEAR(Evaluate(e, 1 - 1e-4f), 1.0f, 0.01f);
}

TEST_P(EaseShapeTest, StaysInRangeUnlessItIsAnOvershootingEase) {
  const EaseCase c = GetParam();
  float lo = 0, hi = 1;
  for (int i = 0; i <= 1000; ++i) {
    const float v = Evaluate(c.ease, static_cast<float>(i) / 1000.0f);
    // This has to come before the min and max below: with NaN as the second argument both keep the
    // old value, so a broken curve would otherwise pass unnoticed.
    ASSERT_TRUE(std::isfinite(v)) << "at " << i;
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  // An overshooting ease must leave the range by more than 0.02 on at least one side, so a wrong
  // flag in the table fails too. The others get rounding slack only at the top.
  if (c.overshoots)
    EXPECT_TRUE(lo < -0.02f || hi > 1.02f) << "lo " << lo << " hi " << hi;
  else
    EXPECT_TRUE(lo >= 0 && hi <= 1.0f + 1e-6f) << "lo " << lo << " hi " << hi;
}

INSTANTIATE_TEST_SUITE_P(
    AllEases, EaseShapeTest,
    ::testing::Values(EaseCase{Ease::Linear, false}, EaseCase{Ease::InQuad, false}, EaseCase{Ease::OutQuad, false},
                      EaseCase{Ease::InOutQuad, false}, EaseCase{Ease::InCubic, false}, EaseCase{Ease::OutCubic, false},
                      EaseCase{Ease::InOutCubic, false}, EaseCase{Ease::InExpo, false}, EaseCase{Ease::OutExpo, false},
                      EaseCase{Ease::InOutExpo, false}, EaseCase{Ease::InSine, false}, EaseCase{Ease::OutSine, false},
                      EaseCase{Ease::InOutSine, false}, EaseCase{Ease::InBack, true}, EaseCase{Ease::OutBack, true},
                      EaseCase{Ease::InOutBack, true}, EaseCase{Ease::InElastic, true},
                      EaseCase{Ease::OutElastic, true}, EaseCase{Ease::InOutElastic, true},
                      EaseCase{Ease::InBounce, false}, EaseCase{Ease::OutBounce, false},
                      EaseCase{Ease::InOutBounce, false}, EaseCase{Ease::Spring, true}),
    [](const auto& info) { return std::string(EaseName(info.param.ease)); });

TEST(EaseTableTest, EveryEaseIsListed) {
  // The table above must grow with the enum; a new ease without a case would go untested.
  EXPECT_EQ(kEaseCount, 23);
  // Casting the index relies on the enum running from 0 to 22 without gaps.
  for (int i = 0; i < kEaseCount; ++i) EXPECT_NE(EaseName(static_cast<Ease>(i)), "?") << i;
}

struct Family {
  Ease in, out, inOut;
};

class EaseFamilyTest : public ::testing::TestWithParam<Family> {};

TEST_P(EaseFamilyTest, OutMirrorsInAndInOutIsPointSymmetric) {
  const Family f = GetParam();
  for (int i = 1; i < 100; ++i) {
    const float t = static_cast<float>(i) / 100.0f;
    // Out is In turned by half a turn. For the quad family at t = 0.75, In(0.25) = 0.0625, so Out
    // must give 0.9375.
    EXPECT_NEAR(Evaluate(f.out, t), 1 - Evaluate(f.in, 1 - t), 1e-5f) << "t " << t;
    EXPECT_NEAR(Evaluate(f.inOut, t) + Evaluate(f.inOut, 1 - t), 1.0f, 1e-5f) << "t " << t;
  }
  // The loop already meets t = 0.5 at i = 50, but this holds the midpoint to a tighter tolerance.
  EXPECT_NEAR(Evaluate(f.inOut, 0.5f), 0.5f, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(Families, EaseFamilyTest,
                         ::testing::Values(Family{Ease::InQuad, Ease::OutQuad, Ease::InOutQuad},
                                           Family{Ease::InCubic, Ease::OutCubic, Ease::InOutCubic},
                                           Family{Ease::InExpo, Ease::OutExpo, Ease::InOutExpo},
                                           Family{Ease::InSine, Ease::OutSine, Ease::InOutSine},
                                           Family{Ease::InBack, Ease::OutBack, Ease::InOutBack},
                                           Family{Ease::InElastic, Ease::OutElastic, Ease::InOutElastic},
                                           Family{Ease::InBounce, Ease::OutBounce, Ease::InOutBounce}),
                         [](const auto& info) { return std::string(EaseName(info.param.inOut)); });

struct Known {
  Ease ease;
  float t, value;
};

class EaseValueTest : public ::testing::TestWithParam<Known> {};

TEST_P(EaseValueTest, MatchesTheTextbookCurve) {
  const Known k = GetParam();
  EXPECT_NEAR(Evaluate(k.ease, k.t), k.value, 1e-4f);
}

// OutBounce has two rows, so naming cases by ease would clash; the default index names are used
// instead. Its second row, t = 1 / 2.75, is where the curve first touches 1.
INSTANTIATE_TEST_SUITE_P(Values, EaseValueTest,
                         ::testing::Values(Known{Ease::Linear, 0.3f, 0.3f}, Known{Ease::InQuad, 0.5f, 0.25f},
                                           Known{Ease::OutQuad, 0.5f, 0.75f}, Known{Ease::InOutQuad, 0.25f, 0.125f},
                                           Known{Ease::InCubic, 0.5f, 0.125f}, Known{Ease::OutCubic, 0.5f, 0.875f},
                                           Known{Ease::InExpo, 0.5f, 0.03125f}, Known{Ease::InSine, 0.5f, 0.2928932f},
                                           Known{Ease::OutSine, 0.5f, 0.7071068f},
                                           Known{Ease::InBack, 0.5f, -0.0876975f},
                                           Known{Ease::OutBounce, 0.5f, 0.765625f},
                                           Known{Ease::OutBounce, 1 / 2.75f, 1.0f}));

}  // namespace
}  // namespace fy
