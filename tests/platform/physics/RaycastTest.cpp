#include <cmath>
#include <functional>
#include <string>

#include "PhysicsTestKit.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace fy {
namespace {

using testing::Body;

// A ray along +Z from the origin, with a trigger and two solid boxes in its way.
class RaycastTest : public testing::PhysicsTest {
 protected:
  void SetUp() override {
    PhysicsTest::SetUp();
    Box("Far", Vec3(0, 0, 10), Vec3(1), false, Body::None, false);
    Box("Near", Vec3(0, 0, 5), Vec3(1), false, Body::None, false);
    Box("Sensor", Vec3(0, 0, 3), Vec3(1), true, Body::None, false);
  }
  const Ray ray{Vec3(0), Vec3(0, 0, 1)};
};

TEST_F(RaycastTest, ReportsTheNearerBoxAndSkipsTriggersWhenAsked) {
  auto solid = physics().Raycast(ray, PhysicsWorld::kInfinity, false);
  ASSERT_TRUE(solid);
  EXPECT_EQ(solid->gameObject->name, "Near");
  EXPECT_EQ(solid->collider.get(), solid->gameObject->GetComponent<BoxCollider>());
  EXPECT_EQ(solid->transform.get(), &solid->gameObject->transform());
  EXPECT_NEAR(solid->distance, 4.5f, 1e-4f);
  EXPECT_NEAR(solid->point.z, 4.5f, 1e-4f);
  EXPECT_NEAR(solid->normal.z, -1, 1e-4f);

  auto any = physics().Raycast(ray);
  ASSERT_TRUE(any);
  EXPECT_EQ(any->gameObject->name, "Sensor");
  EXPECT_NEAR(any->distance, 2.5f, 1e-4f);
}

TEST_F(RaycastTest, AllHitsComeNearestFirst) {
  std::vector<std::string> names;
  std::vector<float> distances;
  for (const RaycastHit& h : physics().RaycastAll(ray)) {
    names.push_back(h.gameObject->name);
    distances.push_back(h.distance);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Sensor", "Near", "Far"}));
  ASSERT_EQ(distances.size(), 3u);
  EXPECT_NEAR(distances[2], 9.5f, 1e-4f);
  EXPECT_EQ(physics().RaycastAll(ray, PhysicsWorld::kInfinity, false).size(), 2u);
}

TEST_F(RaycastTest, MaximumDistanceBoundsTheRay) {
  EXPECT_FALSE(physics().Raycast(ray, 2.4f));
  EXPECT_TRUE(physics().Raycast(ray, 2.6f));
  EXPECT_FALSE(physics().Raycast(ray, 4.4f, false));
  EXPECT_EQ(physics().RaycastAll(ray, 5).size(), 2u);
  EXPECT_FALSE(physics().Raycast(ray, 0));
  EXPECT_FALSE(physics().Raycast(Vec3(0), Vec3(0), 10)) << "a zero direction casts nothing";
}

TEST_F(RaycastTest, SeesChangesMadeSinceTheLastStepWithoutAStep) {
  GameObject& near = *world().Find("Near");
  near.transform().SetPosition(Vec3(0, 0, 1.5f));
  auto hit = physics().Raycast(ray, PhysicsWorld::kInfinity, false);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->gameObject->name, "Near");
  EXPECT_NEAR(hit->distance, 1.0f, 1e-4f);

  near.GetComponent<BoxCollider>()->SetEnabled(false);
  hit = physics().Raycast(ray, PhysicsWorld::kInfinity, false);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->gameObject->name, "Far");

  world().Find("Far")->GetComponent<BoxCollider>()->size = Vec3(1, 1, 3);  // grows toward the origin
  hit = physics().Raycast(ray, PhysicsWorld::kInfinity, false);
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->distance, 8.5f, 1e-4f);

  world().Find("Sensor")->SetActive(false);
  hit = physics().Raycast(ray);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->gameObject->name, "Far");
}

