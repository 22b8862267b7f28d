/*
 * Checks Animator by playing small clips on a door built of nested objects and reading the poses
 * of its children after a known number of frames. Clips address objects by their path below the
 * animator. States are started directly with Play or through parameters and transitions, and time
 * advances only as the world is stepped. As the clips mostly last 1 s with linear motion, each
 * expected pose follows from the time run.
 */
#include <memory>

#include "platform/animation/Animator.h"
#include "platform/core/World.h"
#include "support/Near.h"
#include "support/WorldTest.h"

namespace fy {
namespace {

using testing::ExpectNear;

// Moves the panel between two heights and turns the handle from 0 to 90 degrees within 1 s, so a
// pose tells the clip time: for 0 to 2, half a second gives height 1 and 45 degrees.
std::shared_ptr<const AnimationClip> Lift(const char* name, float from, float to, bool loop = false) {
  auto clip = std::make_shared<AnimationClip>(name, 1.0f, loop);
  clip->AddPosition("Panel", 0, Vec3(0, from, 0)).AddPosition("Panel", 1, Vec3(0, to, 0));
  clip->AddEuler("Panel/Handle", 0, Vec3(0, 0, 0)).AddEuler("Panel/Handle", 1, Vec3(0, 90, 0));
  return clip;
}

class AnimatorTest : public testing::WorldTest {
 protected:
  // A door: the animator on the root, a panel below it and a handle below the panel.
  Animator& MakeDoor() {
    GameObject* door = nullptr;
    Build([&](World& w) {
      door = &w.CreateGameObject("door");
      GameObject& panel = w.CreateGameObject("Panel", &door->transform());
      w.CreateGameObject("Handle", &panel.transform());
      auto& a = door->AddComponent<Animator>();
      // The idle clip has no tracks, so this state leaves the door in the pose it has.
      a.AddState("Idle", std::make_shared<AnimationClip>("Idle"));
      a.AddState("Open", Lift("Open", 0, 2));
      a.AddState("Close", Lift("Close", 2, 0));
      a.defaultState = "Idle";
    });
    return *door->GetComponent<Animator>();
  }
  Transform& panel(Animator& a) { return *a.transform().Find("Panel"); }
  Transform& handle(Animator& a) { return *a.transform().Find("Panel/Handle"); }
};

TEST_F(AnimatorTest, ClipMovesAChildAndADisabledAnimatorLeavesItThere) {
  Animator& a = MakeDoor();
  StepFrames(1);
  EXPECT_EQ(a.currentState(), "Idle");
  a.Play("Open");
  ExpectNear(panel(a).localPosition(), Vec3(0, 0, 0), testing::kSteppedEps);  // the start pose at once
  StepFrames(30);
  ExpectNear(panel(a).localPosition(), Vec3(0, 1, 0), testing::kSteppedEps);
  EXPECT_NEAR(handle(a).localEulerAngles().y, 45, 0.1f);
  EXPECT_NEAR(a.normalizedTime(), 0.5f, 1e-3f);

  a.SetEnabled(false);
  EXPECT_FALSE(a.IsPlaying());
  // Longer than the whole clip: had the time run on while disabled, the panel would stand at 2
  // instead of 1.
  RunSeconds(2);
  ExpectNear(panel(a).localPosition(), Vec3(0, 1, 0), testing::kSteppedEps);
  a.gameObject().SetActive(false);  // hidden with the object: frozen the same way
  RunSeconds(1);
  a.gameObject().SetActive(true);
  ExpectNear(panel(a).localPosition(), Vec3(0, 1, 0), testing::kSteppedEps);

  a.SetEnabled(true);  // resumes where the clip left off
  // 15 frames more make 0.75 s of clip time, hence 1.5; the time spent disabled or hidden does not
  // count.
  StepFrames(15);
  ExpectNear(panel(a).localPosition(), Vec3(0, 1.5f, 0), testing::kSteppedEps);
  EXPECT_TRUE(a.IsPlaying());
  RunSeconds(1);  // a one-shot clip holds its last pose
  ExpectNear(panel(a).localPosition(), Vec3(0, 2, 0), testing::kSteppedEps);
  EXPECT_NEAR(handle(a).localEulerAngles().y, 90, 0.1f);
  EXPECT_FALSE(a.IsPlaying());
  EXPECT_FLOAT_EQ(a.normalizedTime(), 1);
}

TEST_F(AnimatorTest, PlayStartsAStateFromItsStart) {
  Animator& a = MakeDoor();
  a.Play("Open");
  RunSeconds(0.75);
  ExpectNear(panel(a).localPosition(), Vec3(0, 1.5f, 0), testing::kSteppedEps);
  // Playing the state that is already current restarts it, and the start pose is applied without a
  // frame being stepped.
  a.Play("Open");
  ExpectNear(panel(a).localPosition(), Vec3(0, 0, 0), testing::kSteppedEps);
  EXPECT_FLOAT_EQ(a.normalizedTime(), 0);
  // The second argument sets where the clip starts. Close falls from 2 to 0, so a quarter of the
  // way in the panel is at 1.5.
  a.Play("Close", 0.25f);
  ExpectNear(panel(a).localPosition(), Vec3(0, 1.5f, 0), testing::kSteppedEps);

  a.Play("Ajar");  // a content mistake: logged, nothing changes
  EXPECT_EQ(log.CountContaining("has no state 'Ajar'"), 1);
  EXPECT_EQ(a.currentState(), "Close");
}

TEST_F(AnimatorTest, ParametersPlayTheStatesContentMapsThemTo) {
  Animator& a = MakeDoor();
  auto slam = std::make_shared<AnimationClip>("Slam", 0.5f);
  // A single key holds its value for the whole clip, so the panel jumps to 5 and stays there while
  // the state plays.
  slam->AddPosition("Panel", 0, Vec3(0, 5, 0));
  a.AddState("Slam", slam);
  a.DeclareBool("open").DeclareTrigger("slam");
  // The fields are the state to leave, the parameter, the value it must have and the state to
  // enter. An empty first field matches whichever state is current; an empty parameter waits for
  // the clip to end.
  a.AddTransition({"", "open", true, "Open"});
  a.AddTransition({"Open", "open", false, "Close"});
  a.AddTransition({"", "slam", true, "Slam"});
  a.AddTransition({"Slam", "", true, "Idle"});  // back to idle once the slam has played
  StepFrames(1);
  EXPECT_EQ(a.currentState(), "Idle");

  a.SetBool("open", true);
  StepFrames(1);
  EXPECT_EQ(a.currentState(), "Open");
  // The transition to Open still matches in each of these frames, since open stays true.
  // Restarting on each match would keep the normalized time near 0 instead of about 0.5.
  RunSeconds(0.5);
  EXPECT_EQ(a.currentState(), "Open");  // a bool that holds does not restart its state
  EXPECT_GT(a.normalizedTime(), 0.4f);

  a.SetBool("open", false);
  StepFrames(1);
  EXPECT_EQ(a.currentState(), "Close");

  // The trigger stays set until a frame takes its transition, and that uses it up; without this
  // the slam would start again after going back to Idle.
  a.SetTrigger("slam");
  EXPECT_TRUE(a.IsTriggerSet("slam"));
  StepFrames(1);
  EXPECT_EQ(a.currentState(), "Slam");
  EXPECT_FALSE(a.IsTriggerSet("slam"));  // used up
  ExpectNear(panel(a).localPosition(), Vec3(0, 5, 0), testing::kSteppedEps);
  // Slam lasts 0.5 s, so the transition without a parameter is due. open is false by now, so
  // nothing leads away from Idle.
  RunSeconds(0.6);
  EXPECT_EQ(a.currentState(), "Idle");

  a.SetBool("slam", true);  // wrong kind and unknown names are content mistakes
  a.SetTrigger("knock");
  EXPECT_EQ(log.CountContaining("'slam' is declared as a trigger"), 1);
  EXPECT_EQ(log.CountContaining("undeclared parameter 'knock'"), 1);
}

TEST_F(AnimatorTest, LoopsWrapAndSpeedScalesTime) {
  Animator& a = MakeDoor();
  a.AddState("Bob", Lift("Bob", 0, 1, true));
  a.Play("Bob");
  RunSeconds(1.5);
  ExpectNear(panel(a).localPosition(), Vec3(0, 0.5f, 0), testing::kSteppedEps);
  // The normalized time keeps counting across loops: the pose is that of 0.5, but the value reads
  // 1.5.
  EXPECT_NEAR(a.normalizedTime(), 1.5f, 1e-3f);
  EXPECT_TRUE(a.IsPlaying());
  a.speed = 0.5f;
  RunSeconds(0.5);  // a quarter of the clip
  ExpectNear(panel(a).localPosition(), Vec3(0, 0.75f, 0), testing::kSteppedEps);
  world().time().timeScale = 2;  // animators run on game time
  StepFrames(6);                 // 0.1 s of real time: 0.2 s of game time, 0.1 s of clip at half speed
  ExpectNear(panel(a).localPosition(), Vec3(0, 0.85f, 0), testing::kSteppedEps);
}

TEST_F(AnimatorTest, RootMotionChoosesBetweenAbsolutePoseAndRelativeMotion) {
  auto walk = std::make_shared<AnimationClip>("Walk", 1.0f, true);
  // An empty path addresses the animator's own object. The walk covers 4 units along z in each 1 s
  // loop.
  walk->AddPosition("", 0, Vec3(0, 0, 0)).AddPosition("", 1, Vec3(0, 0, 4));
  // The same clip runs both ways for 1.5 s. As an absolute pose it replaces the start position,
  // giving z = 2; as root motion it adds one loop of 4 and half a loop of 2 along the robot's
  // facing, from x = 10 to 16.
  for (bool rootMotion : {false, true}) {
    SCOPED_TRACE(rootMotion ? "root motion" : "absolute");
    GameObject& robot = Make("robot");
    robot.transform().SetPosition(Vec3(10, 0, 0));
    robot.transform().SetEulerAngles(Vec3(0, 90, 0));  // facing +X
    auto& a = robot.AddComponent<Animator>();
    a.AddState("Walk", walk);
    a.applyRootMotion = rootMotion;
    RunSeconds(1.5);
    if (rootMotion) {
      // Six units along its own facing, carried on across the loop's wrap.
      ExpectNear(robot.transform().position(), Vec3(16, 0, 0), 2e-3f);
    } else {
      ExpectNear(robot.transform().position(), Vec3(0, 0, 2), 2e-3f);
    }
  }
}

TEST_F(AnimatorTest, AnInstantiatedCopyAnimatesItsOwnChildren) {
  Animator& tmpl = MakeDoor();
  tmpl.gameObject().SetActive(false);
  // Leaves the template in a state other than its default, so that the copy's start in Idle shows
  // that the current state is not copied.
  tmpl.Play("Open");
  GameObject& copy = world().Instantiate(tmpl.gameObject(), Vec3(5, 0, 0));
  copy.SetActive(true);
  Animator& a = *copy.GetComponent<Animator>();
  StepFrames(1);
  EXPECT_EQ(a.currentState(), "Idle");  // a copy starts afresh in its default state
  a.Play("Open");
  RunSeconds(0.5);
  ExpectNear(panel(a).localPosition(), Vec3(0, 1, 0), testing::kSteppedEps);
  // The template's panel would have moved to 1 as well if the copy's tracks were still bound to
  // the template's children.
  ExpectNear(panel(tmpl).localPosition(), Vec3(0, 0, 0), testing::kSteppedEps);
}

TEST_F(AnimatorTest, TracksOfMissingObjectsAreReportedOnceAndSkipped) {
  Animator& a = MakeDoor();
  auto clip = std::make_shared<AnimationClip>("Wave", 1.0f);
  clip->AddPosition("Arm", 0, Vec3(0)).AddPosition("Arm", 1, Vec3(1));
  clip->AddPosition("Panel", 0, Vec3(0)).AddPosition("Panel", 1, Vec3(1));
  a.AddState("Wave", clip);
  a.Play("Wave");
  // The second Play would repeat the message if missing objects were reported at each start rather
  // than once.
  a.Play("Wave");
  RunSeconds(0.5);
  EXPECT_EQ(log.CountContaining("animates 'Arm', which is not below it"), 1);
  // The track of the object that does exist must go on: halfway between 0 and 1 on each axis after
  // 0.5 s.
  ExpectNear(panel(a).localPosition(), Vec3(0.5f), testing::kSteppedEps);
}

}  // namespace
}  // namespace fy
