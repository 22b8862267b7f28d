#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "platform/physics/PhysicsTestKit.h"

namespace fy {
namespace {

using testing::Body;
using testing::PhysicsRecorder;

class ContactPointTest : public testing::PhysicsTest {};

TEST_F(ContactPointTest, ACollisionReportsItsDeepestPoint) {
  // A crate tipped on two axes starts sunk into the ground: one corner deepest, the others
  // of its bottom face shallower or clear. The collision names the deepest of them.
  Box("Ground", Vec3(0, -0.5f, 0), Vec3(20, 1, 20));
  GameObject* crate = nullptr;
  const Vec3 centre(0, 0.45f, 0);
  Build([&](World& w) {
    crate = &w.CreateGameObject("Crate");
    crate->transform().SetPosition(centre);
    crate->transform().SetLocalEulerAngles(Vec3(12, 0, 25));
    crate->AddComponent<BoxCollider>().size = Vec3(1);
    crate->AddComponent<Rigidbody>();
    crate->AddComponent<PhysicsRecorder>();
  });
  // The crate's corners as placed, the deepest first.
  std::array<Vec3, 8> corners;
  for (int k = 0; k < 8; ++k)
    corners[static_cast<size_t>(k)] =
        crate->transform().TransformPoint(Vec3(k & 1 ? 0.5f : -0.5f, k & 2 ? 0.5f : -0.5f, k & 4 ? 0.5f : -0.5f));
  std::sort(corners.begin(), corners.end(), [](const Vec3& a, const Vec3& b) { return a.y < b.y; });
  ASSERT_LT(corners[0].y, -0.1f);
  ASSERT_LT(corners[1].y, 0);  // two corners sunk, at depths a finger apart
  ASSERT_GT(corners[1].y - corners[0].y, 0.1f);

  const PhysicsRecorder& r = *crate->GetComponent<PhysicsRecorder>();
  for (int frame = 0; frame < 5 && r.Count("collision") == 0; ++frame) StepFrames(1);
  ASSERT_EQ(r.Count("collision"), 1);
  const Vec3 p = r.lastCollision.point;
  const float toDeepest = glm::length(Vec2(p.x - corners[0].x, p.z - corners[0].z));
  const float toNext = glm::length(Vec2(p.x - corners[1].x, p.z - corners[1].z));
  EXPECT_LT(toDeepest, toNext) << "the point " << p.x << ", " << p.y << ", " << p.z;
  EXPECT_LT(toDeepest, 0.2f);
}

}  // namespace
}  // namespace fy
