// What the scene renderer promises whatever the look of the day: skipping the sky where no
// view ray rises changes no pixel at any camera pose, and a thing held over the ground
// throws a shadow on it that only darkens. Small fixture scenes; skips where the machine
// gives no GL context.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/camera/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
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
      {"straight up", {-89, 0, 0}},
      {"straight down", {89, 0, 0}},
  };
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
// plate is darker than without them and none of it is lighter.
TEST_F(RendererContractsTest, AShadowFallsOnTheGroundUnderItsCaster) {
  GameObject& ground = world_.CreateGameObject("Ground");
  ground.AddComponent<MeshRenderer>(PrimitiveShape::Plane);
  ground.transform().SetLocalScale(Vec3(4, 1, 4));
  GameObject& box = world_.CreateGameObject("Box");
  box.AddComponent<MeshRenderer>(PrimitiveShape::Cube);
  box.transform().SetPosition(Vec3(0, 2, 0));
  box.transform().SetLocalScale(Vec3(3));
  camera_->transform().SetPosition(Vec3(0, 16, -12));
  camera_->transform().LookAt(Vec3(0, 0, 0));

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

}  // namespace
}  // namespace fy
