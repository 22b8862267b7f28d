// What the scene renderer promises whatever the look of the day: skipping the sky where no
// view ray rises changes no pixel at any camera pose, and a thing held over the ground
// throws a shadow on it that only darkens. Small fixture scenes; skips where the machine
// gives no GL context.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/camera/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/fx/ParticleEffect.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "view/GameWindow.h"
#include "view/SceneRenderer.h"
#include "view/Screenshot.h"

namespace fy {
namespace {

class RendererContractsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    std::string problem;
    view::WindowOptions wo;
    wo.width = 270;
    wo.height = 480;
    window_ = view::GameWindow::Open(wo, &problem);
    if (!window_) GTEST_SKIP() << problem;
    pixels_ = window_->drawableSize();
    w_ = static_cast<int>(pixels_.x);
    h_ = static_cast<int>(pixels_.y);
    GameObject& eye = world_.CreateGameObject("Camera");
    eye.tag = "MainCamera";
    camera_ = &eye.AddComponent<Camera>();
  }
  void TearDown() override { window_.reset(); }

  std::vector<unsigned char> Picture(const view::SceneLook& look) {
    view::SceneRenderer renderer(look);
    renderer.Draw(world_, pixels_);
    return view::ReadBackPixels(w_, h_);
  }

  std::unique_ptr<view::GameWindow> window_;
  World world_;
  Camera* camera_ = nullptr;
  Vec2 pixels_{0};
  int w_ = 0, h_ = 0;
};

// The sky is left out where every view ray falls, and cut to the rectangle round the rising
// ones: at every pose (the horizon across the middle, slanted, upright, through a corner,
// just inside or just past an edge, none in sight) that is the picture drawn in full.
TEST_F(RendererContractsTest, SkippingTheSkyChangesNoPixel) {
  struct Pose {
    const char* name;
    Vec3 angles;  // pitch (down positive), yaw, roll; the camera's vertical view is 60 degrees
  };
  const Pose poses[] = {
      {"level", {0, 0, 0}},
      {"up", {-35, 10, 0}},
      {"down a little", {20, 0, 0}},
      {"horizon at the top", {29, 0, 0}},
      {"horizon past the top", {31, 0, 0}},
      {"rolled", {0, 30, 45}},
      {"upright horizon", {0, 0, 90}},
      {"upside down", {10, 0, 180}},
      {"corner", {33, 60, 40}},
      {"top left corner", {25, 0, 30}},
      {"top right corner", {25, 0, -30}},
      {"all but a top corner", {-25, 0, 30}},
      {"all but the other top corner", {-25, 0, -30}},
      {"steep left", {10, 0, 60}},
      {"steep right", {10, 0, -60}},
      {"over the shoulder", {0, 0, 120}},
      {"over the other shoulder", {0, 0, -120}},
      {"straight up", {-89, 0, 0}},
      {"straight down", {89, 0, 0}},
  };
  // Black where the screen is cleared: the sky differs from it even just over the horizon.
  camera_->backgroundColor = Color{0, 0, 0, 1};
  view::SceneLook full;
  full.shortcuts = false;
  for (const Pose& pose : poses) {
    camera_->transform().SetPosition(Vec3(0, 3, 0));
    camera_->transform().SetEulerAngles(pose.angles);
    const std::vector<unsigned char> skipped = Picture(view::SceneLook{}), drawn = Picture(full);
    ASSERT_EQ(skipped.size(), drawn.size());
    int differ = 0;
    for (size_t i = 0; i < drawn.size(); ++i) differ += std::abs(skipped[i] - drawn[i]) > 1;
    EXPECT_EQ(differ, 0) << pose.name << ": the skipped sky changed the picture";
  }
}