// Rays bring up to date only what changed since the last sync; whatever way a pose was
// written (a root, a parent carrying a child collider, a rigid body, an object with two
// colliders), each ray sees it, also between rays of one frame.
TEST_F(RaycastTest, EachRaySeesEveryPoseWrittenBeforeIt) {
  GameObject& near = *world().Find("Near");
  GameObject* rig = nullptr;
  GameObject* plate = nullptr;
  GameObject* crate = nullptr;
  Build([&](World& w) {
    rig = &w.CreateGameObject("Rig");
    rig->transform().SetPosition(Vec3(6, 0, 0));
    plate = &w.CreateGameObject("Plate", &rig->transform());
    plate->transform().SetLocalPosition(Vec3(0, 0, 0.5f));
    plate->AddComponent<BoxCollider>().size = Vec3(1, 1, 0.2f);
    crate = &w.CreateGameObject("Crate");
    crate->transform().SetPosition(Vec3(-6, 0, 0));
    crate->AddComponent<BoxCollider>();
    auto& sensor = crate->AddComponent<SphereCollider>();
    sensor.isTrigger = true;
    sensor.radius = 1;
    auto& rb = crate->AddComponent<Rigidbody>();
    rb.isKinematic = true;
  });
  auto first = [&](bool triggers) {
    auto hit = physics().Raycast(ray, PhysicsWorld::kInfinity, triggers);
    return hit ? hit->gameObject->name + "@" + std::to_string(static_cast<int>(std::lround(hit->distance * 10))) : "";
  };
  EXPECT_EQ(first(false), "Near@45");
  near.transform().SetPosition(Vec3(0, 0, 7));
  EXPECT_EQ(first(false), "Near@65");
  near.transform().SetPosition(Vec3(0, 0, 7));  // written again, unchanged
  EXPECT_EQ(first(false), "Near@65");
  rig->transform().SetPosition(Vec3(0, 0, 0));  // the parent carries the plate into the ray
  EXPECT_EQ(first(false), "Plate@4");
  rig->transform().SetLocalScale(Vec3(1, 1, 4));  // ...stretches it along the ray
  EXPECT_EQ(first(false), "Plate@16");
  rig->transform().SetPosition(Vec3(6, 0, 0));
  EXPECT_EQ(first(false), "Near@65");
  crate->GetComponent<Rigidbody>()->SetPosition(Vec3(0, 0, 2));  // the body and its sensor
  EXPECT_EQ(first(false), "Crate@15");
  EXPECT_EQ(first(true), "Crate@10");
  crate->transform().SetPosition(Vec3(0, 0, 1.5f));  // its transform, between two rays
  EXPECT_EQ(first(false), "Crate@10");
  EXPECT_EQ(first(true), "Crate@5");
  StepFrames(1);
  crate->transform().SetPosition(Vec3(-6, 0, 0));
  EXPECT_EQ(first(true), "Sensor@25");
}

// A collider brought up to date by a ray between steps still meets its trigger at the next
// step: the pairs of what moved are found at the step.
TEST_F(RaycastTest, AMoveSeenByARayIsStillMetByTriggersAtTheStep) {
  GameObject& mover = Box("Mover", Vec3(-5, 0, 3), Vec3(0.5f));
  StepFrames(2);
  mover.transform().SetPosition(Vec3(0, 0, 3));  // into the sensor
  ASSERT_TRUE(physics().Raycast(Vec3(0, 5, 3), Vec3(0, -1, 0), 10, false));
  StepFrames(2);
  EXPECT_EQ(Rec(mover).Count("enter"), 1);
  mover.transform().SetPosition(Vec3(-5, 0, 3));
  ASSERT_FALSE(physics().Raycast(Vec3(0, 5, 3), Vec3(0, -1, 0), 10, false));
  StepFrames(2);
  EXPECT_EQ(Rec(mover).Count("exit"), 1);
}

