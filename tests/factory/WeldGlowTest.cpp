// A welding robot's glow is a look: it shows only while the robot's torch burns, and only a
// world shown in a window builds it (the headless line stays as it was).
#include <gtest/gtest.h>

#include <optional>
#include <utility>

#include "content/MainScene.h"
#include "factory/RoboticArmManager.h"
#include "factory/WeldGlow.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/fx/ParticleEffect.h"
#include "platform/render/MeshRenderer.h"
#include "platform/store/KeyValueStore.h"
#include "support/MainSceneLoad.h"
#include "support/WorldTest.h"

namespace fy {
namespace {

class WeldGlowTest : public testing::WorldTest {
 protected:
  /// A one-second torch with a glow under it.
  void MakeTorch() {
    Build([&](World& w) {
      GameObject& t = w.CreateGameObject("Torch");
      torch_ = &t.AddComponent<ParticleEffect>();
      torch_->playOnAwake = false;
      torch_->loop = false;
      torch_->duration = 1;
      GameObject& g = w.CreateGameObject("WeldGlow", &t.transform());
      g.transform().SetLocalScale(Vec3(0.2f));
      glow_ = &g.AddComponent<MeshRenderer>(PrimitiveShape::Sphere);
      g.AddComponent<WeldGlow>().torch = torch_;
    });
  }
  bool Lit() const { return glow_->enabled(); }

  ParticleEffect* torch_ = nullptr;
  MeshRenderer* glow_ = nullptr;
};

TEST_F(WeldGlowTest, ShowsWhileTheTorchBurnsAndNeverGrowsPastItsSize) {
  MakeTorch();
  StepFrames(2);
  EXPECT_FALSE(Lit()) << "a cold torch glows";
  torch_->Play();
  float largest = 0, smallest = 1;
  for (int frame = 0; frame < 50; ++frame) {  // well inside the torch's second
    StepFrames(1);
    ASSERT_TRUE(Lit()) << "frame " << frame;
    largest = std::max(largest, glow_->transform().localScale().x);
    smallest = std::min(smallest, glow_->transform().localScale().x);
  }
  EXPECT_LE(largest, 0.2f * 1.05f) << "the flicker outgrows the glow";
  EXPECT_GT(largest, 0.2f * 0.5f);
  EXPECT_GE(smallest, 0.2f * 0.4f) << "the flicker all but puts the glow out";
  EXPECT_GT(largest - smallest, 0.2f * 0.2f) << "the glow does not flicker";
  RunSeconds(1.1);  // past the torch's duration
  EXPECT_FALSE(torch_->isPlaying());
  EXPECT_FALSE(Lit()) << "the glow outlives the torch";
  torch_->Play();
  StepFrames(1);
  EXPECT_TRUE(Lit()) << "the next weld lights it again";
}

TEST_F(WeldGlowTest, AGlowWithoutATorchStaysDark) {
  MakeTorch();
  glow_->gameObject().GetComponent<WeldGlow>()->torch = {};
  StepFrames(2);
  EXPECT_FALSE(Lit());
}

// Each robot's torch carries a glow in a window; the headless line builds none.
TEST_F(WeldGlowTest, OnlyAWorldShownInAWindowBuildsTheGlows) {
  for (const bool shown : {false, true}) {
    WorldOptions options;
    options.shownInWindow = shown;
    MakeWorld(std::move(options));
    std::optional<MainScene> scene;
    ASSERT_EQ(testing::LoadMainScene(world(), scene), "");
    const auto robots = world().FindObjectsOfType<RoboticArmManager>(true);
    ASSERT_FALSE(robots.empty());
    int glows = 0;
    for (const RoboticArmManager* arm : robots) {
      const WeldGlow* glow = arm->weldingParticles->gameObject().GetComponentInChildren<WeldGlow>(true);
      glows += glow != nullptr;
      if (glow) {
        EXPECT_EQ(glow->torch.get(), arm->weldingParticles.get());
      }
    }
    EXPECT_EQ(glows, shown ? static_cast<int>(robots.size()) : 0) << (shown ? "in a window" : "headless");
    EXPECT_TRUE(world().FindObjectsOfType<WeldGlow>(true).empty() != shown);
  }
}

// On the working line a robot's torch burns while it welds, and its glow with it.
TEST_F(WeldGlowTest, ARobotWeldingLightsItsGlow) {
  WorldOptions options;
  options.shownInWindow = true;
  MakeWorld(std::move(options));
  world().store().SetInt("TutorialShown", 1);
  std::optional<MainScene> scene;
  ASSERT_EQ(testing::LoadMainScene(world(), scene), "");
  const auto glows = world().FindObjectsOfType<WeldGlow>(true);
  ASSERT_FALSE(glows.empty());
  const auto lit = [&] {
    for (const WeldGlow* g : glows)
      if (g->gameObject().activeInHierarchy() && g->gameObject().GetComponent<MeshRenderer>()->enabled()) return true;
    return false;
  };
  StepFrames(2);
  EXPECT_FALSE(lit()) << "a glow burns before any weld";
  ASSERT_TRUE(RunUntil(lit, 120)) << "no robot's glow lit in two minutes of the line";
  for (const WeldGlow* g : glows) {
    if (g->gameObject().GetComponent<MeshRenderer>()->enabled() && g->gameObject().activeInHierarchy()) {
      EXPECT_TRUE(g->torch->isPlaying());
    }
  }
}

}  // namespace
}  // namespace fy
