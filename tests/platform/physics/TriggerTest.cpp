/*
 * Checks when trigger and collision callbacks arrive, on which side, and in what order. Recorder
 * components on the objects note each call with its kind, the other object's name and the step
 * index, and the tests compare those notes with geometry worked out from sizes and positions. Two
 * parameterized suites cover the ways of moving through a trigger and the ways of vanishing inside
 * one; the remaining tests cover callbacks that change the world, pairing rules, landings and
 * faulty settings. A pair that ends because one side is switched off or destroyed is expected to
 * give no exit, unlike one that ends by moving apart.
 */
#include <cmath>
#include <string>

#include "PhysicsTestKit.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace fy {
namespace {

using testing::Body;
using testing::FixedStepIndex;
using testing::PhysicsRecorder;

// MovePosition needs a Rigidbody on the object, so it can't be combined with Body::None; the two
// transform drives work with or without one.
enum class Drive { TransformInFixedUpdate, TransformInUpdate, MovePosition };

/// Moves its object along +X at `speed` m/s, the way a script, tween or path follower would.
class Slider : public Behaviour<Slider> {
 public:
  float speed = 2;
  Drive drive = Drive::TransformInFixedUpdate;
  void FixedUpdate() override {
    const Vec3 step(speed * Time::deltaTime(), 0, 0);
    if (drive == Drive::TransformInFixedUpdate) transform().Translate(step, false);
    if (drive == Drive::MovePosition) {
      Rigidbody& rb = *gameObject().GetComponent<Rigidbody>();
      // Steps on from the body's own position, since the move is a request that the physics step
      // carries out later.
      rb.MovePosition(rb.position() + step);
    }
  }
  void Update() override {
    if (drive == Drive::TransformInUpdate) transform().Translate(Vec3(speed * Time::deltaTime(), 0, 0), false);
  }
};

struct PassCase {
  const char* name;
  Body body;  // None: a plain collider moved by script
  Drive drive;
  // Chooses a sphere of radius 0.25 or a box of side 0.5; both reach equally far along X.
  bool sphere;
  float speed;
};

// Joins the physics fixture, which supplies the world and helpers, with gtest's parameter
// interface, which supplies GetParam().
class TriggerPassTest : public testing::PhysicsTest, public ::testing::WithParamInterface<PassCase> {};

// The mover passes through a static box trigger centred on the origin; the exact steps where the
// shapes start and stop overlapping follow from its positions, recorded every step.
TEST_P(TriggerPassTest, EnterAndExitComeWithinOneStepOfTheTrueOverlap) {
  const PassCase& pc = GetParam();
  GameObject& trigger = Box("Gate", Vec3(0), Vec3(1, 2, 2), true);
  const float moverHalf = 0.25f;
  GameObject* mover = nullptr;
  Build([&](World& w) {
    mover = &w.CreateGameObject("Mover");
    mover->transform().SetPosition(Vec3(-3, 0, 0));
    if (pc.sphere)
      mover->AddComponent<SphereCollider>().radius = moverHalf;
    else
      mover->AddComponent<BoxCollider>().size = Vec3(2 * moverHalf);
    if (pc.body != Body::None) {
      auto& rb = mover->AddComponent<Rigidbody>();
      // Kinematic, so only the Slider moves it and gravity can't bend the straight path the
      // expected steps rely on.
      rb.isKinematic = true;
      rb.useGravity = false;
    }
    auto& s = mover->AddComponent<Slider>();
    s.speed = pc.speed;
    s.drive = pc.drive;
    mover->AddComponent<PhysicsRecorder>();
  });

  // x of the mover as the physics step of each index saw it.
  std::vector<float> xAtStep;
  // -1 means not seen yet; the loop runs until both are set or 400 frames have passed.
  int firstOverlap = -1, firstClear = -1;
  // Half the gate's width plus half the mover: 0.5 + 0.25 = 0.75. At 2 m/s the mover advances 0.04
  // m a step from -3, so the overlap begins with the 57th move (-0.72) and is over with the 94th
  // (0.76).
  const float reach = 0.5f + moverHalf;
  int lastStep = 0;
  for (int frame = 0; frame < 400 && firstClear < 0; ++frame) {
    StepFrames(1);
    const int step = FixedStepIndex(world());
    // A frame need not contain a physics step; without a new index there is nothing new to sample.
    if (step == lastStep) continue;
    lastStep = step;
    const float x = mover->transform().position().x;
    if (firstOverlap < 0 && std::abs(x) < reach) firstOverlap = step;
    // Needs an overlap first, because the mover also starts out beyond reach on the near side.
    if (firstOverlap >= 0 && firstClear < 0 && std::abs(x) >= reach) firstClear = step;
  }
  ASSERT_GT(firstOverlap, 0);
  ASSERT_GT(firstClear, 0);
  // Leaves time for a late exit, and for any repeated enter or exit that the exact counts below
  // would catch.
  RunSeconds(0.5);

  for (GameObject* side : {&trigger, mover}) {
    const PhysicsRecorder& r = Rec(*side);
    ASSERT_EQ(r.Count("enter"), 1) << side->name;
    ASSERT_EQ(r.Count("exit"), 1) << side->name;
    // One step of slack either way, as the position is read after the whole frame and a mover
    // driven from Update may have moved on since the step looked at it.
    EXPECT_LE(std::abs(r.First("enter")->step - firstOverlap), 1) << side->name;
    EXPECT_LE(std::abs(r.First("exit")->step - firstClear), 1) << side->name;
  }
  EXPECT_EQ(Rec(trigger).First("enter")->other, "Mover");
  EXPECT_EQ(Rec(*mover).First("enter")->other, "Gate");
}

INSTANTIATE_TEST_SUITE_P(
    Movers, TriggerPassTest,
    ::testing::Values(PassCase{"KinematicByTransform", Body::Kinematic, Drive::TransformInFixedUpdate, false, 2},
                      PassCase{"KinematicByMovePosition", Body::Kinematic, Drive::MovePosition, false, 2},
                      PassCase{"KinematicMovedInUpdate", Body::Kinematic, Drive::TransformInUpdate, false, 2},
                      PassCase{"PlainColliderByScript", Body::None, Drive::TransformInFixedUpdate, false, 2},
                      PassCase{"SphereByTransform", Body::Kinematic, Drive::TransformInFixedUpdate, true, 2},
                      PassCase{"FastKinematic", Body::Kinematic, Drive::TransformInFixedUpdate, false, 20}),
    [](const auto& info) { return std::string(info.param.name); });

// Ways for an overlap to end without the shapes moving apart, on either side of the pair.
enum class Leave { DeactivateMover, DestroyMover, DisableMoverCollider, DeactivateTrigger, DisableTrigger };

struct LeaveCase {
  const char* name;
  Leave how;
  // False for a destroyed mover, which has nothing left to switch back on.
  bool canComeBack;
};

class TriggerLeaveTest : public testing::PhysicsTest, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(TriggerLeaveTest, LeavingTheWorldInsideReportsNoExitAndComingBackEntersAgain) {
  const LeaveCase& lc = GetParam();
  GameObject& trigger = Box("Zone", Vec3(0), Vec3(4), true);
  // Spans 0 to 1 inside a zone reaching from -2 to 2, so the overlap itself never ends during the
  // test.
  GameObject& mover = Box("Crate", Vec3(0.5f, 0, 0), Vec3(1), false, Body::Kinematic);
  RunSeconds(0.2);
  ASSERT_EQ(Rec(trigger).Count("enter"), 1);
  ASSERT_EQ(Rec(mover).Count("enter"), 1);