TEST_F(RaycastTest, LayerMaskSkipsOtherLayers) {
  world().Find("Near")->GetComponent<BoxCollider>()->layer = 4;
  auto hit = physics().Raycast(ray, PhysicsWorld::kInfinity, false, kAllLayers & ~(1u << 4));
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->gameObject->name, "Far");
  hit = physics().Raycast(ray, PhysicsWorld::kInfinity, true, 1u << 4);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->gameObject->name, "Near");
}

TEST_F(RaycastTest, ColliderAroundTheOriginIsNotHit) {
  Box("Shell", Vec3(0, 0, 0.5f), Vec3(2), false, Body::None, false);
  auto hit = physics().Raycast(ray, PhysicsWorld::kInfinity, false);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->gameObject->name, "Near");
}

TEST_F(RaycastTest, StaticHelperCastsInTheCurrentWorld) {
  auto hit = Physics::Raycast(Vec3(0, 0, -5), Vec3(0, 0, 2), PhysicsWorld::kInfinity, false);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->gameObject->name, "Near");
  EXPECT_NEAR(hit->distance, 9.5f, 1e-4f);
  EXPECT_EQ(Physics::RaycastAll(ray).size(), 3u);
}

// Targets at x = 10, each in a world of its own, for a ray along +X from the origin.
class RayShapeTest : public testing::PhysicsTest {
 protected:
  GameObject& Target(const std::function<void(GameObject&)>& add, Vec3 scale = Vec3(1)) {
    MakeWorld();
    GameObject* g = nullptr;
    Build([&](World& w) {
      g = &w.CreateGameObject("Target");
      g->transform().SetPosition(Vec3(10, 0, 0));
      g->transform().SetLocalScale(scale);
      add(*g);
    });
    return *g;
  }
};

// Shapes along the X axis at x = 10, scaled objects and compound bodies: where the ray meets them.
TEST_F(RayShapeTest, EveryShapeIsHitAtItsSurface) {
  struct Case {
    const char* name;
    std::function<void(GameObject&)> add;
    Vec3 scale;
    float expected;  // distance from x = 0
  };
  const std::vector<Case> cases = {
      {"box", [](GameObject& g) { g.AddComponent<BoxCollider>().size = Vec3(2, 1, 1); }, Vec3(1), 9},
      {"scaled box", [](GameObject& g) { g.AddComponent<BoxCollider>().size = Vec3(2, 1, 1); }, Vec3(3, 1, 1), 7},
      {"offset box",
       [](GameObject& g) {
         auto& b = g.AddComponent<BoxCollider>();
         b.center = Vec3(-1, 0, 0);
       },
       Vec3(1), 8.5f},
      {"sphere", [](GameObject& g) { g.AddComponent<SphereCollider>().radius = 0.75f; }, Vec3(1), 9.25f},
      {"scaled sphere", [](GameObject& g) { g.AddComponent<SphereCollider>().radius = 0.5f; }, Vec3(1, 4, 1), 8},
      {"capsule along x",
       [](GameObject& g) {
         auto& c = g.AddComponent<CapsuleCollider>();
         c.radius = 0.5f;
         c.height = 3;
         c.direction = 0;
       },
       Vec3(1), 8.5f},
      {"upright capsule", [](GameObject& g) { g.AddComponent<CapsuleCollider>().radius = 0.25f; }, Vec3(1), 9.75f},
      {"mesh bounds",
       [](GameObject& g) { g.AddComponent<MeshCollider>().SetLocalBounds(Vec3(0.5f, 0, 0), Vec3(4, 1, 1)); }, Vec3(1),
       8.5f},
      {"unit mesh", [](GameObject& g) { g.AddComponent<MeshCollider>(); }, Vec3(1), 9.5f},
      {"compound body",
       [](GameObject& g) {
         auto& a = g.AddComponent<BoxCollider>();
         a.center = Vec3(2, 0, 0);
         auto& b = g.AddComponent<BoxCollider>();
         b.center = Vec3(-2, 0, 0);
         auto& rb = g.AddComponent<Rigidbody>();
         rb.isKinematic = true;
       },
       Vec3(1), 7.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Target(c.add, c.scale);
    auto hit = physics().Raycast(Vec3(0), Vec3(1, 0, 0));
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, c.expected, 2e-3f);
    EXPECT_NEAR(hit->normal.x, -1, 1e-3f);
  }
}

