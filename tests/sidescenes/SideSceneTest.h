#pragma once
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "content/SideScenes.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "support/WorldTest.h"

namespace fy::testing {

/// A world with the side scenes registered; loads one and steps it by game time.
class SideSceneTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    RegisterSideScenes(world().scenes());
  }

  void Load(int buildIndex) { world().LoadSceneNow(buildIndex); }

  /// Game seconds since the scene was loaded (the world's clock starts with it).
  double now() { return world().time().gameTime; }

  /// Steps frames until the game clock reaches `t` (the fries line runs at 1.5x).
  void RunUntil(double t) {
    while (now() < t) StepFrames(1);
  }

  /// Object by path from a root ("Robot/Arm/Magnet"), active or not; fails the test when missing.
  GameObject& Obj(const std::string& path) {
    GameObject* g = world().FindByPath(path);
    EXPECT_NE(g, nullptr) << "no object at '" << path << "'";
    if (!g) throw std::runtime_error("missing " + path);
    return *g;
  }
};

inline ::testing::AssertionResult Near(const Vec3& a, const Vec3& b, float tol) {
  if (glm::length(a - b) <= tol) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") is " << glm::length(a - b)
                                       << " from (" << b.x << ", " << b.y << ", " << b.z << "), more than " << tol;
}

}  // namespace fy::testing