  PhysicsRecorder* triggerRec = &Rec(trigger);
  switch (lc.how) {
    case Leave::DeactivateMover: mover.SetActive(false); break;
    case Leave::DestroyMover: world().Destroy(mover); break;
    case Leave::DisableMoverCollider: mover.GetComponent<BoxCollider>()->SetEnabled(false); break;
    case Leave::DeactivateTrigger: trigger.SetActive(false); break;
    case Leave::DisableTrigger: trigger.GetComponent<BoxCollider>()->SetEnabled(false); break;
  }
  RunSeconds(1);
  EXPECT_EQ(triggerRec->Count("exit"), 0);
  // A destroyed mover takes its recorder with it, so its reference must not be used from here on.
  // The trigger is only ever switched off, which keeps triggerRec valid in every case.
  if (lc.how != Leave::DestroyMover) {
    EXPECT_EQ(Rec(mover).Count("exit"), 0);
  }
  if (!lc.canComeBack) return;

  switch (lc.how) {
    case Leave::DeactivateMover: mover.SetActive(true); break;
    case Leave::DisableMoverCollider: mover.GetComponent<BoxCollider>()->SetEnabled(true); break;
    case Leave::DeactivateTrigger: trigger.SetActive(true); break;
    case Leave::DisableTrigger: trigger.GetComponent<BoxCollider>()->SetEnabled(true); break;
    // Not reached, since this case returns above; it is listed so the switch names every value.
    case Leave::DestroyMover: break;
  }
  RunSeconds(0.2);
  // A second enter with no exit between them: the pair was forgotten when one side left, and
  // coming back counts as a new meeting.
  EXPECT_EQ(Rec(trigger).Count("enter"), 2);
  EXPECT_EQ(Rec(mover).Count("enter"), 2);
  EXPECT_EQ(Rec(trigger).Count("exit"), 0);
}

INSTANTIATE_TEST_SUITE_P(Ways, TriggerLeaveTest,
                         ::testing::Values(LeaveCase{"DeactivateMover", Leave::DeactivateMover, true},
                                           LeaveCase{"DestroyMover", Leave::DestroyMover, false},
                                           LeaveCase{"DisableMoverCollider", Leave::DisableMoverCollider, true},
                                           LeaveCase{"DeactivateTrigger", Leave::DeactivateTrigger, true},
                                           LeaveCase{"DisableTrigger", Leave::DisableTrigger, true}),
                         [](const auto& info) { return std::string(info.param.name); });

/// Deactivates (or destroys) whatever enters its trigger, from inside the callback.
class Swallower : public Behaviour<Swallower> {
 public:
  bool destroy = false;
  int swallowed = 0;
  void OnTriggerEnter(Collider& other) override {
    // Counted before the other object is taken out, so a second call for the same crate would show
    // as a total above 5.
    ++swallowed;
    if (destroy)
      world().Destroy(other.gameObject());
    else
      other.gameObject().SetActive(false);
  }
};

using TriggerCallbackTest = testing::PhysicsTest;

TEST_F(TriggerCallbackTest, CallbackMayDeactivateOrDestroyWhatEntered) {
  for (bool destroy : {false, true}) {
    SCOPED_TRACE(destroy ? "destroy" : "deactivate");
    MakeWorld();
    GameObject& pit = Box("Pit", Vec3(0, -2, 0), Vec3(10, 1, 10), true);
    pit.AddComponent<Swallower>().destroy = destroy;
    // Created after the pit: the pit's side of each pair is called first and takes the crate out.
    std::vector<GameObject*> crates;
    // Crates 0.5 wide stand 1 m apart at one height, so they don't touch and reach the pit, 1.25 m
    // below their undersides, together after about half a second. The callback thus removes
    // objects while other pairs may still be waiting for their calls.
    for (int i = 0; i < 5; ++i)
      crates.push_back(&Box("Crate" + std::to_string(i), Vec3(i - 2.0f, 0, 0), Vec3(0.5f), false, Body::Dynamic));
    std::vector<PhysicsRecorder*> recs;
    // Collected before the run; in the destroy pass these pointers outlive their recorders and
    // must not be read afterwards.
    for (GameObject* c : crates) recs.push_back(&Rec(*c));
    RunSeconds(2);
    EXPECT_EQ(pit.GetComponent<Swallower>()->swallowed, 5);
    EXPECT_EQ(Rec(pit).Count("exit"), 0);
    if (!destroy) {
      for (size_t i = 0; i < crates.size(); ++i) {
        EXPECT_FALSE(crates[i]->activeSelf());
        EXPECT_EQ(recs[i]->Count("enter"), 0) << "a crate taken out by the pit's callback still heard of it";
      }
    } else {
      // Only the pit's own collider is left once all five crates are destroyed.
      EXPECT_EQ(physics().colliderCount(), 1u);
    }
  }
}

TEST_F(TriggerCallbackTest, ABodyLeavingOneTriggerForAnotherInOneStepHearsTheExitFirst) {
  // Both creation orders, so the order of the pairs' keys does not decide it.
  for (bool leftFirst : {true, false}) {
    SCOPED_TRACE(leftFirst ? "left volume made first" : "right volume made first");
    MakeWorld();
    GameObject* left = nullptr;
    GameObject* right = nullptr;
    if (leftFirst) left = &Box("Left", Vec3(-3, 0, 0), Vec3(2), true);
    right = &Box("Right", Vec3(3, 0, 0), Vec3(2), true);
    if (!leftFirst) left = &Box("Left", Vec3(-3, 0, 0), Vec3(2), true);
    GameObject& mover = Box("Crate", Vec3(-3, 0, 0), Vec3(0.5f), false, Body::Kinematic);
    RunSeconds(0.2);
    ASSERT_EQ(Rec(mover).calls.size(), 1u);
    // Jumps from the middle of one volume to the middle of the other. They cover -4 to -2 and 2 to
    // 4, so no position touches both and the next step finds one pair ended and one begun.
    mover.transform().SetPosition(Vec3(3, 0, 0));
    RunSeconds(0.2);
    const auto& calls = Rec(mover).calls;
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[1].what + " " + calls[1].other, "exit Left");
    EXPECT_EQ(calls[2].what + " " + calls[2].other, "enter Right");
    EXPECT_EQ(calls[1].step, calls[2].step) << "both in one step";
    EXPECT_EQ(Rec(*left).Count("exit"), 1);
    EXPECT_EQ(Rec(*right).Count("enter"), 1);
  }
}

