#include "platform/core/World.h"
#include "support/WorldTest.h"

namespace fy {
namespace {

// A fake clock that only moves when a component says so: each phase's share is then exact.
double gFakeNow = 0;
double FakeClock() { return gFakeNow; }

class SlowUpdate : public Behaviour<SlowUpdate> {
 public:
  void Update() override { gFakeNow += 0.005; }
  void LateUpdate() override { gFakeNow += 0.001; }
};

class SlowFixed : public Behaviour<SlowFixed> {
 public:
  void FixedUpdate() override { gFakeNow += 0.002; }
};

class FrameProfileTest : public testing::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    gFakeNow = 0;
    Build([](World& w) {
      GameObject& g = w.CreateGameObject("slow");
      g.AddComponent<SlowUpdate>();
      g.AddComponent<SlowFixed>();
    });
  }
};

TEST_F(FrameProfileTest, EachPhaseGetsTheTimeSpentInIt) {
  world().SetProfileClock(&FakeClock);
  StepFrames(30);  // 1/60 s frames, 50 Hz fixed steps: 25 of them in 0.5 s
  const FrameProfile& p = world().profile();
  EXPECT_EQ(p.frames, 30u);
  EXPECT_NEAR(p.update, 30 * 0.005, 1e-9);
  EXPECT_NEAR(p.lateUpdate, 30 * 0.001, 1e-9);
  EXPECT_NEAR(p.fixedUpdate, 25 * 0.002, 1e-9);
  EXPECT_NEAR(p.total(), gFakeNow, 1e-9);
  EXPECT_EQ(p.sequences, 0.0);

  world().ResetProfile();
  world().SetProfileClock(nullptr);
  StepFrames(10);
  EXPECT_EQ(world().profile().frames, 0u);
  EXPECT_EQ(world().profile().total(), 0.0);
}

}  // namespace
}  // namespace fy
