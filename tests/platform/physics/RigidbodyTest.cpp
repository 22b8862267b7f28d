/*
 * Drops, pushes, teleports, copies and disables boxes that carry a rigid body, then checks where
 * the physics leaves them. Each test builds its objects through the shared fixture, runs the world
 * by frames or seconds, and compares transforms and velocities with values worked out for a 0.02 s
 * step. Settings such as mass, gravity and layers are plain fields written after the object
 * exists, so the results also depend on a later step picking them up. Some calls are read back at
 * once and others only after a step, and the place of each expectation pins down which is which.
 */
#include <cmath>
#include <string>

#include "PhysicsTestKit.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"

namespace fy {
namespace {

using testing::Body;

using RigidbodyTest = testing::PhysicsTest;

TEST_F(RigidbodyTest, FallsUnderGravityAndWritesItsTransform) {
  GameObject& crate = Box("Crate", Vec3(0, 100, 0), Vec3(1), false, Body::Dynamic);
  RunSeconds(1);  // 50 steps
  // Bullet integrates velocity first, then position: y drops by g dt² n(n+1)/2.
  const float dt = 0.02f;
  // 9.81 * 0.0004 * 1275 is a drop of 5.003 m, so y ends near 94.997. The continuous formula would
  // give 95.095, which the 0.01 tolerance rejects.
  const float expected = 100 - 9.81f * dt * dt * 50 * 51 / 2;
  EXPECT_NEAR(crate.transform().position().y, expected, 0.01f);
  EXPECT_NEAR(crate.GetComponent<Rigidbody>()->velocity().y, -9.81f, 0.01f);
  // The body and the transform must agree after the run, since scripts may read either.
  EXPECT_NEAR(crate.GetComponent<Rigidbody>()->position().y, crate.transform().position().y, 1e-5f);
}

TEST_F(RigidbodyTest, GravityAndKinematicFlagsHoldItStillAndCanChangeAtRunTime) {
  GameObject& floating = Box("Floating", Vec3(0, 5, 0), Vec3(1), false, Body::Dynamic);
  floating.GetComponent<Rigidbody>()->useGravity = false;
  GameObject& held = Box("Held", Vec3(3, 5, 0), Vec3(1), false, Body::Kinematic);
  RunSeconds(0.5);
  EXPECT_FLOAT_EQ(floating.transform().position().y, 5);
  EXPECT_FLOAT_EQ(held.transform().position().y, 5);

  // The roles swap on live bodies: the held box is released and the floating one is frozen.
  held.GetComponent<Rigidbody>()->isKinematic = false;
  held.GetComponent<Rigidbody>()->useGravity = true;
  floating.GetComponent<Rigidbody>()->isKinematic = true;
  RunSeconds(0.5);
  // 25 steps of free fall drop it about 1.28 m, from 5 to roughly 3.72.
  EXPECT_LT(held.transform().position().y, 4);
  EXPECT_FLOAT_EQ(floating.transform().position().y, 5);
}

TEST_F(RigidbodyTest, RelativeForcePushesAlongTheBodysOwnAxes) {
  GameObject& crate = Box("Crate", Vec3(0), Vec3(1), false, Body::Dynamic);
  Rigidbody& rb = *crate.GetComponent<Rigidbody>();
  rb.useGravity = false;
  rb.mass = 2;
  // Written through the transform just before the force, with no step between, so the force has to
  // use the new rotation rather than the one the body was created with.
  crate.transform().SetRotation(math::Euler(0, 90, 0));  // forward is world +X
  rb.AddRelativeForce(Vec3(0, 0, 10));                   // 10 N for one step on 2 kg
  StepFrames(2);
  EXPECT_NEAR(rb.velocity().x, 10.0f / 2 * 0.02f, 1e-4f);
  EXPECT_NEAR(rb.velocity().z, 0, 1e-5f);
  // A velocity change ignores mass and shows without a step: 0.1 + 1 = 1.1 m/s along the turned
  // forward axis.
  rb.AddRelativeForce(Vec3(0, 0, 1), ForceMode::VelocityChange);
  EXPECT_NEAR(rb.velocity().x, 1.1f, 1e-4f);
  // An impulse is divided by mass: 4 / 2 kg = 2 m/s.
  rb.AddForce(Vec3(0, 4, 0), ForceMode::Impulse);
  EXPECT_NEAR(rb.velocity().y, 2, 1e-4f);
}

TEST_F(RigidbodyTest, ScriptTeleportOfADynamicBodyIsFollowed) {
  GameObject& crate = Box("Crate", Vec3(0, 10, 0), Vec3(1), false, Body::Dynamic);
  RunSeconds(0.2);
  crate.transform().SetPosition(Vec3(50, 10, 0));
  StepFrames(2);
  EXPECT_NEAR(crate.transform().position().x, 50, 1e-4f);
  // Still falling after the jump: the teleport moves the body without stopping it.
  EXPECT_LT(crate.transform().position().y, 10);
}

TEST_F(RigidbodyTest, LandsOnTheGroundAndComesToRest) {
  Box("Ground", Vec3(0, -0.5f, 0), Vec3(20, 1, 20), false, Body::None, false);
  GameObject& crate = Box("Crate", Vec3(0, 2, 0), Vec3(1), false, Body::Dynamic);
  RunSeconds(4);
  EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.01f);
  EXPECT_TRUE(crate.GetComponent<Rigidbody>()->IsSleeping());
}

TEST_F(RigidbodyTest, LayersThatSkipEachOtherPassThrough) {
  Box("Ground", Vec3(0, -0.5f, 0), Vec3(20, 1, 20), false, Body::None, false);
  GameObject& lower = Box("Lower", Vec3(0, 0.5f, 0), Vec3(1), false, Body::Dynamic);
  GameObject& upper = Box("Upper", Vec3(0, 3, 0), Vec3(1), false, Body::Dynamic);
  for (GameObject* g : {&lower, &upper}) {
    auto& c = *g->GetComponent<BoxCollider>();
    c.layer = 7;
    // Both boxes need the same setting here. If they still collided, the upper one would come to
    // rest on the lower at y = 1.5 instead of 0.5.
    c.collisionMask = kAllLayers & ~(1u << 7);  // small items of one kind skip each other
  }
  RunSeconds(3);
  EXPECT_NEAR(upper.transform().position().y, 0.5f, 0.02f);
  EXPECT_NEAR(lower.transform().position().y, 0.5f, 0.02f);
}

TEST_F(RigidbodyTest, ChildCollidersRideAlongWithoutHittingTheirBody) {
  Box("Ground", Vec3(0, -0.5f, 0), Vec3(20, 1, 20), false, Body::None, false);
  GameObject& crate = Box("Crate", Vec3(0, 2, 0), Vec3(1), false, Body::Dynamic);
  GameObject& lid = Make("Lid", &crate.transform());
  lid.transform().SetLocalPosition(Vec3(0, 0.4f, 0));  // overlaps the body
  // The lid spans 0.2 to 0.6 above the crate's centre and the crate reaches 0.5, so the two
  // overlap all the time. A contact between them would shove or tilt the crate.
  lid.AddComponent<BoxCollider>().size = Vec3(1.2f, 0.4f, 1.2f);
  RunSeconds(3);
  EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.02f);
  EXPECT_NEAR(crate.transform().position().x, 0, 1e-3f) << "the body was pushed by its own child";
  EXPECT_LT(math::Angle(crate.transform().rotation(), Quat(1, 0, 0, 0)), 0.5f);
}