TEST_F(TriggerCallbackTest, PlainCollidersThatNeverMoveDoNotPairWithTriggers) {
  GameObject& trigger = Box("Zone", Vec3(0), Vec3(4), true);
  // Lies wholly within the zone from the start. The later shift of 0.1 m keeps it there, so the
  // enter that follows comes from its having moved, not from a new overlap.
  GameObject& wall = Box("Wall", Vec3(1, 0, 0), Vec3(1));
  RunSeconds(0.5);
  EXPECT_EQ(Rec(trigger).Count("enter"), 0);
  EXPECT_EQ(Rec(wall).Count("enter"), 0);
  // Once a script moves it, it counts as a moving collider.
  wall.transform().Translate(Vec3(0.1f, 0, 0), false);
  RunSeconds(0.1);
  EXPECT_EQ(Rec(trigger).Count("enter"), 1);
  EXPECT_EQ(Rec(wall).Count("enter"), 1);
}

TEST_F(TriggerCallbackTest, TriggerOnAFallingBodyMeetsTheGroundBelow) {
  GameObject& ground = Box("Ground", Vec3(0, -0.5f, 0), Vec3(20, 1, 20));
  GameObject* crate = nullptr;
  Build([&](World& w) {
    crate = &w.CreateGameObject("Crate");
    crate->transform().SetPosition(Vec3(0, 3, 0));
    crate->AddComponent<BoxCollider>().size = Vec3(1);
    auto& sensor = crate->AddComponent<SphereCollider>();
    sensor.isTrigger = true;
    // Reaches 0.3 m below the box's underside, so it touches the ground before the box lands and
    // still overlaps it at rest, which is why no exit may come.
    sensor.radius = 0.8f;
    crate->AddComponent<Rigidbody>();
    crate->AddComponent<PhysicsRecorder>();
  });
  RunSeconds(3);
  const PhysicsRecorder& r = Rec(*crate);
  // Exactly one, so the sensor must not report the solid box on its own object either.
  EXPECT_EQ(r.Count("enter"), 1);
  EXPECT_EQ(r.Count("exit"), 0);
  EXPECT_EQ(r.Count("collision"), 1);
  EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.02f) << "the sensor must not hold the body up";
  EXPECT_EQ(Rec(ground).Count("enter"), 1);
}