// A box held over a ground plate throws a shadow on the plate: with shadows on, a patch of the
// plate is darker than without them and none of it is lighter. The same near the world's
// origin and far from it (the sun's map follows what the camera sees, not the origin).
TEST_F(RendererContractsTest, AShadowFallsOnTheGroundUnderItsCaster) {
  GameObject& ground = world_.CreateGameObject("Ground");
  ground.AddComponent<MeshRenderer>(PrimitiveShape::Plane);
  ground.transform().SetLocalScale(Vec3(4, 1, 4));
  GameObject& box = world_.CreateGameObject("Box");
  box.AddComponent<MeshRenderer>(PrimitiveShape::Cube);
  box.transform().SetLocalScale(Vec3(3));
  for (const Vec3 place : {Vec3(0), Vec3(350, 0, -420), Vec3(-600, 0, 90)}) {
    SCOPED_TRACE(testing::Message() << "at " << place.x << ", " << place.z);
    ground.transform().SetPosition(place);
    box.transform().SetPosition(place + Vec3(0, 2, 0));
    camera_->transform().SetPosition(place + Vec3(0, 16, -12));
    camera_->transform().LookAt(place);

    view::SceneRenderer ids;
    std::vector<const Renderer*> legend;
    const std::vector<uint32_t> id = ids.DrawObjectIds(world_, pixels_, &legend);
    const Renderer* plate = ground.GetComponent<MeshRenderer>();
    view::SceneLook unshadowed;
    unshadowed.shadowMapSize = 0;
    const std::vector<unsigned char> lit = Picture(unshadowed), shaded = Picture(view::SceneLook{});
    int plateSeen = 0, darker = 0, lighter = 0;
    for (size_t p = 0; p < id.size(); ++p) {
      if (id[p] == 0 || legend[id[p] - 1] != plate) continue;
      ++plateSeen;
      const int before = lit[p * 3] + lit[p * 3 + 1] + lit[p * 3 + 2];
      const int after = shaded[p * 3] + shaded[p * 3 + 1] + shaded[p * 3 + 2];
      darker += after < before - 30;
      lighter += after > before + 6;
    }
    std::printf("plate %d pixels: %d in shadow, %d lighter\n", plateSeen, darker, lighter);
    ASSERT_GT(plateSeen, w_ * h_ / 4) << "the plate is not in view";
    EXPECT_GT(darker, 200) << "no shadow on the plate";
    EXPECT_LT(darker * 3, plateSeen) << "the shadow covers far more than the box could throw";
    EXPECT_EQ(lighter, 0) << "shadows made the ground lighter";
  }
}

// The id picture lines up with the colour picture: a box covers the same pixels in the id
// picture as it changes in the colour one (rows and columns alike), and a window of no pixels gives no ids and an
// empty legend.
TEST_F(RendererContractsTest, TheIdPictureLinesUpWithWhatIsDrawn) {
  camera_->backgroundColor = Color{0.1f, 0.1f, 0.1f, 1};
  camera_->transform().SetPosition(Vec3(0, 10, 0));
  camera_->transform().SetEulerAngles(Vec3(90, 0, 0));  // straight down: no sky
  GameObject& box = world_.CreateGameObject("Box");
  const Renderer* drawn = &box.AddComponent<MeshRenderer>(PrimitiveShape::Cube);
  box.transform().SetPosition(Vec3(0.7f, 0, 1.3f));
  box.transform().SetEulerAngles(Vec3(0, 25, 0));
  box.transform().SetLocalScale(Vec3(2.5f, 1, 1.5f));
  view::SceneLook plain;
  plain.shadowMapSize = 0;
  plain.fog = false;
  const std::vector<unsigned char> colour = Picture(plain);
  box.SetActive(false);
  const std::vector<unsigned char> without = Picture(plain);
  box.SetActive(true);
  view::SceneRenderer renderer(plain);
  std::vector<const Renderer*> legend;
  const std::vector<uint32_t> id = renderer.DrawObjectIds(world_, pixels_, &legend);
  ASSERT_EQ(id.size(), static_cast<size_t>(w_ * h_));
  int boxPixels = 0, mismatched = 0;
  for (size_t p = 0; p < id.size(); ++p) {
    const bool isBox = id[p] > 0 && legend[id[p] - 1] == drawn;
    int change = 0;
    for (size_t c = 0; c < 3; ++c) change += std::abs(colour[p * 3 + c] - without[p * 3 + c]);
    const bool painted = change > 6;
    boxPixels += isBox;
    mismatched += isBox != painted;
  }
  std::printf("box %d pixels, %d differ between the two pictures\n", boxPixels, mismatched);
  ASSERT_GT(boxPixels, 500) << "the box is not in view";
  EXPECT_LT(mismatched * 40, static_cast<int>(std::sqrt(static_cast<double>(boxPixels)))) << "the pictures are shifted";

  for (const Vec2 none : {Vec2(0, 0), Vec2(0, 40), Vec2(40, 0), Vec2(-5, 40)}) {
    const std::vector<uint32_t> empty = renderer.DrawObjectIds(world_, none, &legend);
    EXPECT_TRUE(empty.empty()) << none.x << " x " << none.y;
    EXPECT_TRUE(legend.empty()) << none.x << " x " << none.y << ": a legend for a picture of no pixels";
  }
}

