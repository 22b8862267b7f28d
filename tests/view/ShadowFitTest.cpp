// Where the sun's depth map lies: round what the view sees, with room for what throws
// shadows on it, and fixed to whole texels while the camera pans.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "view/ShadowMap.h"

namespace fy::view {
namespace {

const Vec3 kToLight = glm::normalize(Vec3(-0.45f, 1.0f, -0.6f));
constexpr int kSize = 2048;

// A portrait view's footprint: a trapezoid on the ground, wider far off, and the same
// corners 14 m up.
std::vector<Vec3> Footprint(Vec3 shift) {
  std::vector<Vec3> out;
  for (const Vec3& p : {Vec3(-12, 0, 0), Vec3(12, 0, 0), Vec3(-30, 0, 70), Vec3(30, 0, 70)}) {
    out.push_back(p + shift);
    out.push_back(p + shift + Vec3(0, 14, -8));
  }
  return out;
}

Vec3 Project(const Mat4& m, const Vec3& p) {
  const Vec4 c = m * Vec4(p, 1);
  return Vec3(c) / c.w;
}

TEST(ShadowFitTest, CoversWhatIsSeenAndWhatStandsTowardsTheSun) {
  const std::vector<Vec3> seen = Footprint(Vec3(20, 0, -30));
  const Mat4 m = ShadowMap::FitLight(kToLight, seen, kSize);
  for (const Vec3& p : seen) {
    const Vec3 q = Project(m, p);
    EXPECT_LT(std::abs(q.x), 1.0f);
    EXPECT_LT(std::abs(q.y), 1.0f);
    EXPECT_LT(std::abs(q.z), 1.0f);
    // A crane's top 40 m up the sun's ray throws its shadow here: it must be in the map.
    const Vec3 caster = Project(m, p + kToLight * 40.0f);
    EXPECT_GT(caster.z, -1.0f) << "a tall caster falls behind the sun's near plane";
    EXPECT_LT(caster.z, q.z) << "the caster must be nearer to the sun than its shadow";
  }
  // Tight: the seen points reach near the map's edges, so no texel is spent far off.
  float reach = 0;
  for (const Vec3& p : seen) reach = std::max(reach, std::max(std::abs(Project(m, p).x), std::abs(Project(m, p).y)));
  EXPECT_GT(reach, 0.9f);
}

// Panning moves the map by whole texels: a point on the ground keeps its place within its
// texel, so shadow edges do not crawl. Its size moves in whole metres only when the
// view's footprint grows or shrinks.
TEST(ShadowFitTest, PanningMovesTheMapByWholeTexels) {
  const Vec3 ground(23.4f, 0, -11.7f);
  const auto within = [&](const Mat4& m) {
    const Vec3 q = Project(m, ground);
    const Vec2 t = (Vec2(q) * 0.5f + 0.5f) * static_cast<float>(kSize);
    return t - glm::floor(t);
  };
  const Vec2 first = within(ShadowMap::FitLight(kToLight, Footprint(Vec3(20, 0, -30)), kSize));
  for (const Vec3& pan : {Vec3(0.37f, 0, 0), Vec3(-2.61f, 0, 5.05f), Vec3(11.3f, 0, -7.9f)}) {
    const Vec2 now = within(ShadowMap::FitLight(kToLight, Footprint(Vec3(20, 0, -30) + pan), kSize));
    for (int i = 0; i < 2; ++i) {
      float d = std::abs(now[i] - first[i]);
      d = std::min(d, 1.0f - d);  // 0.999 and 0.001 are the same place
      EXPECT_LT(d, 0.02f) << "panned by " << pan.x << ", " << pan.z;
    }
  }
}

}  // namespace
}  // namespace fy::view