TEST_F(TriggerCallbackTest, CollisionEnterComesOnceOnLandingWithTheOtherSide) {
  GameObject& ground = Box("Ground", Vec3(0, -0.5f, 0), Vec3(20, 1, 20));
  GameObject& crate = Box("Crate", Vec3(0, 2.5f, 0), Vec3(1), false, Body::Dynamic);
  RunSeconds(3);
  const PhysicsRecorder& c = Rec(crate);
  ASSERT_EQ(c.Count("collision"), 1);
  ASSERT_EQ(Rec(ground).Count("collision"), 1);
  EXPECT_EQ(c.First("collision")->other, "Ground");
  // Fell 2 m: about 6.3 m/s at impact; the ground approaches the crate from below.
  const Collision& hit = c.lastCollision;
  // Positive on the crate's side: the ground's velocity minus the crate's, 0 - (-6.26). Each step
  // adds about 0.2 m/s, so the tolerance covers roughly two steps.
  EXPECT_NEAR(hit.relativeVelocity.y, std::sqrt(2 * 9.81f * 2), 0.4f);
  EXPECT_NEAR(hit.normal.y, 1, 1e-3f);
  EXPECT_NEAR(hit.point.y, 0, 0.05f);
  EXPECT_EQ(hit.rigidbody.get(), nullptr);
  EXPECT_EQ(hit.transform.get(), &ground.transform());
  // The same contact seen from the other side, with the normal reversed.
  EXPECT_NEAR(Rec(ground).lastCollision.normal.y, -1, 1e-3f);
  EXPECT_EQ(Rec(ground).lastCollision.rigidbody.get(), crate.GetComponent<Rigidbody>());
  EXPECT_EQ(c.Count("enter"), 0) << "solid pairs are not trigger pairs";
}

