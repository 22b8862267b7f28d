#include <functional>
#include <string>
#include <vector>

#include "PhysicsTestKit.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

// What a ray brings up to date between steps, and what it must leave for the step: a pose
// changed by rotation alone, and a change written, seen by a ray, then stepped.

namespace fy {
namespace {

using testing::Body;

class RaySyncTest : public testing::PhysicsTest {
 protected:
  /// Distance along +Z from the origin to the first solid collider, or -1.
  float Distance() {
    auto hit = physics().Raycast(Vec3(0), Vec3(0, 0, 1), PhysicsWorld::kInfinity, false);
    return hit ? hit->distance : -1.0f;
  }
};

// A plank 6 long across the ray at z = 10 (its face at 9.5); turned a quarter about Y it lies
// along the ray (its end at 7). Nothing but the rotation changes.
TEST_F(RaySyncTest, ARotationAloneIsSeenByTheNextRay) {
  struct Case {
    const char* name;
    std::function<GameObject&(World&)> make;  // returns what to turn
    std::function<void(GameObject&, const Quat&)> turn;
  };
  const auto plank = [](World& w, Transform* parent) -> GameObject& {
    GameObject& g = w.CreateGameObject("Plank", parent);
    if (!parent) g.transform().SetPosition(Vec3(0, 0, 10));
    g.AddComponent<BoxCollider>().size = Vec3(6, 1, 1);
    return g;
  };
  const auto body = [&](World& w) -> GameObject& {
    GameObject& g = plank(w, nullptr);
    g.AddComponent<Rigidbody>().isKinematic = true;
    return g;
  };
  const auto byTransform = [](GameObject& g, const Quat& q) { g.transform().SetRotation(q); };
  const std::vector<Case> cases = {
      {"a collider on its own", [&](World& w) -> GameObject& { return plank(w, nullptr); }, byTransform},
      {"a child turned by its parent",
       [&](World& w) -> GameObject& {
         GameObject& rig = w.CreateGameObject("Rig");
         rig.transform().SetPosition(Vec3(0, 0, 10));
         plank(w, &rig.transform());
         return rig;
       },
       byTransform},
      {"a kinematic body turned by its transform", body, byTransform},
      {"a kinematic body turned through the body", body,
       [](GameObject& g, const Quat& q) { g.GetComponent<Rigidbody>()->SetRotation(q); }},
  };
  const Quat along = math::Euler(Vec3(0, 90, 0)), across = math::Euler(Vec3(0, 0, 0));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeWorld();
    GameObject* made = nullptr;
    Build([&](World& w) { made = &c.make(w); });
    GameObject& g = *made;
    StepFrames(1);
    EXPECT_NEAR(Distance(), 9.5f, 2e-3f);
    c.turn(g, along);
    EXPECT_NEAR(Distance(), 7.0f, 2e-3f) << "the very next ray, no step between";
    EXPECT_NEAR(Distance(), 7.0f, 2e-3f) << "and the one after it";
    StepFrames(1);
    EXPECT_NEAR(Distance(), 7.0f, 2e-3f) << "after the step";
    c.turn(g, across);
    EXPECT_NEAR(Distance(), 9.5f, 2e-3f) << "turned back";
  }
}

// A change written, then seen by a ray, then the step: the ray's bringing it up to date must
// not make the step think there is nothing to do. A ball of radius 0.25 rests on a ground whose
// top is at y = 0; the change lets it fall through.
TEST_F(RaySyncTest, AChangeARayHasSeenStillReachesTheStep) {
  struct Case {
    const char* name;
    std::function<void(GameObject& ground)> change;
  };
  const std::vector<Case> cases = {
      {"the ground's size (a ray sees it)", [](GameObject& g) { g.GetComponent<BoxCollider>()->size = Vec3(0.1f); }},
      {"the ground turned a trigger (a ray sees it)",
       [](GameObject& g) { g.GetComponent<BoxCollider>()->isTrigger = true; }},
      {"what the ground meets (a ray does not see it)",
       [](GameObject& g) { g.GetComponent<BoxCollider>()->collisionMask = 0; }},
      {"the ground moved away", [](GameObject& g) { g.transform().SetPosition(Vec3(30, -0.5f, 0)); }},
      {"the ground turned on end, rotation only",
       [](GameObject& g) { g.transform().SetRotation(math::Euler(Vec3(0, 0, 90))); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeWorld();
    // A slab 20 wide and 0.4 thick: on end it stands 20 high and 0.4 wide, under the ball's
    // centre but off the ray's line at x = 5.
    GameObject& ground = Box("Ground", Vec3(5, -0.2f, 0), Vec3(20, 0.4f, 10));
    GameObject& ball = Ball("Ball", Vec3(5.5f, 2, 0), 0.25f, Body::Dynamic);
    StepFrames(90);
    ASSERT_NEAR(ball.transform().position().y, 0.25f, 0.02f) << "rests on the ground";
    c.change(ground);
    physics().Raycast(Vec3(5, 5, -20), Vec3(0, 0, 1));  // a ray between the change and the step
    physics().Raycast(Vec3(-5, 5, 0), Vec3(0, -1, 0));
    StepFrames(60);
    EXPECT_LT(ball.transform().position().y, -0.5f) << "the step acted on the change";
  }
}

// Turned into a sensor by rotation alone, with a ray between the turn and the step: the
// step still finds the new pair.
TEST_F(RaySyncTest, ATurnSeenByARayStillMeetsItsTriggerAtTheStep) {
  GameObject& sensor = Box("Sensor", Vec3(0, 0, 13), Vec3(1), true);
  GameObject& plank = Box("Plank", Vec3(0, 0, 10), Vec3(6, 1, 1));
  StepFrames(2);
  EXPECT_EQ(Rec(plank).Count("enter"), 0);
  plank.transform().SetRotation(math::Euler(Vec3(0, 90, 0)));  // now reaches z = 13
  ASSERT_NEAR(Distance(), 7.0f, 2e-3f);
  StepFrames(2);
  EXPECT_EQ(Rec(plank).Count("enter"), 1);
  EXPECT_EQ(Rec(sensor).Count("enter"), 1);
  plank.transform().SetRotation(math::Euler(Vec3(0, 0, 0)));
  ASSERT_NEAR(Distance(), 9.5f, 2e-3f);
  StepFrames(2);
  EXPECT_EQ(Rec(plank).Count("exit"), 1);
}

}  // namespace
}  // namespace fy
