// The car factory builds each car in stages, and every part a robot welds on is drawn where
// it belongs on the finished car: touching the body, inside the car's plan, clear of the
// other parts, the tyres on the belt at the four corners, the front ones at the front.
// Headless: reads the drawn boxes of the vehicle templates, one per vehicle model.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "content/GameBalance.h"
#include "content/MainScene.h"
#include "factory/References.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/MeshRenderer.h"
#include "support/MainSceneLoad.h"
#include "support/WorldTest.h"

namespace fy {
namespace {

Bounds DrawnBox(const GameObject& g) {
  const MeshRenderer* r = g.GetComponent<MeshRenderer>();
  EXPECT_NE(r, nullptr) << g.name << " draws nothing";
  return r ? r->bounds() : Bounds{};
}

Bounds Grown(Bounds b, float by) {
  b.extents += Vec3(by);
  return b;
}

bool Inside(const Bounds& inner, const Bounds& outer) {
  return glm::all(glm::greaterThanEqual(inner.min(), outer.min())) &&
         glm::all(glm::lessThanEqual(inner.max(), outer.max()));
}

bool Touch(const Bounds& a, const Bounds& b) {
  return glm::all(glm::lessThanEqual(glm::abs(a.center - b.center), a.extents + b.extents));
}

float Volume(const Bounds& b) { return b.size().x * b.size().y * b.size().z; }

float Overlap(const Bounds& a, const Bounds& b) {
  const Vec3 lo = glm::max(a.min(), b.min()), hi = glm::min(a.max(), b.max());
  const Vec3 d = glm::max(hi - lo, Vec3(0));
  return d.x * d.y * d.z;
}

class CarPartsPlaceTest : public testing::WorldTest {
 protected:
  void SetUp() override {
    MakeWorld();
    ASSERT_EQ(testing::LoadMainScene(world(), scene_), "");
    ASSERT_FALSE(scene_->factory.templates.empty());
  }
  std::optional<MainScene> scene_;
};

// Every part welded on each car template of `templates` lies where it belongs on the car.
void ExpectPartsInPlace(const std::vector<Ref<Transform>>& templates) {
  for (const Ref<Transform>& t : templates) {
    const GameObject& car = t->gameObject();
    SCOPED_TRACE(car.name);
    const References* refs = car.GetComponent<References>();
    ASSERT_NE(refs, nullptr);
    const Transform* bodyAt = t->Find("Body");
    ASSERT_NE(bodyAt, nullptr);
    const Bounds body = DrawnBox(bodyAt->gameObject());
    const Vec3 at = t->position();  // the car's foot on the belt
    // Nothing welded on sticks out of the body's plan more than a tyre's tread, nor below the
    // belt; a cabin may stand above the body.
    Bounds outline = Grown(body, 0.1f);
    const float floor = at.y - 0.01f, top = outline.max().y + 0.6f;
    outline.center.y = (floor + top) / 2;
    outline.extents.y = (top - floor) / 2;
    std::vector<std::pair<std::string, Bounds>> placed;
    int tyres = 0;
    for (const auto* side : {&refs->leftWeldAbleParts, &refs->rightWeldAbleParts}) {
      for (const Ref<GameObject>& part : *side) {
        ASSERT_TRUE(part);
        const Bounds p = DrawnBox(*part);
        EXPECT_TRUE(Touch(p, Grown(body, 0.005f))) << part->name << " floats off the body";
        EXPECT_TRUE(Inside(p, outline)) << part->name << " sticks out of the car";
        for (const auto& [other, q] : placed)
          EXPECT_LT(Overlap(p, q), 0.1f * std::min(Volume(p), Volume(q)))
              << part->name << " lies where " << other << " goes";
        placed.emplace_back(part->name, p);
        if (part->name.find("Tyre") == std::string::npos) continue;
        ++tyres;
        EXPECT_NEAR(p.min().y, at.y, 0.02f) << part->name << " does not stand on the belt";
        const bool front = part->name.find("Front") != std::string::npos;
        const bool left = side == &refs->leftWeldAbleParts;
        EXPECT_EQ(p.center.z > at.z + 0.7f, front) << part->name << " is not at its end of the car";
        EXPECT_LT(p.center.z, at.z + (front ? 1.5f : -0.7f)) << part->name;
        EXPECT_EQ(p.center.x < at.x - 0.5f, left) << part->name << " is not on its side of the car";
        EXPECT_GT(std::abs(p.center.x - at.x), 0.5f) << part->name << " is under the car";
      }
    }
    EXPECT_EQ(tyres, 4) << "a car goes on four tyres";
    // The lids (bonnet, boot lid) and the windscreen sit on the car's middle line and span
    // its body across but for a rim.
    for (const auto& [name, p] : placed) {
      if (name.find("Bonet") == std::string::npos && name.find("Trunk") == std::string::npos &&
          name.find("WindShield") == std::string::npos)
        continue;
      EXPECT_NEAR(p.center.x, at.x, 0.01f) << name << " is off the car's middle";
      EXPECT_GT(p.size().x, 0.75f * body.size().x) << name << " is too narrow for the body";
    }
    // A door fills its side between the wheels, close up to both tyres.
    for (const auto& [name, door] : placed) {
      if (name.find("Door") == std::string::npos) continue;
      const bool left = name.find("Left") != std::string::npos;
      for (const auto& [other, tyre] : placed) {
        if (other.find("Tyre") == std::string::npos || (other.find("Left") != std::string::npos) != left) continue;
        const bool front = other.find("Front") != std::string::npos;
        const float gap = front ? tyre.min().z - door.max().z : door.min().z - tyre.max().z;
        EXPECT_GE(gap, -0.02f) << name << " runs into " << other;
        EXPECT_LE(gap, 0.25f) << name << " stops short of " << other;
      }
    }
  }
}

TEST_F(CarPartsPlaceTest, EveryWeldedPartSitsOnItsCarWhereItBelongs) { ExpectPartsInPlace(scene_->factory.templates); }

// A model may carry every kind of part: five each side give each kind its place once, the
// windscreen and the boot lid too, and they still sit on the car clear of one another.
TEST_F(CarPartsPlaceTest, ACarWithEveryKindOfPartHasThemAllInPlace) {
  MakeWorld();
  auto balance = std::make_shared<GameBalance>();
  ASSERT_EQ(LoadBalance(DefaultBalancePath(), *balance), "");
  for (FactoryVehicleModel& m : balance->factory.vehicleModels) {
    m.cabin = false;
    m.leftParts = m.rightParts = 5;
  }
  std::optional<MainScene> scene;
  RegisterMainScene(world().scenes(), balance, [&scene](const MainScene& s) { scene = s; });
  world().LoadSceneNow(kMainSceneIndex);
  ASSERT_TRUE(scene);
  ASSERT_FALSE(scene->factory.templates.empty());
  const Transform* car = scene->factory.templates.front().get();
  ASSERT_NE(car->Find("WindShield"), nullptr);
  ASSERT_NE(car->Find("Trunk"), nullptr);
  ExpectPartsInPlace(scene->factory.templates);
}

}  // namespace
}  // namespace fy
