/*
 * Checks that the camera shake of a purchase really moves the main camera, ends in about half a
 * second and puts it back at its local start position.
 */
#include <gtest/gtest.h>

#include "core/LockedAreaPurchase.h"
#include "platform/camera/Camera.h"
#include "platform/core/GameObject.h"
#include "support/WorldTest.h"

namespace fy {
namespace {

class PurchaseShakeTest : public testing::WorldTest {};

TEST_F(PurchaseShakeTest, ABuyingShakeIsOverInHalfASecondAndLeavesTheCameraWhereItStood) {
  GameObject* cam = nullptr;
  Build([&](World& w) {
    cam = &w.CreateGameObject("Camera");
    // ShakeCamera is given only the world, so the camera is tagged as the main one for it to find.
    cam->tag = "MainCamera";
    cam->transform().SetPosition(Vec3(2, 30, -40));
    cam->AddComponent<Camera>();
  });
  const Vec3 stood = cam->transform().localPosition();
  LockedAreaPurchase::ShakeCamera(world());
  RunSeconds(0.2);
  EXPECT_GT(glm::distance(cam->transform().localPosition(), stood), 0.01f) << "it shakes";
  RunSeconds(0.32);  // half a second and a frame since it began
  EXPECT_LT(glm::distance(cam->transform().localPosition(), stood), 1e-4f);
}

}  // namespace
}  // namespace fy
