/*
 * Tests how a quick tap speeds up the game: a tween raises the time scale toward 2 and sets it to
 * 1.5 when it ends, where it stays. The tests tap or hold at one point, run the clock and read
 * Time::timeScale, which is shared by all tweens, so overlapping taps affect each other.
 */
#include "core/TimeScaleManager.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "support/WorldTest.h"

namespace fy {
namespace {

const Vec2 kScreenMiddle(540, 960);

class TimeScaleManagerTest : public testing::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    manager = &Make("TimeScaleManager").AddComponent<TimeScaleManager>();
  }
  float scale() { return Time::timeScale(); }
  TimeScaleManager* manager = nullptr;
};

struct HoldCase {
  const char* name;
  double heldSeconds;
  bool speedsUp;
};

class TapWindowTest : public TimeScaleManagerTest, public ::testing::WithParamInterface<HoldCase> {};

TEST_P(TapWindowTest, OnlyAQuickReleaseSpeedsTheGameUp) {
  if (GetParam().heldSeconds == 0)
    Tap(kScreenMiddle);
  else
    Hold(kScreenMiddle, GetParam().heldSeconds);
  RunSeconds(0.5);
  // Half a second after the release a started tween is already above its final 1.5; after 1.5 s
  // more it has settled.
  EXPECT_EQ(scale() > 1.5f, GetParam().speedsUp) << scale();
  RunSeconds(1.5);
  EXPECT_FLOAT_EQ(scale(), GetParam().speedsUp ? 1.5f : 1.0f);
}

// The cases place the limit between 0.2 and 0.5 s without fixing it exactly.
INSTANTIATE_TEST_SUITE_P(Holds, TapWindowTest,
                         ::testing::Values(HoldCase{"Tap", 0, true}, HoldCase{"HeldAFifth", 0.2, true},
                                           HoldCase{"HeldHalfASecond", 0.5, false},
                                           HoldCase{"HeldASecond", 1.0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TimeScaleManagerTest, TheTweenHeadsForTwoAndSettlesAtOneAndAHalf) {
  Tap(kScreenMiddle);
  // The highest value is gathered frame by frame, since the final 1.5 no longer shows that the
  // tween came near 2.
  float peak = 0;
  for (int f = 0; f < 90; ++f) {
    StepFrames(1);
    peak = std::max(peak, scale());
  }
  EXPECT_GT(peak, 1.9f);
  EXPECT_LE(peak, 2.0f);
  EXPECT_FLOAT_EQ(scale(), 1.5f);
  EXPECT_FLOAT_EQ(manager->originalTimeScale, 1.5f);
  RunSeconds(3);
  EXPECT_FLOAT_EQ(scale(), 1.5f) << "nothing brings it back to 1";
}

TEST_F(TimeScaleManagerTest, TwoQuickTapsLeaveOneAndAHalfOnceBothTweensEnd) {
  Tap(kScreenMiddle);
  RunSeconds(0.3);
  Tap(kScreenMiddle);
  // 1.1 s after the first tap and 0.8 s after the second.
  RunSeconds(0.8);
  EXPECT_GT(scale(), 1.5f) << "the second tween still runs after the first has ended";
  RunSeconds(1.0);
  EXPECT_FLOAT_EQ(scale(), 1.5f);
}

TEST_F(TimeScaleManagerTest, DestroyingItStopsTheLastTween) {
  Tap(kScreenMiddle);
  RunSeconds(0.3);
  Destroy(manager->gameObject());
  StepFrames(1);
  // Stopped halfway, the scale keeps the value it had and does not settle at 1.5.
  const float frozen = scale();
  EXPECT_GT(frozen, 1);
  EXPECT_LT(frozen, 2);
  RunSeconds(2);
  EXPECT_FLOAT_EQ(scale(), frozen);
}

TEST_F(TimeScaleManagerTest, AnEarlierTweenThatOutlivesItStillSettlesTheScale) {
  Tap(kScreenMiddle);
  RunSeconds(0.3);
  Tap(kScreenMiddle);
  // Only the latest tween stops with the manager; the first one runs on and sets 1.5 at its end.
  Destroy(manager->gameObject());
  StepFrames(1);
  RunSeconds(2);
  EXPECT_FLOAT_EQ(scale(), 1.5f);
}

}  // namespace
}  // namespace fy