// Fog leaves near things as they are, and paints far ones wholly in the horizon's colour so
// that the ground's end meets the sky without a step: a box of either of two colours, the same
// size on the screen at each distance, is drawn as without fog near by, part way between at a
// middling distance, and the same whatever its colour far off (the camera's far plane at 1000).
TEST_F(RendererContractsTest, FogLeavesTheNearAsItIsAndTurnsTheFarToTheHorizon) {
  camera_->backgroundColor = Color{0.75f, 0.8f, 0.9f, 1};
  camera_->farClipPlane = 1000;
  camera_->transform().SetPosition(Vec3(0, 0, 0));
  camera_->transform().LookAt(Vec3(0, 0, 1));
  GameObject& box = world_.CreateGameObject("Box");
  Material& paint = box.AddComponent<MeshRenderer>(PrimitiveShape::Cube).material();
  view::SceneLook fogged, clear;
  fogged.shadowMapSize = clear.shadowMapSize = 0;
  clear.fog = false;
  const size_t centre = (static_cast<size_t>(h_ / 2) * w_ + w_ / 2) * 3;
  const auto at = [&](const std::vector<unsigned char>& px) { return std::vector<int>(&px[centre], &px[centre + 3]); };
  const auto apart = [](const std::vector<int>& a, const std::vector<int>& b) {
    return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
  };
  const struct {
    const char* what;
    float distance;  // to the box's front face
  } cases[] = {{"near", 40}, {"middling", 180}, {"far", 400}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const float size = c.distance * 0.2f;
    box.transform().SetPosition(Vec3(0, 0, c.distance + size * 0.5f));
    box.transform().SetLocalScale(Vec3(size));
    std::vector<int> fog[2], plain[2], sky;
    for (int k = 0; k < 2; ++k) {
      paint.color = k == 0 ? Color{0.9f, 0.2f, 0.1f, 1} : Color{0.1f, 0.3f, 0.9f, 1};
      const std::vector<unsigned char> picture = Picture(fogged);
      fog[k] = at(picture);
      sky = std::vector<int>(&picture[centre - 3 * (w_ / 2 - 4)], &picture[centre - 3 * (w_ / 2 - 4) + 3]);
      plain[k] = at(Picture(clear));
    }
    ASSERT_GT(apart(plain[0], plain[1]), 100) << "the box is not in the middle of the picture";
    if (c.distance < 60) {
      EXPECT_LE(apart(fog[0], plain[0]), 3);
      EXPECT_LE(apart(fog[1], plain[1]), 3);
    } else if (c.distance < 350) {
      EXPECT_GT(apart(fog[0], plain[0]), 20) << "no fog";
      EXPECT_GT(apart(fog[0], fog[1]), 20) << "the box is lost in the fog";
    } else {
      EXPECT_LE(apart(fog[0], fog[1]), 3) << "the box shows through the fog";
      EXPECT_LE(apart(fog[0], sky), 6) << "a step between the far box and the sky beside it";
    }
  }
}

