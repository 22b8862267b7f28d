/*
 * Checks the coin flights, the bank's swelling and the particle effects that FXManager plays.
 * BuildCore has to run first, as it sets up the manager, the coin pools and the effects found in
 * `scene`; a test then starts an effect and steps frames to watch pool objects go active and
 * inactive. The three coin pools share one ring index, `fx().i`, which moves on before a coin is
 * taken, so the first coin of a fresh scene is number 1 and not 0. Flights to the counter run on
 * real time and those between world points on game time, which is why some tests change the time
 * scale.
 */
#include <cmath>
#include <set>

#include "core/CoinsManager.h"
#include "core/CoreSceneTest.h"
#include "feedback/FXManager.h"
#include "platform/camera/Camera.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/fx/ParticleEffect.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/RectTransform.h"
#include "support/Near.h"

namespace fy {
namespace {

using testing::ExpectNear;

class FXManagerTest : public testing::CoreSceneTest {
 protected:
  FXManager& fx() { return *FXManager::instance; }

  /// A car-sized box at `position` (the camera sees the origin from (0, 10, -10)).
  GameObject& MakeCar(Vec3 position) {
    GameObject* car = nullptr;
    Build([&](World& w) {
      car = &w.CreateGameObject("Car");
      car->transform().SetPosition(position);
      // The renderer sits on a child, so a lookup on the car object alone would find none.
      GameObject& body = w.CreateGameObject("Body", &car->transform());
      body.AddComponent<MeshRenderer>(PrimitiveShape::Cube);
    });
    return *car;
  }

  /// Steps `frames` frames and collects the indices of the pool objects seen active.
  static std::set<size_t> ActiveDuring(World& w, const std::vector<Ref<GameObject>>& pool, int frames) {
    // A set, so a coin that stays active for many frames, or flies twice, counts once. The pool is
    // looked at after a step, so what is active before the first one is not seen.
    std::set<size_t> seen;
    for (int f = 0; f < frames; ++f) {
      w.StepFrames(1);
      for (size_t k = 0; k < pool.size(); ++k)
        if (pool[k]->activeSelf()) seen.insert(k);
    }
    return seen;
  }

