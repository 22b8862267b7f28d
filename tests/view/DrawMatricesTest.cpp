/*
 * Compares the view's matrices with the platform camera's own projection. The first test takes a
 * world point through viewProjection to a pixel by hand and expects WorldToScreenPoint to agree
 * within 0.05 pixels, for several cameras and screen shapes. The second pins the ends of the depth
 * range, with the near plane at -1 and the far plane at 1, in both projections.
 */
#include <gtest/gtest.h>

#include "platform/camera/Camera.h"
#include "platform/core/GameObject.h"
#include "support/WorldTest.h"
#include "view/CameraProjection.h"

namespace fy {
namespace {

// The window draws with these matrices while picking, visibility and world labels use the
// camera's own maths: a point must land on the same pixel both ways.
struct DrawMatricesCase {
  bool orthographic;
  float fov;
  Vec3 cameraAt;
  Vec3 lookAt;
  // The screen size in pixels; its shape also sets the picture's aspect.
  Vec2 screen;
  Vec3 point;
};

class DrawMatricesTest : public testing::WorldTest, public ::testing::WithParamInterface<DrawMatricesCase> {};

TEST_P(DrawMatricesTest, DrawnPixelMatchesWorldToScreenPoint) {
  const DrawMatricesCase c = GetParam();
  world().SetScreenSize(c.screen);
  Camera* cam = nullptr;
  Build([&](World& w) {
    GameObject& g = w.CreateGameObject("Main Camera");
    g.tag = "MainCamera";
    cam = &g.AddComponent<Camera>();
    cam->orthographic = c.orthographic;
    cam->fieldOfView = c.fov;
    // Fixed for all cases, and only of use to the orthographic ones.
    cam->orthographicSize = 4;
    g.transform().SetPosition(c.cameraAt);
    g.transform().LookAt(c.lookAt);
  });

  const view::CameraMatrices m = view::MatricesOf(*cam);
  const Vec4 clip = m.viewProjection * Vec4(c.point, 1);
  // With w at or below 0 the division would fail or mirror the point, and the pixels could not be
  // compared.
  ASSERT_GT(clip.w, 0) << "the point must be in front of the camera";
  const Vec3 ndc = Vec3(clip) / clip.w;
  // Maps -1..1 onto 0..size, so an ndc.x of 0 on a 1080 wide screen gives 540. The y axis is not
  // flipped, because WorldToScreenPoint also counts up from the bottom.
  const Vec2 drawn((ndc.x + 1) * 0.5f * c.screen.x, (ndc.y + 1) * 0.5f * c.screen.y);
  const Vec3 expected = cam->WorldToScreenPoint(c.point);
  EXPECT_NEAR(drawn.x, expected.x, 0.05f);
  EXPECT_NEAR(drawn.y, expected.y, 0.05f);
  // In front of the near plane and short of the far one: inside GL's depth range.
  EXPECT_GT(ndc.z, -1.0f);
  EXPECT_LT(ndc.z, 1.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DrawMatricesTest,
    ::testing::Values(DrawMatricesCase{false, 60, {0, 0, -10}, {0, 0, 0}, {1080, 1920}, {1.5f, -2, 3}},
                      DrawMatricesCase{false, 60, {-2, 5, -10}, {-1.5f, 1, 0}, {540, 960}, {3, 0.2f, 1}},
                      DrawMatricesCase{false, 35, {8, 12, 6}, {0, 0, 0}, {1920, 1080}, {-1, 0.5f, 2}},
                      DrawMatricesCase{false, 90, {0, 3, 0}, {5, 3, 5}, {800, 600}, {6, 4, 3}},
                      DrawMatricesCase{true, 60, {0, 10, -10}, {0, 0, 0}, {1080, 1920}, {2, 1, -1}},
                      DrawMatricesCase{true, 60, {3, 2, -7}, {3, 2, 0}, {600, 800}, {4.5f, -1, 9}}));

using CameraDepthRangeTest = testing::WorldTest;

TEST_F(CameraDepthRangeTest, NearAndFarPlanesBoundTheDepthRange) {
  Camera* cam = nullptr;
  Build([&](World& w) {
    GameObject& g = w.CreateGameObject("Main Camera");
    cam = &g.AddComponent<Camera>();
    cam->nearClipPlane = 0.5f;
    cam->farClipPlane = 200;
  });
  // The same camera is switched between projections, so the matrices must be taken again on each
  // pass.
  for (bool ortho : {false, true}) {
    cam->orthographic = ortho;
    const view::CameraMatrices m = view::MatricesOf(*cam);
    // The camera stays where it was created and looks along +z, so z = 0.5 lies on its near plane.
    // The far point is set off the axis to show that depth follows z alone, not the distance to
    // the camera.
    const Vec4 nearClip = m.viewProjection * Vec4(0, 0, 0.5f, 1);
    const Vec4 farClip = m.viewProjection * Vec4(0.3f, -0.2f, 200, 1);
    EXPECT_NEAR(nearClip.z / nearClip.w, -1.0f, 1e-4f) << (ortho ? "orthographic" : "perspective");
    EXPECT_NEAR(farClip.z / farClip.w, 1.0f, 1e-4f) << (ortho ? "orthographic" : "perspective");
  }
}

}  // namespace
}  // namespace fy