// Smoke leaves its emitter in a cone round the emitter's axis: seen from the side, its
// puffs spread sideways less than they rise.
TEST_F(RendererContractsTest, ParticlesLeaveInAConeRoundTheirAxis) {
  camera_->backgroundColor = Color{0.2f, 0.2f, 0.25f, 1};
  camera_->transform().SetPosition(Vec3(0, 5, -16));
  camera_->transform().LookAt(Vec3(0, 5, 0));
  GameObject& chimney = world_.CreateGameObject("Chimney");
  chimney.transform().SetPosition(Vec3(0, 1, 0));
  ParticleEffect& smoke = chimney.AddComponent<ParticleEffect>();
  smoke.startColor = Color{0.95f, 0.95f, 0.95f, 1};
  smoke.startSpeed = 2;
  smoke.startLifetime = 3;
  smoke.startSize = 0.25f;
  smoke.emissionRate = 40;
  view::SceneLook plain;
  plain.shadowMapSize = 0;
  smoke.Stop(true);
  const std::vector<unsigned char> empty = Picture(plain);
  smoke.Play();
  world_.StepFrames(180);
  const std::vector<unsigned char> puffs = Picture(plain);
  // The emitter's column and row on the picture: the camera looks level at its axis.
  const Vec3 at = camera_->WorldToScreenPoint(chimney.transform().position());
  const double column = at.x / world_.screenSize().x * w_, row = at.y / world_.screenSize().y * h_;
  double sideways = 0, up = 0;
  int n = 0;
  for (int y = 0; y < h_; ++y)
    for (int x = 0; x < w_; ++x) {
      const size_t p = static_cast<size_t>(y * w_ + x) * 3;
      if (std::abs(puffs[p] - empty[p]) + std::abs(puffs[p + 1] - empty[p + 1]) < 30) continue;
      ++n;
      sideways += (x - column) * (x - column);
      up += y - row;
    }
  ASSERT_GT(n, 200) << "no smoke drawn";
  sideways = std::sqrt(sideways / n);
  up /= n;
  std::printf("%d smoke pixels: %.1f px sideways (rms), %.1f px up (mean)\n", n, sideways, up);
  EXPECT_GT(up, 0) << "the smoke does not rise";
  EXPECT_LT(sideways, up) << "the smoke spreads sideways more than it rises";
}

// A puff faces the camera and is round: one that stays where it was made covers as many
// pixels across as down, whichever way the camera is rolled.
TEST_F(RendererContractsTest, APuffIsRound) {
  camera_->backgroundColor = Color{0.1f, 0.1f, 0.1f, 1};
  GameObject& emitter = world_.CreateGameObject("Emitter");
  emitter.transform().SetPosition(Vec3(0, 0, 8));
  ParticleEffect& puff = emitter.AddComponent<ParticleEffect>();
  puff.startColor = Color{1, 1, 1, 1};
  puff.startSpeed = 0;
  puff.startLifetime = 30;
  puff.startSize = 2;
  puff.emissionRate = 2;
  view::SceneLook plain;
  plain.shadowMapSize = 0;
  const float rolls[] = {0.0f, 30.0f, 90.0f};
  const auto look = [&](float roll) {
    camera_->transform().SetPosition(Vec3(0, 0, 0));
    camera_->transform().SetEulerAngles(Vec3(0, 0, roll));
    return Picture(plain);
  };
  puff.Stop(true);
  std::vector<std::vector<unsigned char>> bares;
  for (const float roll : rolls) bares.push_back(look(roll));
  puff.Play();
  world_.StepFrames(60);
  for (size_t k = 0; k < 3; ++k) {
    const float roll = rolls[k];
    const std::vector<unsigned char> shot = look(roll), &bare = bares[k];
    int x0 = w_, x1 = -1, y0 = h_, y1 = -1;
    for (int y = 0; y < h_; ++y)
      for (int x = 0; x < w_; ++x) {
        const size_t p = static_cast<size_t>(y * w_ + x) * 3;
        if (shot[p] + shot[p + 1] + shot[p + 2] < bare[p] + bare[p + 1] + bare[p + 2] + 150) continue;
        x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
      }
    ASSERT_GE(x1, x0) << "roll " << roll << ": no puff drawn";
    const float across = static_cast<float>(x1 - x0 + 1), down = static_cast<float>(y1 - y0 + 1);
    std::printf("roll %.0f: the puff is %.0f x %.0f pixels\n", roll, across, down);
    EXPECT_GT(across, 20) << "roll " << roll;
    EXPECT_NEAR(across / down, 1.0f, 0.15f) << "roll " << roll << ": the puff is not round";
  }
}

}  // namespace
}  // namespace fy
