/*
 * Checks a component that swells an object's scale up and back while it is enabled, and puts the
 * scale back when it stops. The fixture's helper steps the world one frame at a time and keeps the
 * smallest and largest x scale it sees. The tests compare those two numbers with the base scale
 * and with the base times the peak.
 */
#include <algorithm>

#include "platform/core/World.h"
#include "platform/tween/AttentionPulse.h"
#include "support/WorldTest.h"

namespace fy {
namespace {

class AttentionPulseTest : public testing::WorldTest {
 protected:
  // Smallest and largest x scale over `frames` frames.
  std::pair<float, float> Range(Transform& t, int frames) {
    float lo = 1e9f, hi = -1e9f;
    for (int i = 0; i < frames; ++i) {
      StepFrames(1);
      lo = std::min(lo, t.localScale().x);
      hi = std::max(hi, t.localScale().x);
    }
    return {lo, hi};
  }
};

TEST_F(AttentionPulseTest, PulsesWhileEnabledAndRestoresTheExactBaseWhenSwitchedOff) {
  GameObject& button = Make("UpgradeButton");
  button.transform().SetLocalScale(Vec3(0.8f, 0.8f, 1));
  AttentionPulse& pulse = button.AddComponent<AttentionPulse>();
  // The peak multiplies the base, so the top is 0.8 * 1.25 = 1.0. A period of 0.5 s fits twice
  // into the 60 frames measured.
  pulse.peakScale = 1.25f;
  pulse.period = 0.5f;
  auto [lo, hi] = Range(button.transform(), 60);
  EXPECT_NEAR(lo, 0.8f, 0.01f);
  EXPECT_NEAR(hi, 1.0f, 0.01f);

  pulse.SetEnabled(false);
  // No frame is stepped before this check, so switching off has to restore the base at once.
  EXPECT_EQ(button.transform().localScale(), Vec3(0.8f, 0.8f, 1));
  StepFrames(20);
  EXPECT_EQ(button.transform().localScale(), Vec3(0.8f, 0.8f, 1));

  pulse.SetEnabled(true);
  std::tie(lo, hi) = Range(button.transform(), 30);
  EXPECT_NEAR(hi, 1.0f, 0.01f);
  button.SetActive(false);  // hiding the panel counts as switching it off
  EXPECT_EQ(button.transform().localScale(), Vec3(0.8f, 0.8f, 1));
}

TEST_F(AttentionPulseTest, KeepsPulsingWhileTheGameIsPausedUnlessOnGameTime) {
  GameObject& a = Make("a");
  GameObject& b = Make("b");
  a.AddComponent<AttentionPulse>();
  b.AddComponent<AttentionPulse>().realTime = false;
  world().time().timeScale = 0;
  EXPECT_GT(Range(a.transform(), 60).second, 1.05f);
  EXPECT_EQ(Range(b.transform(), 60).second, 1.0f);
}

TEST_F(AttentionPulseTest, ACopyMadeMidPulseKeepsTheOriginalsBase) {
  GameObject& original = Make("orig");
  original.AddComponent<AttentionPulse>();
  StepFrames(15);
  ASSERT_GT(original.transform().localScale().x, 1.02f);  // copied while swollen
  GameObject& copy = world().Instantiate(original);
  // Had the copy taken its swollen scale, above 1.02, as its base, lo would miss 1.0 and hi would
  // pass 1.1.
  const auto [lo, hi] = Range(copy.transform(), 60);
  EXPECT_NEAR(lo, 1.0f, 0.01f);
  EXPECT_NEAR(hi, 1.1f, 0.01f);
  copy.GetComponent<AttentionPulse>()->SetEnabled(false);
  EXPECT_EQ(copy.transform().localScale(), Vec3(1));
}

}  // namespace
}  // namespace fy