TEST_F(RayShapeTest, CompoundBodyReportsTheChildColliderHit) {
  GameObject* g = nullptr;
  BoxCollider* front = nullptr;
  BoxCollider* back = nullptr;
  Build([&](World& w) {
    g = &w.CreateGameObject("Truck");
    g->transform().SetPosition(Vec3(0, 0, 10));
    back = &g->AddComponent<BoxCollider>();
    back->center = Vec3(0, 0, 1);
    front = &g->AddComponent<BoxCollider>();
    front->center = Vec3(0, 0, -1);
    front->size = Vec3(1, 0.5f, 1);
    g->AddComponent<Rigidbody>().isKinematic = true;
  });
  auto hit = physics().Raycast(Vec3(0), Vec3(0, 0, 1));
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider.get(), front);
  EXPECT_EQ(hit->rigidbody.get(), g->GetComponent<Rigidbody>());
  // Above the short front box: the ray meets the back one.
  hit = physics().Raycast(Vec3(0, 0.4f, 0), Vec3(0, 0, 1));
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider.get(), back);
  EXPECT_NEAR(hit->distance, 10.5f, 1e-3f);
}

// A collider class of its own, whose shape comes from a field the physics world cannot watch.
class ReachCollider final : public Behaviour<ReachCollider, Collider> {
 public:
  float reach = 0.5f;
  ColliderShape shape() const override {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Sphere;
    s.radius = reach;
    return s;
  }
};

