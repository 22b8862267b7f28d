#include <vector>

#include "factory/FactorySceneTest.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

namespace fy {
namespace {

class LineSpeedTest : public testing::FactorySceneTest {
 protected:
  /// The factory with the robot speed level that gives the wanted base speed
  /// (level 1 and 2: 1; level 3: 1.5) and the decay every `resetTime` seconds.
  void BuildAt(int robotLevel, float resetTime = 0.5f) {
    world().store().SetInt("RobotLevel", robotLevel);
    FactoryBalance b;
    b.resetTime = resetTime;
    BuildFactory(b);
  }
  void Taps(int n) {
    for (int k = 0; k < n; ++k) Tap(Vec2(540, 960));
  }
  float speed() { return line().currentTimeScale; }
};

struct TapCase {
  int robotLevel;
  float from;
  int taps;
  float expected;
};

class LineSpeedTapTest : public LineSpeedTest, public ::testing::WithParamInterface<TapCase> {};

TEST_P(LineSpeedTapTest, EachPressAddsOneStepWithinTheBounds) {
  const TapCase& c = GetParam();
  BuildAt(c.robotLevel, 100);  // no decay while tapping
  line().currentTimeScale = c.from;
  Taps(c.taps);
  StepFrames(1);
  EXPECT_NEAR(speed(), c.expected, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Presses, LineSpeedTapTest,
                         ::testing::Values(TapCase{1, 1.0f, 10, 2.0f},   // ten presses: one step each
                                           TapCase{1, 2.95f, 1, 3.0f},   // capped at maxSpeed, not 3.05
                                           TapCase{1, 2.95f, 4, 3.0f},   // and stays there
                                           TapCase{3, 1.0f, 0, 1.5f},    // lifted to the base speed
                                           TapCase{3, 1.5f, 2, 1.7f}));  // presses count from the base

TEST_F(LineSpeedTest, FallsBackOneStepEveryResetTimeAndSettlesAtTheBaseSpeed) {
  BuildAt(3);
  ASSERT_FLOAT_EQ(line().startSpeed, 1.5f);
  line().currentTimeScale = 3;
  std::vector<double> dropTimes;
  float last = speed();
  int framesBelowBase = 0;
  for (int frame = 0; frame < 20 * 60; ++frame) {
    StepFrames(1);
    if (speed() < last) {
      EXPECT_NEAR(last - speed(), 0.1f, 1e-4) << "one step at a time";
      dropTimes.push_back(now());
    }
    framesBelowBase = speed() < 1.5f - 1e-4f ? framesBelowBase + 1 : 0;
    EXPECT_LE(framesBelowBase, 1) << "a step below the base speed is lifted back in the next frame";
    last = speed();
  }
  // 3 down to 1.5 in 0.1 steps; float rounding may leave the speed a hair above 1.5, so a
  // last step can dip below the base, to be lifted back by the clamp.
  ASSERT_GE(dropTimes.size(), 15u);
  ASSERT_LE(dropTimes.size(), 16u);
  for (size_t k = 1; k < dropTimes.size(); ++k) EXPECT_NEAR(dropTimes[k] - dropTimes[k - 1], 0.5, 1.5 / 60);
  EXPECT_NEAR(speed(), 1.5f, 1e-4);
}

TEST_F(LineSpeedTest, TapsHoldTheSpeedUpAgainstTheDecay) {
  BuildAt(1);
  for (int k = 0; k < 10; ++k) Taps(1);
  EXPECT_GT(speed(), 1.5f) << "the decay only runs in frames without a press";
  RunSeconds(10);
  EXPECT_NEAR(speed(), 1.0f, 1e-4);
}

TEST_F(LineSpeedTest, TheMaxSpeedButtonTogglesTheModeAndItsColour) {
  BuildAt(3);
  Image& image = *factory.maxSpeedButton->gameObject().GetComponent<Image>();
  line().currentTimeScale = 2;
  ASSERT_TRUE(PressButton("Canvas/MaxSpeedButton"));
  EXPECT_TRUE(line().maxSpeedActivated);
  EXPECT_EQ(image.color(), (Color{1, 0.92156863f, 0.015686275f, 1}));
  const float before = speed();
  Taps(5);
  EXPECT_NEAR(speed(), before, 0.1f + 1e-4) << "presses change nothing (one decay step may have passed)";
  EXPECT_LE(speed(), before);

  ASSERT_TRUE(PressButton("Canvas/MaxSpeedButton"));
  EXPECT_FALSE(line().maxSpeedActivated) << "a second press switches the mode off again";
  EXPECT_EQ(image.color(), Color::White());
  const float now = speed();
  Taps(3);
  EXPECT_GT(speed(), now) << "presses count again";
}

TEST_F(LineSpeedTest, InMaxSpeedModeTheDecayMaySinkBelowTheBaseByLessThanAStep) {
  BuildAt(3);
  line().currentTimeScale = 3;
  ASSERT_TRUE(PressButton("Canvas/MaxSpeedButton"));
  RunSeconds(20);
  EXPECT_GT(speed(), 1.5f - 0.1f);
  EXPECT_LE(speed(), 1.5f + 1e-4f);
}

}  // namespace
}  // namespace fy