TEST_F(TriggerCallbackTest, SwitchingASolidToTriggerAtRunTimeLetsBodiesThrough) {
  GameObject& floor = Box("Hatch", Vec3(0, -0.5f, 0), Vec3(4, 1, 4));
  GameObject& crate = Box("Crate", Vec3(0, 0.5f, 0), Vec3(1), false, Body::Dynamic);
  RunSeconds(0.5);
  ASSERT_NEAR(crate.transform().position().y, 0.5f, 0.02f);
  // Changed under a crate already resting on it, so the contact that holds the crate has to be
  // dropped.
  floor.GetComponent<BoxCollider>()->isTrigger = true;
  RunSeconds(0.2);
  // Ten steps of free fall cover about 0.22 m, ending near 0.28, while nine would end near 0.32;
  // the fall has to start with the first step after the switch.
  EXPECT_LT(crate.transform().position().y, 0.3f) << "the hatch still holds the crate";
  EXPECT_EQ(Rec(floor).Count("enter"), 1);
  RunSeconds(1);
  // The crate has to sink 2 m, until its top is below the hatch's underside at -1, which takes
  // about 0.64 s.
  EXPECT_EQ(Rec(floor).Count("exit"), 1);
}

TEST_F(TriggerCallbackTest, DisabledComponentsOfTheObjectStillHearItsContacts) {
  // Components switch themselves off as a mode while their object keeps its collider.
  GameObject& zone = Box("Zone", Vec3(0), Vec3(4), true);
  // Only the recorder is disabled; the collider stays enabled and keeps forming pairs.
  Rec(zone).SetEnabled(false);
  Box("Crate", Vec3(0), Vec3(1), false, Body::Kinematic);
  RunSeconds(0.1);
  EXPECT_EQ(Rec(zone).Count("enter"), 1);
}

TEST_F(TriggerCallbackTest, ContentMistakesAreLoggedAndThePhysicsCarriesOn) {
  GameObject* crate = nullptr;
  Build([&](World& w) {
    crate = &w.CreateGameObject("Crate");
    crate->transform().SetPosition(Vec3(0, 10, 0));
    auto& c = crate->AddComponent<BoxCollider>();
    c.layer = 40;
    crate->AddComponent<Rigidbody>().mass = 0;
  });
  GameObject* cart = nullptr;
  Build([&](World& w) {
    cart = &w.CreateGameObject("Cart");
    cart->AddComponent<Rigidbody>();
    GameObject& shell = w.CreateGameObject("Shell", &cart->transform());
    // The collider sits on the child, so the cart's rigid body has none on its own object, which
    // is the mistake to be reported.
    shell.AddComponent<BoxCollider>();
  });
  RunSeconds(0.5);
  // Once each, although 25 steps have run: a mistake must not be logged again at every step.
  EXPECT_EQ(log.CountContaining("Rigidbody on 'Cart' has no solid collider on its own object"), 1);
  EXPECT_EQ(log.CountContaining("Collider on 'Crate': layer 40 is outside 0..31"), 1);
  EXPECT_EQ(log.CountContaining("Rigidbody on 'Crate': mass 0"), 1);
  // Despite the bad layer and mass the crate still falls as a dynamic body, about 1.28 m in half a
  // second.
  EXPECT_LT(crate->transform().position().y, 9.5f);
}

}  // namespace
}  // namespace fy
