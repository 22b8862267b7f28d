/*
 * Checks a particle effect's clock, its play states and its live particle count as game time
 * advances. Tests build one effect through MakeEffect, step the world with RunSeconds and read the
 * state back. The steady count follows from the settings made there: 100 particles a second, each
 * living 0.5 s, leave about 50 alive.
 */
#include "platform/core/World.h"
#include "platform/fx/ParticleEffect.h"
#include "support/WorldTest.h"

namespace fy {
namespace {

class ParticleEffectTest : public testing::WorldTest {
 protected:
  ParticleEffect& MakeEffect(bool loop, float duration, bool playOnAwake = true) {
    GameObject* obj = nullptr;
    // The fields are set inside the build step, so playOnAwake has its value before the effect's
    // first state is read.
    Build([&](World& w) {
      obj = &w.CreateGameObject("sparks");
      auto& fx = obj->AddComponent<ParticleEffect>();
      fx.loop = loop;
      fx.duration = duration;
      fx.playOnAwake = playOnAwake;
      fx.emissionRate = 100;
      fx.startLifetime = 0.5f;
    });
    return *obj->GetComponent<ParticleEffect>();
  }
};

TEST_F(ParticleEffectTest, ANonLoopingEffectStopsAfterItsDurationOfGameTime) {
  ParticleEffect& fx = MakeEffect(false, 1.0f);
  EXPECT_TRUE(fx.isPlaying());
  world().time().timeScale = 0.5;  // one second of game time takes two of real time
  RunSeconds(1.9);
  EXPECT_TRUE(fx.isPlaying());
  EXPECT_TRUE(fx.isEmitting());
  EXPECT_NEAR(fx.time(), 0.95f, 1e-3f);
  EXPECT_NEAR(fx.particleCount(), 50, 1);  // rate x lifetime
  // At half speed this adds 0.05 s to the 0.95 s already played, just reaching the duration of 1.
  RunSeconds(0.1);
  EXPECT_FALSE(fx.isPlaying());
  EXPECT_FALSE(fx.isEmitting());
  EXPECT_NEAR(fx.time(), 1.0f, 1e-5f);
  // Its last particles fade out over their lifetime.
  EXPECT_GT(fx.particleCount(), 0);
  // Not playing is not yet stopped: isStopped also waits until the last particle is gone.
  EXPECT_FALSE(fx.isStopped());
  // 1.1 s of real time is 0.55 s of game time, just over the 0.5 s lifetime.
  RunSeconds(1.1);
  EXPECT_EQ(fx.particleCount(), 0);
  EXPECT_TRUE(fx.isStopped());
  fx.Play();  // plays again from the start
  EXPECT_TRUE(fx.isPlaying());
  EXPECT_FLOAT_EQ(fx.time(), 0);
}

TEST_F(ParticleEffectTest, ALoopingEffectPlaysOnAndWrapsItsTime) {
  ParticleEffect& fx = MakeEffect(true, 2.0f);
  RunSeconds(5);
  EXPECT_TRUE(fx.isPlaying());
  // 5 s into a 2 s loop is two full rounds and 1 s.
  EXPECT_NEAR(fx.time(), 1.0f, 1e-3f);
  EXPECT_NEAR(fx.particleCount(), 50, 1);
  // Lowering the cap cuts the live count at once, with no frame between.
  fx.maxParticles = 20;
  EXPECT_EQ(fx.particleCount(), 20);
}

TEST_F(ParticleEffectTest, StopClearPauseAndSetTime) {
  ParticleEffect& fx = MakeEffect(true, 3.0f);
  RunSeconds(1);
  fx.Stop();
  EXPECT_FALSE(fx.isPlaying());
  EXPECT_NEAR(fx.particleCount(), 50, 1);
  // Half a lifetime after emission ends, the older half of the 50 has expired.
  RunSeconds(0.25);
  EXPECT_NEAR(fx.particleCount(), 25, 1);
  fx.Clear();
  EXPECT_EQ(fx.particleCount(), 0);

  fx.Play();
  RunSeconds(0.2);
  fx.Pause();
  const float held = fx.time();
  RunSeconds(1);
  EXPECT_FLOAT_EQ(fx.time(), held);
  EXPECT_TRUE(fx.isPaused());
  fx.Play();
  EXPECT_TRUE(fx.isPlaying());
  RunSeconds(0.1);
  EXPECT_NEAR(fx.time(), held + 0.1f, 1e-3f);

  // 7.5 s less two rounds of 3 s gives 1.5 s, and the particles alive at that time are there
  // without a step.
  fx.SetTime(7.5f);  // a loop wraps a seek into its round
  EXPECT_NEAR(fx.time(), 1.5f, 1e-4f);
  EXPECT_NEAR(fx.particleCount(), 50, 1);
  fx.Stop(true);
  EXPECT_EQ(fx.particleCount(), 0);
  EXPECT_TRUE(fx.isStopped());
}

TEST_F(ParticleEffectTest, DisablingStopsAndClearsAndPlayOnAwakeStartsAfresh) {
  ParticleEffect& fx = MakeEffect(false, 2.0f, false);
  EXPECT_FALSE(fx.isPlaying());  // without playOnAwake it waits for Play
  fx.Play();
  RunSeconds(0.5);
  fx.SetEnabled(false);
  EXPECT_FALSE(fx.isPlaying());
  EXPECT_EQ(fx.particleCount(), 0);
  fx.playOnAwake = true;
  fx.SetEnabled(true);  // with playOnAwake: from the start again
  EXPECT_TRUE(fx.isPlaying());
  EXPECT_FLOAT_EQ(fx.time(), 0);
  // Moves the clock off zero, so the zero read after reactivation proves a restart.
  RunSeconds(0.5);
  fx.gameObject().SetActive(false);
  EXPECT_FALSE(fx.isPlaying());
  fx.gameObject().SetActive(true);
  EXPECT_FLOAT_EQ(fx.time(), 0);
  EXPECT_TRUE(fx.isPlaying());
}

}  // namespace
}  // namespace fy