  /// Frames from now until `coin` goes active, then how many frames it stays active.
  int FlightFrames(GameObject& coin) {
    // Both loops give up after 300 frames, five seconds at 60 a second, so a stuck coin fails the
    // test instead of hanging it. A coin that never starts gives 0. Counting begins after the step
    // that showed the coin active, so the result can be a frame or so off; callers allow 2.
    int guard = 0;
    while (!coin.activeSelf() && guard++ < 300) StepFrames(1);
    int frames = 0;
    while (coin.activeSelf() && frames < 300) {
      StepFrames(1);
      ++frames;
    }
    return frames;
  }
  Vec2 anchored(const Ref<GameObject>& obj) { return RectTransform::Of(*obj).anchoredPosition(); }
};

struct BurstCase {
  const char* name;
  Vec3 carAt;
  int numberOfCoins;
  // The number of different pool objects expected to go active, not the number of flights.
  size_t coinsSeen;
};

class CoinBurstTest : public FXManagerTest, public ::testing::WithParamInterface<BurstCase> {};

TEST_P(CoinBurstTest, SendsItsCoinsOnlyFromAVisibleSource) {
  CoreFixtureOptions o;
  o.numberOfCoins = GetParam().numberOfCoins;
  BuildCore(o);
  GameObject& car = MakeCar(GetParam().carAt);
  fx().TransferCoinFromWorldToCanvas(car);
  // 120 frames are two seconds, time enough for a burst of three to start.
  EXPECT_EQ(ActiveDuring(world(), scene.coinImages, 120).size(), GetParam().coinsSeen);
  EXPECT_EQ(log.errorCount(), 0);
}

// With the camera at (0, 10, -10) looking at the origin, z = -40 lies behind it and x = 200 far
// outside its view. Both give no coins although three are asked for.
INSTANTIATE_TEST_SUITE_P(Sources, CoinBurstTest,
                         ::testing::Values(BurstCase{"OnScreen", Vec3(0, 0, 0), 3, 3},
                                           BurstCase{"BehindTheCamera", Vec3(0, 0, -40), 3, 0},
                                           BurstCase{"FarToTheSide", Vec3(200, 0, 0), 3, 0},
                                           BurstCase{"NoCoins", Vec3(0, 0, 0), 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FXManagerTest, AnOffScreenVehicleStillPaysItsCoins) {
  BuildCore();
  GameObject& car = MakeCar(Vec3(0, 0, -40));
  scene.coinsManager->IncreaseCoins(200);
  fx().TransferCoinFromWorldToCanvas(car);
  // The balance comes from IncreaseCoins alone, so a burst skipped for an unseen car costs the
  // player nothing; the zero sequence count shows that no flight was left running.
  EXPECT_EQ(scene.coinsManager->GetCoins(), 200);
  EXPECT_EQ(fx().sequenceCount(), 0u);
}

TEST_F(FXManagerTest, ACoinFliesFromTheSourceOnScreenToTheCounterAndBouncesIt) {
  CoreFixtureOptions o;
  o.numberOfCoins = 1;
  BuildCore(o);
  GameObject& car = MakeCar(Vec3(1, 0, 2));
  fx().TransferCoinFromWorldToCanvas(car);
  GameObject& coin = *scene.coinImages[1];  // the ring index moves before each take
  while (!coin.activeSelf()) StepFrames(1);
  const Vec3 screen = scene.camera->WorldToScreenPoint(Vec3(1, 0, 2));
  const Rect r = RectTransform::ScreenRectOf(coin);
  // The coin may already have flown for a frame when it is first seen active, hence the 20 pixels
  // of slack.
  EXPECT_NEAR(r.center().x, screen.x, 20) << "starts near where the car is on screen";
  EXPECT_NEAR(r.center().y, screen.y, 20);

  while (coin.activeSelf()) StepFrames(1);
  EXPECT_EQ(anchored(scene.coinImages[1]), anchored(scene.coinIcon)) << "lands on the counter icon";
  // The largest distance of the scale from 1 in either direction, so a bounce that begins by
  // shrinking counts too.
  float swing = 0;
  for (int f = 0; f < 30; ++f) {
    StepFrames(1);
    swing = std::max(swing, std::abs(scene.coinIcon->transform().localScale().x - 1));
  }
  EXPECT_GT(swing, 0.02f) << "the icon bounces as the coin lands";
  // Half a second has passed in the loop; this leaves the bounce time to end, and the icon must be
  // back at its normal size.
  RunSeconds(1.1);
  ExpectNear(scene.coinIcon->transform().localScale(), Vec3(1), testing::kSteppedEps);
}

class FlightClockTest : public FXManagerTest, public ::testing::WithParamInterface<float> {};

// At 60 frames a second a 0.7 s flight lasts 42 frames of real time.
TEST_P(FlightClockTest, CounterFlightsRunOnRealTimeWorldFlightsOnGameTime) {
  CoreFixtureOptions o;
  o.numberOfCoins = 1;
  BuildCore(o);
  const float timeScale = GetParam();
  Time::SetTimeScale(timeScale);
  GameObject& car = MakeCar(Vec3(0, 0, 0));

  fx().TransferCoinFromWorldToCanvas(car);
  EXPECT_NEAR(FlightFrames(*scene.coinImages[1]), 42, 2);

  // Works out the next ring index before the call, by the manager's own rule: one further, or 0
  // after the last. The counter flight above has already moved the shared index from 0 to 1, so
  // coin 2 is the one to watch.
  const int worldCoin = fx().i < static_cast<int>(scene.worldCoins.size()) - 1 ? fx().i + 1 : 0;
  fx().TransferFromWorldToWorld(Vec3(0, 0, 0), Vec3(2, 0, 0));
  // Game time runs `timeScale` times as fast, so at scale 3 the flight takes 42 / 3 = 14 real
  // frames, while the counter flight above stays at 42.
  EXPECT_NEAR(FlightFrames(*scene.worldCoins[static_cast<size_t>(worldCoin)]), 42 / timeScale, 2);
}

INSTANTIATE_TEST_SUITE_P(TimeScales, FlightClockTest, ::testing::Values(1.0f, 3.0f));

TEST_F(FXManagerTest, WorldCoinsAimedAtTheBankSwellItAndLetItGoBack) {
  BuildCore();
  const Vec3 bankAt = scene.bank->position();
  fx().TransferFromWorldToWorld(Vec3(0, 0, 0), bankAt);
  float biggest = 1;
  for (int f = 0; f < 60; ++f) {
    StepFrames(1);
    biggest = std::max(biggest, scene.bank->localScale().x);
  }
  // Two coins bring the scale to 1.1 at most, so going past it takes at least three of the five
  // adding up before the bank shrinks back.
  EXPECT_GT(biggest, 1.1f) << "each coin adds 0.05 to the scale";
  RunSeconds(1.5);
  ExpectNear(scene.bank->localScale(), Vec3(1), testing::kSteppedEps);
  for (const auto& coin : scene.worldCoins) EXPECT_FALSE(coin->activeSelf());
}

TEST_F(FXManagerTest, CoinsAimedElsewhereNeverTouchTheBank) {
  BuildCore();
  // A centimetre off is already another target: a point merely close to the bank must not count as
  // the bank. The scale is compared exactly on each frame, so the smallest swelling fails.
  fx().TransferFromWorldToWorld(Vec3(0, 0, 0), scene.bank->position() + Vec3(0.01f, 0, 0));
  for (int f = 0; f < 150; ++f) {
    StepFrames(1);
    ASSERT_EQ(scene.bank->localScale(), Vec3(1)) << "frame " << f;
  }
}

TEST_F(FXManagerTest, WorldCoinsFlyFromTheSourceToTheTarget) {
  BuildCore();
  fx().TransferFromWorldToWorld(Vec3(-3, 1, 0), Vec3(3, 1, 0));
  GameObject& first = *scene.worldCoins[1];
  while (!first.activeSelf()) StepFrames(1);
  // The path runs from x = -3 to 3; the one unit of slack covers the first frame of flight.
  EXPECT_LT(first.transform().position().x, -2);
  EXPECT_EQ(ActiveDuring(world(), scene.worldCoins, 90).size(), 5u);
  // A landed coin is switched off where it arrived, so its position can still be read.
  ExpectNear(first.transform().position(), Vec3(3, 1, 0), testing::kSteppedEps);
}

TEST_F(FXManagerTest, InterfaceCoinsStartWhereTheyRestAndLandOnTheTarget) {
  BuildCore();
  // Read before the transfer, because the flight moves the coin itself and leaves it at the
  // target.
  const Vec3 rest = scene.worldCurrency[1]->transform().position();
  fx().TransferFromUIToWorld(Vec3(-4, 0, 4));
  GameObject& first = *scene.worldCurrency[1];
  while (!first.activeSelf()) StepFrames(1);
  EXPECT_LT(glm::distance(first.transform().position(), rest), 1.0f) << "one frame of flight at most";
  EXPECT_EQ(ActiveDuring(world(), scene.worldCurrency, 90).size(), 5u);
  EXPECT_FALSE(first.activeSelf());
  ExpectNear(first.transform().position(), Vec3(-4, 0, 4), testing::kSteppedEps);
}

TEST_F(FXManagerTest, TheSharedRingIndexStaysInsideAShorterPool) {
  CoreFixtureOptions o;
  // Shorter than the burst of five, so coins 0 and 1 have to be used twice.
  o.worldCoinPool = 3;
  BuildCore(o);
  fx().i = 6;  // left there by a long burst from the 8 coin images
  fx().TransferFromWorldToWorld(Vec3(0, 0, 0), Vec3(1, 0, 0));
  StepFrames(7);
  EXPECT_TRUE(scene.worldCoins[0]->activeSelf()) << "6 is past the end of a pool of 3: start again at 0";
  RunSeconds(1);
  EXPECT_EQ(fx().i, 1) << "five coins from 6: 0, 1, 2, 0, 1";
}

TEST_F(FXManagerTest, ACrusherUnlockEffectPlaysAfterRealSeconds) {
  BuildCore();
  Time::SetTimeScale(0);  // even with the game paused
  fx().PlayCrusherUnlockPart(2);
  // At scale 0 game time stands still, so a delay counted in it would never end. The effect must
  // start between 0.6 and 0.8 real seconds.
  RunSeconds(0.6);
  EXPECT_FALSE(scene.crusherParticles[2]->isPlaying());
  RunSeconds(0.2);
  EXPECT_TRUE(scene.crusherParticles[2]->isPlaying());
  // The argument is used as the index itself; a count from one would have played this neighbour.
  EXPECT_FALSE(scene.crusherParticles[1]->isPlaying());
}

TEST_F(FXManagerTest, UnlockAndLevelEndEffectsPlayWhereTheyStand) {
  BuildCore();
  struct Case {
    void (FXManager::*play)();
    Ref<ParticleEffect> effect;
  };
  const Case cases[] = {{&FXManager::PlayShipUnlockPart, scene.shipUnlockPart},
                        {&FXManager::PlayPowerhouseUnlockPart, scene.powerhouseUnlockPart},
                        {&FXManager::PlayPlaneUnlockPart, scene.planeUnlockPart},
                        {&FXManager::PlayConfettiOnLevelEnd, scene.confettiOnLevelEnd}};
  for (const Case& c : cases) {
    // Taken before the effect plays, so that a move made by the call shows up.
    const Vec3 at = c.effect->transform().position();
    (fx().*c.play)();
    EXPECT_TRUE(c.effect->isPlaying()) << c.effect->gameObject().name;
    EXPECT_EQ(c.effect->transform().position(), at);
  }
}

TEST_F(FXManagerTest, UpgradeBurstPlaysBelowAndConfettiAbove) {
  BuildCore();
  GameObject& robot = Make("Robot");
  robot.transform().SetPosition(Vec3(1, 2, 3));
  fx().PlayUpgradeParticles(robot);
  fx().PlayConfettiParticles(robot);
  // The robot stands at y = 2: the burst goes one unit below it and the confetti one above, with x
  // and z unchanged.
  ExpectNear(scene.upgradeParticles->transform().position(), Vec3(1, 1, 3), testing::kSteppedEps);
  ExpectNear(scene.confetti->transform().position(), Vec3(1, 3, 3), testing::kSteppedEps);
  EXPECT_TRUE(scene.upgradeParticles->isPlaying());
  EXPECT_TRUE(scene.confetti->isPlaying());
}

// With `destroyParticles` false the copy is still destroyed, but after 8 seconds instead of 2.
struct HitCase {
  bool destroyParticles;
  double lifetime;
};

class HitParticlesTest : public FXManagerTest, public ::testing::WithParamInterface<HitCase> {};

TEST_P(HitParticlesTest, ACopyPlaysAboveTheHitAndIsDestroyedAfterItsTime) {
  BuildCore();
  ParticleEffect* hit = nullptr;
  Build([&](World& w) {
    GameObject& t = w.CreateGameObject("Hit");
    t.transform().SetEulerAngles(Vec3(0, 90, 0));
    hit = &t.AddComponent<ParticleEffect>();
    hit->playOnAwake = false;
    // The original is switched off, so the search by name below has to come back with the active
    // copy, which bears the same name.
    t.SetActive(false);
  });
  fx().PlayPlayerHitParticles(*hit, Vec3(2, 0, 1), GetParam().destroyParticles);
  GameObject* copy = world().Find("Hit");
  ASSERT_NE(copy, nullptr);
  // Turns false once the object is destroyed, where the raw pointer would be left dangling.
  Ref<GameObject> copyRef(copy);
  ExpectNear(copy->transform().position(), Vec3(2, 0.3f, 1), testing::kSteppedEps);
  EXPECT_NEAR(copy->transform().eulerAngles().y, 90, 1e-3f);
  EXPECT_TRUE(copy->GetComponent<ParticleEffect>()->isPlaying());
  EXPECT_FALSE(hit->isPlaying());
  // Brackets the lifetime by a tenth of a second on both sides: for 2 s the copy must exist at 1.9
  // and be gone at 2.1.
  RunSeconds(GetParam().lifetime - 0.1);
  EXPECT_TRUE(copyRef);
  RunSeconds(0.2);
  EXPECT_FALSE(copyRef);
  // The original has to survive, since later hits are copied from it.
  EXPECT_FALSE(hit->gameObject().destroyPending());
}

INSTANTIATE_TEST_SUITE_P(Lifetimes, HitParticlesTest, ::testing::Values(HitCase{true, 2.0}, HitCase{false, 8.0}));

}  // namespace
}  // namespace fy