TEST_F(RigidbodyTest, InstantiateCopiesSettingsAndGivesTheCopyItsOwnBody) {
  GameObject* templ = nullptr;
  Build([&](World& w) {
    templ = &w.CreateGameObject("Block");
    templ->AddComponent<BoxCollider>().size = Vec3(0.5f);
    auto& rb = templ->AddComponent<Rigidbody>();
    rb.mass = 3;
    rb.useGravity = false;
    templ->SetActive(false);  // a template never joins the physics world
  });
  EXPECT_EQ(physics().bodyCount(), 0u);
  GameObject& a = world().Instantiate(*templ, Vec3(0, 5, 0));
  a.SetActive(true);
  // Copied from an active object this time, so the copy must get a body of its own although its
  // source already has one.
  GameObject& b = world().Instantiate(a, Vec3(3, 5, 0));
  EXPECT_EQ(physics().bodyCount(), 2u);
  EXPECT_EQ(b.GetComponent<Rigidbody>()->mass, 3);
  EXPECT_FALSE(b.GetComponent<Rigidbody>()->useGravity);
  b.GetComponent<Rigidbody>()->SetVelocity(Vec3(1, 0, 0));
  RunSeconds(1);
  // 3 m plus one second at 1 m/s; without gravity or contacts nothing slows it.
  EXPECT_NEAR(b.transform().position().x, 4, 0.02f);
  EXPECT_NEAR(a.transform().position().x, 0, 1e-5f) << "the copy shares state with its original";
}

TEST_F(RigidbodyTest, DisablingTheBodyLeavesAStaticCollider) {
  GameObject& crate = Box("Crate", Vec3(0, 5, 0), Vec3(1), false, Body::Dynamic);
  RunSeconds(0.2);
  crate.GetComponent<Rigidbody>()->SetEnabled(false);
  const float y = crate.transform().position().y;
  RunSeconds(0.5);
  EXPECT_FLOAT_EQ(crate.transform().position().y, y);
  auto hit = physics().Raycast(Vec3(0, 20, 0), Vec3(0, -1, 0));
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->gameObject.get(), &crate);
  // The collider stays in the world without its rigid body, so the count remains 1 and the ray
  // still finds the crate.
  EXPECT_EQ(physics().bodyCount(), 1u);
  crate.GetComponent<Rigidbody>()->SetEnabled(true);
  RunSeconds(0.2);
  EXPECT_LT(crate.transform().position().y, y);
}

TEST_F(RigidbodyTest, KinematicMovePositionCarriesTheBodyAndGivesItVelocity) {
  GameObject& lift = Box("Lift", Vec3(0), Vec3(1), false, Body::Kinematic);
  Rigidbody& rb = *lift.GetComponent<Rigidbody>();
  rb.MovePosition(Vec3(0, 0.1f, 0));
  EXPECT_FLOAT_EQ(lift.transform().position().y, 0) << "MovePosition waits for the step";
  StepFrames(2);
  EXPECT_NEAR(lift.transform().position().y, 0.1f, 1e-6f);
  // The velocity comes from the move itself: 0.1 m within one 0.02 s step is 5 m/s.
  EXPECT_NEAR(rb.velocity().y, 0.1f / 0.02f, 1e-3f);
  rb.MoveRotation(math::Euler(0, 90, 0));
  StepFrames(2);
  EXPECT_LT(math::Angle(lift.transform().rotation(), math::Euler(0, 90, 0)), 0.01f);
  rb.SetPosition(Vec3(5, 0, 0));
  EXPECT_FLOAT_EQ(lift.transform().position().x, 5) << "SetPosition teleports at once";
}

}  // namespace
}  // namespace fy
