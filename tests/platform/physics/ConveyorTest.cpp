#include <cmath>
#include <string>

#include "PhysicsTestKit.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"

namespace fy {
namespace {

/// The belt motion the game's conveyors use: every step the kinematic body is set back by f and
/// moved forward by f with MovePosition, so it stays put while carrying what rests on it.
class TestConveyor : public Behaviour<TestConveyor> {
 public:
  float speed = 0.5f;
  float distance = 1;
  void FixedUpdate() override {
    Rigidbody& rb = *gameObject().GetComponent<Rigidbody>();
    const Vec3 f = transform().forward() * Time::deltaTime() * speed / distance;
    rb.SetPosition(rb.position() - f);
    rb.MovePosition(rb.position() + f);
  }
};

struct BeltCase {
  const char* name;
  float speed;
  float distance;
  float yawDegrees;
};

class ConveyorTest : public testing::PhysicsTest, public ::testing::WithParamInterface<BeltCase> {};

TEST_P(ConveyorTest, CarriesARestingBoxAtSpeedOverDistanceWhileTheBeltStaysPut) {
  const BeltCase& bc = GetParam();
  const Quat yaw = math::Euler(0, bc.yawDegrees, 0);
  GameObject* belt = nullptr;
  Build([&](World& w) {
    belt = &w.CreateGameObject("Belt");
    belt->transform().SetPositionAndRotation(Vec3(3, 0, -2), yaw);
    belt->AddComponent<BoxCollider>().size = Vec3(2, 0.2f, 30);
    auto& rb = belt->AddComponent<Rigidbody>();
    rb.isKinematic = true;
    rb.useGravity = false;
    auto& conveyor = belt->AddComponent<TestConveyor>();
    conveyor.speed = bc.speed;
    conveyor.distance = bc.distance;
  });
  // Half a box above the belt's top face, a little behind its middle.
  const Vec3 start = Vec3(3, 0, -2) + yaw * Vec3(0, 0.1f + 0.25f + 0.001f, -4);
  GameObject& box = Box("Crate", start, Vec3(0.5f), false, testing::Body::Dynamic);

  RunSeconds(0.5);  // settle and pick up the belt's speed
  const Vec3 from = box.transform().position();
  RunSeconds(4);
  const Vec3 travelled = box.transform().position() - from;

  const Vec3 forward = yaw * Vec3(0, 0, 1);
  const float expected = bc.speed / bc.distance;
  EXPECT_NEAR(glm::dot(travelled, forward) / 4.0f, expected, std::abs(expected) * 0.05f);
  EXPECT_LT(glm::length(travelled - forward * glm::dot(travelled, forward)), 0.02f) << "drifted sideways";
  EXPECT_NEAR(box.transform().position().y, start.y, 0.02f) << "the box left the belt's surface";
  EXPECT_LT(glm::length(belt->transform().position() - Vec3(3, 0, -2)), 1e-4f) << "the belt itself moved";
  EXPECT_LT(math::Angle(belt->transform().rotation(), yaw), 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Belts, ConveyorTest,
                         ::testing::Values(BeltCase{"HalfSpeedForward", 0.5f, 1, 0}, BeltCase{"Reversed", -0.5f, 1, 0},
                                           BeltCase{"TurnedToPlusX", 0.5f, 1, 90},
                                           BeltCase{"FasterOverLongerDistance", 1.6f, 2, 30}),
                         [](const auto& info) { return std::string(info.param.name); });

using StoppedConveyorTest = testing::PhysicsTest;

TEST_F(StoppedConveyorTest, LetsTheBoxComeToRest) {
  GameObject* belt = nullptr;
  Build([&](World& w) {
    belt = &w.CreateGameObject("Belt");
    belt->AddComponent<BoxCollider>().size = Vec3(2, 0.2f, 10);
    auto& rb = belt->AddComponent<Rigidbody>();
    rb.isKinematic = true;
    rb.useGravity = false;
    belt->AddComponent<TestConveyor>().speed = 0;
  });
  GameObject& box = Box("Crate", Vec3(0, 0.351f, 0), Vec3(0.5f), false, testing::Body::Dynamic);
  // Bodies sleep after 2 s at rest, and a belt that still moved would keep waking the box.
  RunSeconds(5);
  EXPECT_LT(std::abs(box.transform().position().z), 1e-3f);
  EXPECT_TRUE(box.GetComponent<Rigidbody>()->IsSleeping()) << "a box on a stopped belt should come to rest";
}

}  // namespace
}  // namespace fy
