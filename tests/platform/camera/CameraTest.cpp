/*
 * Checks how a camera maps between world and screen, which camera counts as the main one, and when
 * a box counts as in view. The round-trip cases place a camera from a table, project a world point
 * to pixels plus depth, then come back both by unprojecting and by casting a ray. The other tests
 * pin absolute pixel values on a 1080 x 1920 screen, so a scale or axis error that cancels out in
 * the round trip still shows.
 */
#include <cmath>

#include "platform/camera/Camera.h"
#include "platform/core/World.h"
#include "support/Near.h"
#include "support/WorldTest.h"

namespace fy {
namespace {

using testing::ExpectNear;

struct ProjectionCase {
  const char* name;
  bool orthographic;
  // Vertical field of view in degrees for a perspective camera, or half the visible height in
  // world units for an orthographic one; the flag above decides which.
  float fovOrSize;
  Vec3 cameraPosition;
  Vec3 cameraEuler;
  Vec3 world;
};

class CameraProjectionTest : public testing::WorldTest, public ::testing::WithParamInterface<ProjectionCase> {
 protected:
  Camera& MakeCamera(const ProjectionCase& c) {
    GameObject& g = Make("cam");
    g.tag = "MainCamera";
    g.transform().SetPosition(c.cameraPosition);
    g.transform().SetEulerAngles(c.cameraEuler);
    auto& cam = g.AddComponent<Camera>();
    cam.orthographic = c.orthographic;
    if (c.orthographic)
      cam.orthographicSize = c.fovOrSize;
    else
      cam.fieldOfView = c.fovOrSize;
    return cam;
  }
};

TEST_P(CameraProjectionTest, WorldToScreenAndBackRoundTrips) {
  const ProjectionCase& c = GetParam();
  Camera& cam = MakeCamera(c);
  EXPECT_EQ(Camera::main(), &cam);
  const Vec3 screen = cam.WorldToScreenPoint(c.world);
  EXPECT_GT(screen.z, 0) << "the case's point must lie in front of the camera";
  // The tolerance grows with depth because the same relative float error covers more world units
  // further out: a point at depth 10 may be off by 0.01, one nearer than 1 by 0.001.
  ExpectNear(cam.ScreenToWorldPoint(screen), c.world, 1e-3f * std::max(1.0f, screen.z));

  // The ray through that pixel passes through the point.
  const Ray ray = cam.ScreenPointToRay(Vec2(screen));
  // Unit length matters below: only then is the dot product a distance along the ray.
  EXPECT_NEAR(glm::length(ray.direction), 1, 1e-5f);
  const Vec3 toPoint = c.world - ray.origin;
  // Foot of the perpendicular from the point to the ray. It equals the point only if the ray
  // passes through it. Measuring from ray.origin, not from the camera position, lets the same
  // check serve both projections.
  const Vec3 closest = ray.GetPoint(glm::dot(toPoint, ray.direction));
  ExpectNear(closest, c.world, 1e-3f * std::max(1.0f, screen.z));
}

// The last case lies far outside the picture: at depth 5 the half height is 2.887, so x = 40 lands
// near pixel 540 + 40 / 2.887 x 960 = 13842. Screen points must therefore not be clamped to the
// screen, or the way back would miss.
INSTANTIATE_TEST_SUITE_P(
    Cameras, CameraProjectionTest,
    ::testing::Values(ProjectionCase{"AheadPerspective", false, 60, {0, 0, 0}, {0, 0, 0}, {0, 0, 10}},
                      ProjectionCase{"OffAxisPerspective", false, 45, {0, 0, 0}, {0, 0, 0}, {3, -2, 7}},
                      ProjectionCase{"TiltedGameCamera", false, 40, {0, 20, -15}, {50, 30, 0}, {4, 0, 6}},
                      ProjectionCase{"RolledPerspective", false, 70, {1, 2, 3}, {10, 200, 35}, {-6, 1, -8}},
                      ProjectionCase{"AheadOrthographic", true, 5, {0, 0, 0}, {0, 0, 0}, {2, 3, 10}},
                      ProjectionCase{"TiltedOrthographic", true, 12, {0, 30, -30}, {45, 0, 0}, {-5, 0, 4}},
                      ProjectionCase{"OutsideTheScreen", false, 60, {0, 0, 0}, {0, 0, 0}, {40, 0, 5}}),
    [](const auto& info) { return std::string(info.param.name); });

class CameraTest : public testing::WorldTest {};

TEST_F(CameraTest, ScreenEdgesMatchTheFieldOfViewAndOrthographicSize) {
  GameObject& g = Make("cam");
  auto& cam = g.AddComponent<Camera>();
  cam.fieldOfView = 60;
  // Half the visible height 10 units ahead: tan(30) x 10 = 5.774, half of the 60 degree angle on
  // each side of the axis.
  const float up = std::tan(30 * math::kDeg2Rad) * 10;
  // Headless portrait screen, 1080 x 1920, origin bottom left.
  ExpectNear(cam.WorldToScreenPoint(Vec3(0, 0, 10)), Vec3(540, 960, 10), 1e-2f);
  ExpectNear(cam.WorldToScreenPoint(Vec3(0, up, 10)), Vec3(540, 1920, 10), 1e-2f);
  // The bottom right corner. The field of view is vertical, so the half width follows from the
  // aspect ratio: 5.774 x 1080 / 1920 = 3.248.
  ExpectNear(cam.WorldToScreenPoint(Vec3(up * 1080 / 1920, -up, 10)), Vec3(1080, 0, 10), 1e-2f);
  EXPECT_LT(cam.WorldToScreenPoint(Vec3(0, 0, -10)).z, 0);  // behind: negative depth
  cam.orthographic = true;
  cam.orthographicSize = 4;
  // The top left corner: size 4 gives a half width of 4 x 1080 / 1920 = 2.25. Depth 3 passes
  // through as z but does not scale x or y.
  ExpectNear(cam.WorldToScreenPoint(Vec3(-4.0f * 1080 / 1920, 4, 3)), Vec3(0, 1920, 3), 1e-2f);
}

struct ViewBoxCase {
  const char* name;
  Vec3 center;  // a 0.2 unit cube 10 units ahead of a 60 degree camera: the view is +-5.77 high
  bool inView;
};

class CameraBoxInViewTest : public testing::WorldTest, public ::testing::WithParamInterface<ViewBoxCase> {};

TEST_P(CameraBoxInViewTest, ABoxCountsAsInViewWhilePartOfItIsOnScreen) {
  auto& cam = Make("cam").AddComponent<Camera>();
  cam.fieldOfView = 60;
  // The second argument holds half extents, so 0.1 makes the 0.2 unit cube.
  EXPECT_EQ(cam.BoxInView(GetParam().center, Vec3(0.1f)), GetParam().inView);
}

// Half the view is tan(30) x 10 = 5.774 high and 5.774 x 1080 / 1920 = 3.248 wide.
INSTANTIATE_TEST_SUITE_P(Edges, CameraBoxInViewTest,
                         ::testing::Values(ViewBoxCase{"Centre", {0, 0, 10}, true},
                                           ViewBoxCase{"NearTheTop", {0, 5.7f, 10}, true},
                                           ViewBoxCase{"AboveTheTop", {0, 6.0f, 10}, false},
                                           ViewBoxCase{"NearTheBottom", {0, -5.7f, 10}, true},
                                           ViewBoxCase{"BelowTheBottom", {0, -6.0f, 10}, false},
                                           ViewBoxCase{"NearTheRight", {3.2f, 0, 10}, true},
                                           ViewBoxCase{"PastTheRight", {3.5f, 0, 10}, false},
                                           ViewBoxCase{"NearTheLeft", {-3.2f, 0, 10}, true},
                                           ViewBoxCase{"PastTheLeft", {-3.5f, 0, 10}, false},
                                           ViewBoxCase{"Behind", {0, 0, -10}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The tagged camera wins although it was created second, and an untagged one serves as fallback.
TEST_F(CameraTest, MainPrefersTheTaggedEnabledCamera) {
  auto& first = Make("a").AddComponent<Camera>();
  GameObject& tagged = Make("b");
  tagged.tag = "MainCamera";
  auto& main = tagged.AddComponent<Camera>();
  EXPECT_EQ(Camera::main(), &main);
  main.SetEnabled(false);
  EXPECT_EQ(Camera::main(), &first);
  // Deactivating the object rules a camera out just as disabling the component did above. With
  // none left the result is null, which callers have to expect.
  first.gameObject().SetActive(false);
  EXPECT_EQ(Camera::main(), nullptr);
}

}  // namespace
}  // namespace fy
