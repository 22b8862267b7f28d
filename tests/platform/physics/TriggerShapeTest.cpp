// Trigger pairs of spheres and boxes take Bullet's exact sphere and box tests; each case runs
// once that way and once through the general convex test, and both must report the same
// enters and exits at the same steps, give or take the general test's rounded box corners.
#include <string>
#include <vector>

#include "PhysicsTestKit.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/SphereCollider.h"

namespace fy {
namespace {

using testing::FixedStepIndex;
using testing::PhysicsRecorder;

enum class Shape { Sphere, Box };

struct ShapeCase {
  const char* name;
  Shape trigger;
  Shape mover;
  Vec3 triggerAngles;  // degrees
  Vec3 moverAngles;
  Vec3 moverCenter;  // a centre off the origin makes a compound
  Vec3 from, to;     // the mover's way, at 0.6 m/s
};

/// Moves its object in a straight line from `from` to `to` in fixed steps.
class Walker : public Behaviour<Walker> {
 public:
  Vec3 to{0, 0, 0};
  float speed = 0.6f;
  void FixedUpdate() override {
    const Vec3 p = transform().position();
    const Vec3 d = to - p;
    const float step = speed * 0.02f;
    transform().SetPosition(glm::length(d) <= step ? to : p + glm::normalize(d) * step);
  }
};

struct Call {
  std::string what;  // "enter" or "exit"
  int step;
};

/// Every enter and exit the trigger saw, in order.
std::vector<Call> PassThrough(const ShapeCase& c, bool exact) {
  World world;
  world.module<PhysicsWorld>().SetExactTriggerTests(exact);
  PhysicsRecorder* rec = nullptr;
  world.Build([&](World& w) {
    GameObject& t = w.CreateGameObject("Trigger");
    t.transform().SetEulerAngles(c.triggerAngles);
    Collider* tc = nullptr;
    if (c.trigger == Shape::Sphere) {
      auto& s = t.AddComponent<SphereCollider>();
      s.radius = 0.75f;
      tc = &s;
    } else {
      t.AddComponent<BoxCollider>().size = Vec3(1.5f, 1, 2);
      tc = t.GetComponent<BoxCollider>();
    }
    tc->isTrigger = true;
    rec = &t.AddComponent<PhysicsRecorder>();

    GameObject& m = w.CreateGameObject("Mover");
    m.transform().SetPosition(c.from);
    m.transform().SetEulerAngles(c.moverAngles);
    if (c.mover == Shape::Sphere) {
      auto& s = m.AddComponent<SphereCollider>();
      s.radius = 0.4f;
      s.center = c.moverCenter;
    } else {
      auto& b = m.AddComponent<BoxCollider>();
      b.size = Vec3(0.6f, 0.5f, 1.2f);
      b.center = c.moverCenter;
    }
    m.AddComponent<Walker>().to = c.to;
  });
  const int steps = static_cast<int>(glm::length(c.to - c.from) / (0.6f * 0.02f)) + 20;
  world.StepFrames(steps * 6 / 5);
  std::vector<Call> out;
  for (const auto& call : rec->calls) out.push_back({call.what, call.step});
  return out;
}

class TriggerShapeTest : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(TriggerShapeTest, ExactTestsReportWhatTheGeneralTestReports) {
  const ShapeCase& c = GetParam();
  const std::vector<Call> exact = PassThrough(c, true);
  const std::vector<Call> general = PassThrough(c, false);
  const bool meets = std::string(c.name).find("Miss") == std::string::npos;
  ASSERT_EQ(exact.size(), meets ? 2u : 0u) << "one enter and one exit, or nothing for a miss";
  ASSERT_EQ(general.size(), exact.size());
  if (!meets) return;
  EXPECT_EQ(exact[0].what, "enter");
  EXPECT_EQ(exact[1].what, "exit");
  // The general test rounds box corners and edges by the 4 cm margin (mover at 1.2 cm a
  // step): a corner-first meeting may start up to 3 steps later there, never earlier.
  EXPECT_LE(exact[0].step, general[0].step);
  EXPECT_GE(exact[0].step, general[0].step - 3);
  EXPECT_GE(exact[1].step, general[1].step);
  EXPECT_LE(exact[1].step, general[1].step + 3);
}

const ShapeCase kCases[] = {
    {"SphereTriggerBoxMover", Shape::Sphere, Shape::Box, Vec3(0), Vec3(0), Vec3(0), Vec3(-3, 0, 0), Vec3(3, 0, 0)},
    {"SphereTriggerTurnedBoxMover", Shape::Sphere, Shape::Box, Vec3(0), Vec3(0, 35, 0), Vec3(0), Vec3(-3, 0.3f, 0.2f),
     Vec3(3, 0.3f, 0.2f)},
    {"SphereTriggerCompoundBoxMover", Shape::Sphere, Shape::Box, Vec3(0), Vec3(0), Vec3(0, 0.5f, 0), Vec3(0, -0.5f, -3),
     Vec3(0, -0.5f, 3)},
    {"SphereTriggerBoxMoverMiss", Shape::Sphere, Shape::Box, Vec3(0), Vec3(0), Vec3(0), Vec3(-3, 1.05f, 0),
     Vec3(3, 1.05f, 0)},
    {"BoxTriggerSphereMover", Shape::Box, Shape::Sphere, Vec3(0), Vec3(0), Vec3(0), Vec3(-3, 0, 0), Vec3(3, 0, 0)},
    {"TurnedBoxTriggerSphereMoverDiagonal", Shape::Box, Shape::Sphere, Vec3(0, 45, 0), Vec3(0), Vec3(0),
     Vec3(-3, 0.2f, -3), Vec3(3, 0.2f, 3)},
    {"BoxTriggerSphereMoverPastACorner", Shape::Box, Shape::Sphere, Vec3(0), Vec3(0), Vec3(0), Vec3(-3, 0, 1.2f),
     Vec3(3, 0, 1.2f)},
    {"BoxTriggerSphereMoverMiss", Shape::Box, Shape::Sphere, Vec3(0), Vec3(0), Vec3(0), Vec3(-3, 0, 1.5f),
     Vec3(3, 0, 1.5f)},
    {"SphereTriggerSphereMover", Shape::Sphere, Shape::Sphere, Vec3(0), Vec3(0), Vec3(0), Vec3(-3, 0.5f, 0),
     Vec3(3, 0.5f, 0)},
    {"SphereTriggerCompoundSphereMoverMiss", Shape::Sphere, Shape::Sphere, Vec3(0), Vec3(0), Vec3(0, 0, 1),
     Vec3(-3, 0, 0.2f), Vec3(3, 0, 0.2f)},
    {"BoxTriggerBoxMover", Shape::Box, Shape::Box, Vec3(0), Vec3(0), Vec3(0), Vec3(0, 0, -3), Vec3(0, 0, 3)},
    {"TurnedBoxTriggerTurnedBoxMover", Shape::Box, Shape::Box, Vec3(0, 30, 0), Vec3(20, 60, 0), Vec3(0),
     Vec3(-3, 0.4f, 0.5f), Vec3(3, 0.4f, 0.5f)},
};

INSTANTIATE_TEST_SUITE_P(Shapes, TriggerShapeTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ShapeCase>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace fy