// A setting written after a step and a ray that saw nothing change is seen by the very next
// ray, with no step between, and still holds after the step. The ray runs along +X to a
// target at x = 10, skipping triggers and layer 3; a negative distance is a miss.
TEST_F(RayShapeTest, ASettingWrittenBetweenTwoRaysIsSeenByTheSecond) {
  struct Case {
    const char* name;
    std::function<void(GameObject&)> add;
    std::function<void(GameObject&)> change;
    float before, after;
  };
  auto box = [](GameObject& g) -> BoxCollider& { return *g.GetComponent<BoxCollider>(); };
  auto capsule = [](GameObject& g) -> CapsuleCollider& { return *g.GetComponent<CapsuleCollider>(); };
  auto addBox = [](GameObject& g) { g.AddComponent<BoxCollider>(); };
  auto addCapsule = [](GameObject& g) {
    auto& c = g.AddComponent<CapsuleCollider>();
    c.height = 3;
    c.direction = 0;
  };
  const std::vector<Case> cases = {
      {"box size", addBox, [&](GameObject& g) { box(g).size = Vec3(4, 1, 1); }, 9.5f, 8},
      {"centre", addBox, [&](GameObject& g) { box(g).center = Vec3(-1, 0, 0); }, 9.5f, 8.5f},
      {"trigger flag", addBox, [&](GameObject& g) { box(g).isTrigger = true; }, 9.5f, -1},
      {"layer", addBox, [&](GameObject& g) { box(g).layer = 3; }, 9.5f, -1},
      {"sphere radius", [](GameObject& g) { g.AddComponent<SphereCollider>(); },
       [](GameObject& g) { g.GetComponent<SphereCollider>()->radius = 2; }, 9.5f, 8},
      {"capsule height", addCapsule, [&](GameObject& g) { capsule(g).height = 5; }, 8.5f, 7.5f},
      {"capsule radius", [](GameObject& g) { g.AddComponent<CapsuleCollider>(); },
       [&](GameObject& g) { capsule(g).radius = 1; }, 9.5f, 9},
      {"capsule axis", addCapsule, [&](GameObject& g) { capsule(g).direction = 1; }, 8.5f, 9.5f},
      {"mesh bounds", [](GameObject& g) { g.AddComponent<MeshCollider>(); },
       [](GameObject& g) { g.GetComponent<MeshCollider>()->SetLocalBounds(Vec3(0.5f, 0, 0), Vec3(4, 1, 1)); }, 9.5f,
       8.5f},
      {"part of a body",
       [](GameObject& g) {
         g.AddComponent<BoxCollider>();
         g.AddComponent<Rigidbody>().isKinematic = true;
       },
       [&](GameObject& g) { box(g).size = Vec3(3, 1, 1); }, 9.5f, 8.5f},
      {"own collider class", [](GameObject& g) { g.AddComponent<ReachCollider>(); },
       [](GameObject& g) { g.GetComponent<ReachCollider>()->reach = 3; }, 9.5f, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject& g = Target(c.add);
    auto distance = [&] {
      auto hit = physics().Raycast(Vec3(0), Vec3(1, 0, 0), PhysicsWorld::kInfinity, false, kAllLayers & ~(1u << 3));
      return hit ? hit->distance : -1.0f;
    };
    StepFrames(1);
    EXPECT_NEAR(distance(), c.before, 2e-3f);
    c.change(g);
    EXPECT_NEAR(distance(), c.after, 2e-3f);
    StepFrames(1);
    EXPECT_NEAR(distance(), c.after, 2e-3f);
  }
}

// Settings only the step uses take effect at the next step, also after many steps in which no
// setting changed anywhere. A ball of radius 0.25 starts still at y = 2 over a ground whose top
// is at y = 0; where it is after the change tells whether the step saw it.
TEST_F(RayShapeTest, ASettingWrittenAfterQuietStepsActsAtTheNextStep) {
  struct Case {
    const char* name;
    testing::Body body;
    bool gravity;
    std::function<void(GameObject& ground, Rigidbody& ball)> change;
    float minY, maxY;  // where the ball is half a second after the change
  };
  const std::vector<Case> cases = {
      {"gravity on", testing::Body::Dynamic, false, [](GameObject&, Rigidbody& b) { b.useGravity = true; }, 0.2f, 0.3f},
      {"kinematic off", testing::Body::Kinematic, false,
       [](GameObject&, Rigidbody& b) {
         b.isKinematic = false;
         b.useGravity = true;
       },
       0.2f, 0.3f},
      {"ground meets nothing", testing::Body::Dynamic, true,
       [](GameObject& g, Rigidbody&) { g.GetComponent<BoxCollider>()->collisionMask = 0; }, -10, -0.5f},
      {"ball meets nothing", testing::Body::Dynamic, true,
       [](GameObject&, Rigidbody& b) { b.gameObject().GetComponent<SphereCollider>()->collisionMask = 0; }, -10, -0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeWorld();
    GameObject& ground = Box("Ground", Vec3(0, -0.5f, 0), Vec3(10, 1, 10));
    GameObject& ball = Ball("Ball", Vec3(0, 2, 0), 0.25f, c.body);
    Rigidbody& rb = *ball.GetComponent<Rigidbody>();
    rb.useGravity = c.gravity;
    if (c.gravity) {
      StepFrames(90);
      ASSERT_NEAR(ball.transform().position().y, 0.25f, 0.02f) << "rests on the ground";
    } else {
      StepFrames(30);
      ASSERT_NEAR(ball.transform().position().y, 2, 1e-4f) << "hangs where it started";
    }
    c.change(ground, rb);
    StepFrames(60);
    const float y = ball.transform().position().y;
    EXPECT_GE(y, c.minY);
    EXPECT_LE(y, c.maxY);
  }
}

}  // namespace
}  // namespace fy
