/*
 * Checks a staged fight: two fighters who walk in, trade hits and part, bystanders of whom one is
 * pulled into place, and the final throw onto a car. Most tests load the fight scene, step it to a
 * chosen game time and compare positions, animator states and component flags with the timetable.
 * The others build a few objects by hand to look at one rule alone, such as who may be taken by
 * the range or where a reset ends. Because cues follow each other closely, the times at which the
 * tests stop are chosen to fall between two of them.
 */
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/animation/Animator.h"
#include "platform/motion/NavigationAgent.h"
#include "platform/motion/NavigationObstacle.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "sidescenes/CrowdReatction.h"
#include "sidescenes/FightRangeDetector.h"
#include "sidescenes/RagdollForce.h"
#include "sidescenes/SideSceneTest.h"

namespace fy {
namespace {

using testing::Near;

class RagdollFightTest : public testing::SideSceneTest {
 protected:
  // The object must carry an Animator, as the result is dereferenced unchecked; a missing object
  // is already caught by Obj.
  Animator& AnimatorOf(const std::string& path) { return *Obj(path).GetComponent<Animator>(); }
};

// The fight's timetable: (fighter, trigger) -> game seconds after the scene starts.
TEST_F(RagdollFightTest, TheFightersKeepTheirTimetableFromTheWalkInToTheWalkOff) {
  Load(kFightSceneIndex);
  Animator& me = AnimatorOf("Fighter");
  Animator& opponent = AnimatorOf("Opponent");
  EXPECT_FALSE(Obj("Opponent").activeSelf());
  std::map<std::pair<std::string, std::string>, std::vector<double>> fired;
  // -1 stands for not seen yet, so each time is written once, on the first frame that shows the
  // change.
  double rootMotionOn = -1, obstacleOn = -1, obstacleOff = -1;
  // Fetched while the opponent is still inactive and kept for the whole run; the component stays
  // the same one when its object is switched on.
  auto* obstacle = Obj("Opponent").GetComponent<NavigationObstacle>();
  while (now() < 26) {
    StepFrames(1);
    for (const char* t : {"idle", "legHit", "punchHit", "fight", "walk"}) {
      // Read at the end of every frame. A trigger that nobody used up would be added again on each
      // later frame, and the count check after the loop would fail.
      if (me.IsTriggerSet(t)) fired[{"Fighter", t}].push_back(now());
      if (opponent.IsTriggerSet(t)) fired[{"Opponent", t}].push_back(now());
    }
    if (rootMotionOn < 0 && me.applyRootMotion && opponent.applyRootMotion) rootMotionOn = now();
    if (obstacleOn < 0 && obstacle->enabled()) obstacleOn = now();
    // The obstacle is off before its first use as well, so switching off only counts once it has
    // been seen on.
    if (obstacleOn >= 0 && obstacleOff < 0 && !obstacle->enabled()) obstacleOff = now();
  }
  EXPECT_TRUE(Obj("Opponent").activeSelf());

  // The content's cue at 19.5 s (opponentHit) sends the fighter into the fight once more.
  const std::vector<std::tuple<const char*, const char*, std::vector<double>>> timetable = {
      {"Fighter", "idle", {6.0}},         {"Opponent", "idle", {10.0}},     {"Opponent", "legHit", {11.0}},
      {"Fighter", "legHit", {11.4}},      {"Opponent", "punchHit", {12.9}}, {"Fighter", "punchHit", {13.3}},
      {"Fighter", "fight", {15.8, 19.5}}, {"Opponent", "fight", {15.8}},    {"Opponent", "walk", {23.31}},
  };
  for (const auto& [who, trigger, at] : timetable) {
    // Looking up a trigger that never fired gives an empty list, so the size check below reports
    // it before any time is indexed.
    const auto& times = fired[{who, trigger}];
    // Each trigger is used up by the animator in the frame after it is set.
    ASSERT_EQ(times.size(), at.size()) << who << " " << trigger;
    for (size_t k = 0; k < at.size(); ++k) EXPECT_NEAR(times[k], at[k], 0.05) << who << " " << trigger;
  }
  EXPECT_NEAR(rootMotionOn, 14.8, 0.05);
  // Goes on together with the opponent's idle cue at 10.0 s and off 2 s after both fight cues at
  // 15.8 s.
  EXPECT_NEAR(obstacleOn, 10.0, 0.05);
  EXPECT_NEAR(obstacleOff, 17.8, 0.05);

  // The last trigger reached the opponent's animator; the tween walks it off.
  EXPECT_TRUE(opponent.IsInState("Walk"));
  RunUntil(43.4);
  EXPECT_TRUE(Near(Obj("Opponent").transform().position(), Obj("EndPos").transform().position(), 1e-3f));
}

TEST_F(RagdollFightTest, BothFightersWalkOntoTheirMarksAndFaceEachOther) {
  Load(kFightSceneIndex);
  // Falls between the opponent's idle cue at 10.0 s and its first hit at 11.0 s, the short while
  // in which both stand idle on their marks.
  RunUntil(10.9);
  Transform& me = Obj("Fighter").transform();
  Transform& opponent = Obj("Opponent").transform();
  EXPECT_TRUE(Near(me.position(), Obj("MyPos").transform().position(), 1e-3f));
  EXPECT_TRUE(Near(opponent.position(), Obj("OpponentPos").transform().position(), 1e-3f));
  EXPECT_LT(math::Angle(me.rotation(), Obj("MyPos").transform().rotation()), 0.1f);
  EXPECT_LT(math::Angle(opponent.rotation(), Obj("OpponentPos").transform().rotation()), 0.1f);
  // A dot product above 0.99 means that the fighter looks at the opponent to within about 8
  // degrees.
  EXPECT_GT(glm::dot(me.forward(), glm::normalize(opponent.position() - me.position())), 0.99f);
  EXPECT_TRUE(AnimatorOf("Fighter").IsInState("Idle"));
  EXPECT_TRUE(AnimatorOf("Opponent").IsInState("Idle"));
}

TEST_F(RagdollFightTest, OnlyTheFirstBystanderInRangeIsTakenAndTheOthersGoOnWithTheirDay) {
  Load(kFightSceneIndex);
  auto* range = world().FindObjectOfType<FightRangeDetector>();
  ASSERT_NE(range, nullptr);
  GameObject& first = Obj("Bystander0");
  GameObject& second = Obj("Bystander1");
  const Vec3 stayer2 = Obj("Bystander2").transform().position();
  const Vec3 stayer3 = Obj("Bystander3").transform().position();
  // Tests a point 0.9 above the walker's origin in the range's own space, where the box reaches
  // 0.5 to each side. The margin of 0.3 / 6 = 0.05 widens that to 0.55, so a body that only
  // touches the edge counts too.
  auto inRange = [&](const GameObject& g) {
    const Vec3 local = range->transform().InverseTransformPoint(g.transform().position() + Vec3(0, 0.9f, 0));
    return glm::all(glm::lessThanEqual(glm::abs(local), Vec3(0.5f + 0.3f / 6)));
  };
  double secondEntered = -1;
  while (now() < 20) {
    StepFrames(1);
    if (secondEntered < 0 && inRange(second)) secondEntered = now();
  }
  ASSERT_TRUE(range->FirstCharacter);
  EXPECT_EQ(range->FirstCharacter.get(), &first);
  // Without this the test would prove nothing: the second walker has to have been in the range to
  // have been passed over.
  ASSERT_GT(secondEntered, 0) << "the second walker enters the range too";

  // The first one: stopped, pulled onto the spot, standing idle.
  EXPECT_TRUE(first.GetComponent<NavigationAgent>()->isStopped);
  EXPECT_TRUE(Near(first.transform().position(), range->FirstCharacterPos->position(), 1e-3f));
  Animator& firstAnim = *first.GetComponent<Animator>();
  EXPECT_TRUE(firstAnim.GetBool("idle"));
  EXPECT_TRUE(firstAnim.IsInState("Idle"));

  // The second one was ignored and walked on to the target.
  auto& agent = *second.GetComponent<NavigationAgent>();
  EXPECT_FALSE(agent.isStopped);
  // The agent halts short of its target by the stopping distance, so that much path is left on
  // arrival.
  EXPECT_NEAR(agent.remainingDistance(), agent.stoppingDistance, 1e-3f);
  EXPECT_TRUE(second.GetComponent<Animator>()->IsInState("Cheer"));

  // Bystanders without the effect never move.
  EXPECT_EQ(Obj("Bystander2").transform().position(), stayer2);
  EXPECT_EQ(Obj("Bystander3").transform().position(), stayer3);
  // Runs on to the end of the minute to show that the place is not given away again later.
  RunUntil(60);
  EXPECT_EQ(range->FirstCharacter.get(), &first);
}

// The crate lacks the CrowdReatction component that the walker has. It enters first and must
// neither fill the place nor block it for the walker.
TEST_F(RagdollFightTest, SomethingElseInRangeFirstDoesNotUseUpTheTake) {
  GameObject* bystander = nullptr;
  GameObject* crate = nullptr;
  FightRangeDetector* range = nullptr;
  Build([&](World& w) {
    GameObject& r = w.CreateGameObject("Range");
    // With the unit box this makes a volume of 4 by 2 by 4, whose near edge lies at z -2.
    r.transform().SetLocalScale(Vec3(4, 2, 4));
    r.AddComponent<BoxCollider>().isTrigger = true;
    GameObject& spot = w.CreateGameObject("Spot");
    spot.transform().SetPosition(Vec3(1, 0, 1));
    range = &r.AddComponent<FightRangeDetector>();
    range->FirstCharacterPos = &spot.transform();
    w.CreateGameObject("Target").transform().SetPosition(Vec3(0, 0, 0));
    crate = &w.CreateGameObject("Crate");
    crate->transform().SetPosition(Vec3(10, 0, 0));
    crate->AddComponent<BoxCollider>();
    bystander = &w.CreateGameObject("Walker");
    // Starts 4 units from that edge. With a radius of 0.3 and a speed of 2 it needs at least 1.85
    // s to touch it, so after the first half second only the crate is inside.
    bystander->transform().SetPosition(Vec3(0, 0, -6));
    bystander->AddComponent<CapsuleCollider>().radius = 0.3f;
    bystander->AddComponent<NavigationAgent>().speed = 2;
    bystander->AddComponent<CrowdReatction>().MakeEffect = true;
    bystander->AddComponent<Animator>().DeclareBool("idle");
  });
  crate->transform().SetPosition(Vec3(0.5f, 0, 0));  // moved in by a script
  RunSeconds(0.5);
  EXPECT_FALSE(range->FirstCharacter);
  RunSeconds(3);
  ASSERT_EQ(range->FirstCharacter.get(), bystander);
  // Leaves time for the walker to be pulled from where it was caught onto the spot at (1, 0, 1).
  RunSeconds(3.1);
  EXPECT_TRUE(Near(bystander->transform().position(), Vec3(1, 0, 1), 1e-3f));
  EXPECT_TRUE(bystander->GetComponent<Animator>()->GetBool("idle"));
}

TEST_F(RagdollFightTest, ABystanderWithoutTheEffectStaysButKeepsChangingFaces) {
  Load(kFightSceneIndex);
  GameObject& g = Obj("Bystander2");
  auto& crowd = *g.GetComponent<CrowdReatction>();
  const Vec3 start = g.transform().position();
  StepFrames(1);
  ASSERT_EQ(crowd.objectsToActivate.size(), 6u);
  for (int k = 0; k < 6; ++k)
    EXPECT_EQ(crowd.objectsToActivate[static_cast<size_t>(k)].get(), &g.transform().GetChild(k)->gameObject());
  EXPECT_EQ(crowd.targetPosition.get(), &Obj("Target").transform());
  // Lists the indexes of the faces that are switched on, so one comparison checks both how many
  // show and which.
  auto shown = [&] {
    std::vector<int> on;
    for (int k = 0; k < 6; ++k)
      if (crowd.objectsToActivate[static_cast<size_t>(k)]->activeSelf()) on.push_back(k);
    return on;
  };
  EXPECT_EQ(shown(), std::vector<int>{1});

  std::set<int> seen;
  std::vector<double> changeStarts;
  // Starts from the current state, so a change already under way is not taken for the start of a
  // new one.
  bool wasUpdating = crowd.updatedFaces;
  while (now() < 60) {
    StepFrames(1);
    const auto on = shown();
    ASSERT_EQ(on.size(), 1u) << "one face at a time, at " << now();
    seen.insert(on[0]);
    // Only the step from not updating to updating is noted; a change that lasts many frames gives
    // one time.
    if (crowd.updatedFaces && !wasUpdating) changeStarts.push_back(now());
    wasUpdating = crowd.updatedFaces;
  }
  EXPECT_EQ(g.transform().position(), start);
  EXPECT_GE(seen.size(), 4u);
  ASSERT_GE(changeStarts.size(), 8u);
  for (size_t k = 1; k < changeStarts.size(); ++k) {
    const double gap = changeStarts[k] - changeStarts[k - 1];
    // The wait varies between changes, so each gap is held to a range. The upper end has two extra
    // frames, 2 / 60 = 0.033 s, on top of 6.2.
    EXPECT_GE(gap, 2.6 - 1e-6);
    EXPECT_LE(gap, 6.2 + 2.0 / 60);  // the next change starts on the frame after the wait
  }
}

TEST_F(RagdollFightTest, TheThrownFighterFallsAsARagdollOntoTheCar) {
  Load(kFightSceneIndex);
  GameObject& fighter = Obj("Fighter");
  auto& ragdoll = *fighter.GetComponent<RagdollForce>();
  ASSERT_EQ(ragdoll.ragDollPhysics.size(), 6u);
  // Just before the throw: the body and its limbs are still led by animation, not by physics. By
  // 33 s, the next stop, the throw and the fall are over.
  RunUntil(29.9);
  EXPECT_TRUE(fighter.GetComponent<Rigidbody>()->isKinematic);
  for (auto& limb : ragdoll.ragDollPhysics) EXPECT_TRUE(limb->isKinematic);
  RunUntil(33);
  EXPECT_FALSE(fighter.GetComponent<Rigidbody>()->isKinematic);
  EXPECT_FALSE(fighter.GetComponent<Animator>()->enabled());
  EXPECT_TRUE(Near(fighter.transform().localScale(), Vec3(0.77f), 1e-5f));
  const Vec3 target = ragdoll.TargetThrow->position();
  const Vec3 at = fighter.transform().position();
  EXPECT_NEAR(at.x, target.x, 1.0f);
  EXPECT_NEAR(at.z, target.z, 1.0f);
  EXPECT_GT(at.y, 0.5f) << "it lies on the car's roof, not on the street";
  // Starts well above any height expected here, so the first limb already replaces it.
  float lowest = 10;
  for (auto& limb : ragdoll.ragDollPhysics) {
    EXPECT_FALSE(limb->isKinematic);
    const Vec3 p = limb->position();
    // NaN is not equal to itself, so comparing the point with itself finds it in any coordinate.
    EXPECT_TRUE(glm::all(glm::equal(p, p))) << "no NaN";
    EXPECT_GT(p.y, -0.5f) << "limbs stay above the street";
    lowest = std::min(lowest, p.y);
  }
  // At least one limb must have come down this far; a ragdoll hanging in the air would fail here.
  EXPECT_LT(lowest, 1.8f);
  RunUntil(60);
  EXPECT_EQ(log.errorCount(), 0);
}

struct ResetCase {
  const char* name;
  // Pointer to the member function under test, which lets one test body serve all three resets.
  void (RagdollForce::*op)();
  // Where the fighter ends when it starts at (1, 0.5, 2). For ResetPosition that is 0.8 further
  // along z, for ResetPositionStart 0.4.
  Vec3 expected;
};

class RagdollResetTest : public RagdollFightTest, public ::testing::WithParamInterface<ResetCase> {};

TEST_P(RagdollResetTest, AResetMovesTheFighterInAThirdOfASecond) {
  const ResetCase& c = GetParam();
  GameObject& g = Make("Fighter");
  g.transform().SetPosition(Vec3(1, 0.5f, 2));
  auto& ragdoll = g.AddComponent<RagdollForce>();
  ragdoll.SetEnabled(false);  // no walk-in: only the operation under test moves it
  (ragdoll.*c.op)();
  // Half way through the move the fighter must not have arrived yet, so a reset that jumped there
  // at once would fail. At 0.3 s in total it must be in place.
  RunSeconds(0.15);
  EXPECT_FALSE(Near(g.transform().position(), c.expected, 1e-3f));
  RunSeconds(0.15);
  EXPECT_TRUE(Near(g.transform().position(), c.expected, 1e-4f));
}

INSTANTIATE_TEST_SUITE_P(
    Resets, RagdollResetTest,
    ::testing::Values(ResetCase{"ResetPosition", &RagdollForce::ResetPosition, Vec3(1, 0.5f, 2.8f)},
                      ResetCase{"ResetPositionStart", &RagdollForce::ResetPositionStart, Vec3(1, 0.5f, 2.4f)},
                      ResetCase{"ResetPositionStart2", &RagdollForce::ResetPositionStart2,
                                Vec3(-3.301f, 0.5f, 2.649f)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RagdollFightTest, OpponentHitSendsTheFighterIntoTheFight) {
  GameObject& g = Make("Fighter");
  auto& animator = g.AddComponent<Animator>();
  // This animator is built bare, so the trigger is declared by hand before anything sets it.
  animator.DeclareTrigger("fight");
  auto& ragdoll = g.AddComponent<RagdollForce>();
  ragdoll.SetEnabled(false);
  // Called directly with no frame stepped afterwards; the animator would use the trigger up in the
  // next frame and the check would find it unset.
  ragdoll.opponentHit();
  EXPECT_TRUE(animator.IsTriggerSet("fight"));
}

}  // namespace
}  // namespace fy
