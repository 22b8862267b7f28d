#include <gtest/gtest.h>

#include <cmath>

#include "app/SoundCues.h"
#include "core/CoinsManager.h"
#include "interaction/InteractionScene.h"

namespace fy {
namespace {

/// The cues the window plays, read frame by frame from the main-scene stand-in.
class SoundCuesTest : public testing::InteractionScene {
 protected:
  // Reading once here sets the starting point, so building the scene gives no cues to the tests.
  void SetUp() override {
    InteractionScene::SetUp();
    BuildScene(/*completed=*/true);
    StepFrames(2);
    cues.Read(world());  // the first read only looks
  }
  /// Steps frames and gathers their cues.
  SoundCues::Cues Frames(int n) {
    // Flags are joined with OR because a cue may show in one frame's read and be gone in the next.
    SoundCues::Cues all;
    for (int i = 0; i < n; ++i) {
      StepFrames(1);
      const SoundCues::Cues c = cues.Read(world());
      all.tap |= c.tap, all.coins |= c.coins, all.purchase |= c.purchase, all.unlock |= c.unlock;
      all.refused |= c.refused, all.crusher |= c.crusher;
    }
    return all;
  }
  SoundCues cues;
};

// Coins and a block are added before the new reader's first read, which must take them as its
// starting state.
TEST_F(SoundCuesTest, TheFirstReadOnlyLooks) {
  core.coinsManager->IncreaseCoins(500);
  pyramid->currentStackVal += 1;
  SoundCues fresh;
  const SoundCues::Cues c = fresh.Read(world());
  EXPECT_FALSE(c.tap || c.coins || c.purchase || c.unlock || c.refused || c.crusher);
}

// With the sound at frame n, the block read at n+1 stays silent through n+15 and isn't played
// late; the block read at n+16 sounds.
TEST_F(SoundCuesTest, PressesCloserThanTheGapAreOneCrusherSound) {
  // Each frame is 1/60 s: the gap is 15 frames.
  const int gap = static_cast<int>(std::lround(SoundCues::kCrusherGap * 60));
  const auto pressThen = [&](int frames) {
    pyramid->currentStackVal += 1;
    return Frames(frames).crusher;
  };
  EXPECT_FALSE(Frames(5).crusher) << "no block pressed, no sound";
  EXPECT_TRUE(pressThen(1));
  EXPECT_FALSE(pressThen(gap)) << "the next block a frame later, within the gap";
  EXPECT_TRUE(pressThen(1)) << "the gap has passed";
  EXPECT_FALSE(Frames(gap * 2).crusher) << "nothing pressed since";
}

TEST_F(SoundCuesTest, QuietFramesGiveNoCue) {
  const SoundCues::Cues c = Frames(30);
  EXPECT_FALSE(c.tap || c.coins || c.purchase || c.unlock || c.refused);
}

// The read between the two changes keeps them apart; otherwise one read would cover both, a net
// gain of 400.
TEST_F(SoundCuesTest, CoinsInAndOutAreCoinsAndAPurchase) {
  core.coinsManager->IncreaseCoins(500);
  SoundCues::Cues c = Frames(1);
  EXPECT_TRUE(c.coins);
  EXPECT_FALSE(c.purchase);
  core.coinsManager->DecreaseCoins(100);
  c = Frames(1);
  EXPECT_TRUE(c.purchase);
  EXPECT_FALSE(c.coins);
}

// The tap is heard while the pointer is still down, the refusal after its release.
TEST_F(SoundCuesTest, ARefusedUnlockIsHeardOnceAndAPressIsATap) {
  const Vec2 at = ScreenPointOf(*taps.buySpot);
  world().input().FeedPointerMove(at);
  world().input().FeedPointerDown(at);
  SoundCues::Cues c = Frames(1);
  EXPECT_TRUE(c.tap);
  world().input().FeedPointerUp();
  c = Frames(2);
  EXPECT_TRUE(c.refused) << "1000 coins wanted, none held";
  EXPECT_FALSE(c.unlock);
  EXPECT_FALSE(Frames(10).refused) << "the same refusal is one sound";
}

TEST_F(SoundCuesTest, AnUnlockIsAnUnlockNotAPurchase) {
  core.coinsManager->IncreaseCoins(5000);
  // Uses up the coins cue, so the next read starts from the full wallet.
  Frames(1);
  TapOn(*taps.buySpot);
  ASSERT_EQ(yard->unlockedCrushers, 2);
  const SoundCues::Cues c = Frames(2);
  EXPECT_TRUE(c.unlock);
  EXPECT_FALSE(c.purchase);
}

}  // namespace
}  // namespace fy

namespace fy {
namespace {

TEST_F(SoundCuesTest, ClosingAPanelClicks) {
  TapOn(*taps.crusher);
  RunSeconds(1.2);
  ASSERT_TRUE(PanelShown(0));
  // Takes in whatever opening the panel caused, so the tap checked below can only come from
  // closing it.
  Frames(1);
  ASSERT_TRUE(Close(0));
  EXPECT_TRUE(Frames(1).tap) << "the close button is silent";
  EXPECT_FALSE(Frames(5).tap) << "one press, one click";
}

}  // namespace
}  // namespace fy
