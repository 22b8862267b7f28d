// The power house's lines and its dollar pop-up as a window builds them: each line's two
// poles stand on the ground on one side of the house, the far one further out; the cables
// hang from the near pole's top to the far one's within the cross arms; the pulses start at
// the near pole's top and end at the far one's. The pop-up template is drawn as the gold
// model in a window and stays the flat sprite headless. Headless: reads the built objects.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <set>
#include <string>

#include "content/MainScene.h"
#include "core/GameManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/store/KeyValueStore.h"
#include "powerhouse/ElectricityFlow.h"
#include "support/MainSceneLoad.h"
#include "support/WorldTest.h"

namespace fy {
namespace {

class PowerLinesTest : public testing::WorldTest {
 protected:
  void Load(bool window) {
    WorldOptions options;
    options.shownInWindow = window;
    MakeWorld(std::move(options));
    world().store().SetInt("TutorialShown", 1);
    world().store().SetInt("PowerHouseArea", 1);
    ASSERT_EQ(testing::LoadMainScene(world(), scene_), "");
  }
  static Bounds DrawnBox(const Transform& t, const char* model) {
    const MeshRenderer* r = t.gameObject().GetComponent<MeshRenderer>();
    EXPECT_TRUE(r && r->mesh == model) << t.gameObject().name << " is not drawn as " << model;
    return r ? r->bounds() : Bounds{};
  }
  std::optional<MainScene> scene_;
};

TEST_F(PowerLinesTest, EachLinesCablesHangFromPoleTopToPoleTop) {
  Load(true);
  ASSERT_GE(scene_->power.powerLines.size(), 2u);
  const Vec3 house = scene_->power.powerLines.front()->transform().parent()->position();
  std::set<int> farPoles;
  int sides[2] = {0, 0};
  for (const Ref<GameObject>& line : scene_->power.powerLines) {
    ASSERT_TRUE(line);
    SCOPED_TRACE(line->name);
    const Transform& lt = line->transform();
    const Transform* nearAt = lt.Find("PylonNear");
    const Transform* farAt = lt.Find("PylonFar");
    ASSERT_TRUE(nearAt && farAt);
    const Bounds nearPole = DrawnBox(*nearAt, "power_pole"), farPole = DrawnBox(*farAt, "power_pole");
    for (const Bounds& pole : {nearPole, farPole}) {
      EXPECT_NEAR(pole.min().y, house.y, 0.05f) << "a pole does not stand on the ground";
      EXPECT_NEAR(pole.max().y, nearPole.max().y, 1e-3f) << "the poles are not alike";
    }
    // One side of the house, the far pole further out; no two lines share a far pole.
    const float nearX = nearPole.center.x - house.x, farX = farPole.center.x - house.x;
    EXPECT_GT(nearX * farX, 0) << "the poles stand either side of the house";
    EXPECT_GT(std::abs(farX), std::abs(nearX) + 5) << "the far pole is not further out";
    ++sides[farX > 0 ? 1 : 0];
    EXPECT_TRUE(farPoles.insert(static_cast<int>(std::lround(farX))).second) << "two lines end at one pole";
    EXPECT_NEAR(farPole.center.z, nearPole.center.z, 1e-3f) << "the line is not straight";

    const Bounds cable = DrawnBox(lt, "power_cable");
    const float radius = 0.5f * nearPole.size().x;
    EXPECT_NEAR(std::min(cable.min().x, cable.max().x), std::min(nearPole.center.x, farPole.center.x), radius);
    EXPECT_NEAR(std::max(cable.min().x, cable.max().x), std::max(nearPole.center.x, farPole.center.x), radius);
    EXPECT_NEAR(cable.max().y, nearPole.max().y, 0.1f) << "the top wire is not at the poles' tops";
    EXPECT_GT(cable.min().y, nearPole.max().y - 1.5f) << "the cables sag below the cross arms";
    EXPECT_NEAR(cable.center.z, nearPole.center.z, 1e-3f);
    EXPECT_LE(cable.extents.z, nearPole.extents.z) << "the side wires run past the cross arms";

    // The pulses run along the top wire from the near pole to the far one.
    const ElectricityFlow* flow = line->GetComponent<ElectricityFlow>();
    ASSERT_TRUE(flow && flow->startPoint && flow->endPoint);
    const Vec3 from = flow->startPoint->transform().position(), to = flow->endPoint->transform().position();
    for (const auto& [end, pole] : {std::pair{from, nearPole}, std::pair{to, farPole}}) {
      EXPECT_NEAR(end.x, pole.center.x, radius);
      EXPECT_NEAR(end.z, pole.center.z, radius);
      EXPECT_NEAR(end.y, pole.max().y, 0.1f);
    }
    ASSERT_FALSE(flow->electricityOrbs.empty());
    for (const Ref<GameObject>& orb : flow->electricityOrbs) {
      ASSERT_TRUE(orb);
      EXPECT_LT(glm::length(orb->transform().position() - from), 1e-3f) << orb->name << " starts off the line";
      EXPECT_EQ(orb->GetComponent<MeshRenderer>()->mesh, "power_spark");
    }
  }
  EXPECT_GT(sides[0], 0) << "no line goes out to the west";
  EXPECT_GT(sides[1], 0) << "no line goes out to the east";
}

// The pop-ups are copies of one template: a window draws it as the "$" model tipped back
// toward the camera above, in place of its sprite; headless it stays the sprite alone.
TEST_F(PowerLinesTest, TheDollarPopUpIsTheGoldModelOnlyInAWindow) {
  for (const bool window : {true, false}) {
    SCOPED_TRACE(window ? "window" : "headless");
    Load(window);
    const GameObject* dollar = scene_->core.gameManager->dollarSign.get();
    ASSERT_NE(dollar, nullptr);
    const SpriteRenderer* sprite = dollar->GetComponent<SpriteRenderer>();
    const Transform* model = dollar->transform().Find("DollarModel");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->enabled(), !window) << "drawn twice, or not at all";
    ASSERT_EQ(model != nullptr, window);
    if (!window) continue;
    EXPECT_EQ(model->gameObject().GetComponent<MeshRenderer>()->mesh, "dollar_sign");
    EXPECT_LT(glm::length(model->position() - dollar->transform().position()), 1e-3f) << "off the pop-up's place";
    // The viewing points look along +z from high up: the face (-z) turns up toward them.
    const Vec3 face = -model->forward();
    EXPECT_GT(face.y, 0.3f) << "the face is not tipped toward the camera";
    EXPECT_LT(face.z, -0.3f) << "the face turns away from the camera";
  }
}

}  // namespace
}  // namespace fy
