// The authored animations of every scene that has any (the fries line has none) against the poses their objects are
// built in: a looping clip ends where it starts (no jump at the wrap), a resting state (Idle, Off) starts from the
// built pose (no jump when it first plays), a state that hands over on its own ends where the next one starts, and
// every track names an object below its animator.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "content/MainScene.h"
#include "content/SideScenes.h"
#include "platform/animation/AnimationClip.h"
#include "platform/animation/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/store/KeyValueStore.h"
#include "support/MainSceneLoad.h"
#include "support/WorldTest.h"

namespace fy {
namespace {

// Same uses this bound for both distance and scale, since sampled and built floats need not match
// to the last bit.
constexpr float kPlace = 1e-3f;  // metres, and units of scale
constexpr float kTurn = 0.1f;    // degrees

// Measures the single turn that takes b to a. Equal rotations leave the identity, which is 0
// degrees.
float Degrees(const Quat& a, const Quat& b) { return glm::degrees(glm::angle(a * glm::inverse(b))); }

/// A track's pose at `time`; the parts the track leaves alone are taken from `rest`.
struct Pose {
  Vec3 position;
  Quat rotation;
  Vec3 scale;
};
// Each part falls back on its own, so a track that only turns its object returns the rest position
// and scale unchanged, and those parts cannot cause a mismatch when both sides are given the same
// rest.
Pose At(const TransformTrack& t, float time, const Pose& rest) {
  return {t.position.empty() ? rest.position : AnimationClip::Sample(t.position, time),
          t.rotation.empty() ? rest.rotation : AnimationClip::Sample(t.rotation, time),
          t.scale.empty() ? rest.scale : AnimationClip::Sample(t.scale, time)};
}
Pose Built(const Transform& t) { return {t.localPosition(), t.localRotation(), t.localScale()}; }

::testing::AssertionResult Same(const Pose& a, const Pose& b) {
  const float moved = glm::length(a.position - b.position), turned = Degrees(a.rotation, b.rotation),
              grown = glm::length(a.scale - b.scale);
  // All three parts must pass, and the bounds themselves still count as equal. A shift of 0.0008 m
  // with a 0.05 degree turn passes; a shift of 0.002 m fails whatever the turn.
  if (moved <= kPlace && turned <= kTurn && grown <= kPlace) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "moved " << moved << " m, turned " << turned << " degrees, scaled by "
                                       << grown;
}

// Returns the first state of that name, or nullptr when the animator has none. The pointer refers
// into a.states, so it holds only while that list is left unchanged.
const AnimatorState* StateNamed(const Animator& a, const std::string& name) {
  for (const AnimatorState& s : a.states)
    if (s.name == name) return &s;
  return nullptr;
}

class AnimationPoseTest : public testing::WorldTest, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    WorldOptions options;
    options.shownInWindow = true;
    MakeWorld(std::move(options));
    // The store is filled before either load below, so the scene is built with these values
    // already in place.
    world().store().SetInt("TutorialShown", 1);
    for (const char* key : {"ShipArea", "PowerHouseArea", "PlaneArea"}) world().store().SetInt(key, 1);
    world().store().SetInt("UnlockedCrushers", 6);
    if (GetParam() == kMainSceneIndex) {
      ASSERT_EQ(testing::LoadMainScene(world(), scene), "");
    } else {
      RegisterSideScenes(world().scenes());
      world().LoadSceneNow(GetParam());
    }
    // No frame has run: every object still stands in the pose its builder gave it.
    animators = world().FindObjectsOfType<Animator>(true);
    // With no animators the loops in the tests would run zero times and pass. A fatal failure here
    // also keeps the test body from running.
    ASSERT_FALSE(animators.empty());
  }
  void TearDown() override {
    // Let go of the scene's handles before the base class cleans up. For the side scenes the
    // optional is empty and this does nothing.
    scene.reset();
    WorldTest::TearDown();
  }
  // An empty path means the animator's own object. Any other path is looked up from there, and a
  // failed lookup gives nullptr, which callers must check.
  static Transform* Target(Animator& a, const TransformTrack& t) {
    return t.path.empty() ? &a.transform() : a.transform().Find(t.path);
  }
  static std::string Where(const Animator& a, const AnimatorState& s, const TransformTrack& t) {
    return a.gameObject().name + " " + s.name + " '" + t.path + "'";
  }

  // Filled only for the main scene; the side scenes load without it.
  std::optional<MainScene> scene;
  std::vector<Animator*> animators;
};

TEST_P(AnimationPoseTest, EveryTrackNamesAnObjectBelowItsAnimator) {
  int tracks = 0;
  for (Animator* a : animators)
    for (const AnimatorState& s : a->states) {
      // Fatal, because the next loop reads through the clip.
      ASSERT_NE(s.clip, nullptr) << a->gameObject().name << " " << s.name;
      for (const TransformTrack& t : s.clip->tracks()) {
        EXPECT_NE(Target(*a, t), nullptr) << Where(*a, s, t) << " animates nothing";
        ++tracks;
      }
    }
  EXPECT_GT(tracks, 0);
}

TEST_P(AnimationPoseTest, LoopingClipsEndWhereTheyStart) {
  for (Animator* a : animators)
    for (const AnimatorState& s : a->states) {
      // A missing clip is passed over here because the track-naming test above already fails on
      // it.
      if (!s.clip || !s.clip->loop) continue;
      const float end = s.clip->duration();
      for (const TransformTrack& t : s.clip->tracks()) {
        const Transform* target = Target(*a, t);
        if (!target) continue;
        const Pose rest = Built(*target);
        // Both samples share one rest pose, so only the parts the track animates can differ.
        EXPECT_TRUE(Same(At(t, 0, rest), At(t, end, rest))) << Where(*a, s, t) << " jumps at the wrap";
      }
    }
}

TEST_P(AnimationPoseTest, RestingStatesStartFromTheBuiltPose) {
  int checked = 0;
  for (Animator* a : animators)
    for (const char* name : {"Idle", "Off"}) {
      const AnimatorState* s = StateNamed(*a, name);
      if (!s || !s->clip) continue;
      for (const TransformTrack& t : s->clip->tracks()) {
        const Transform* target = Target(*a, t);
        if (!target) continue;
        const Pose rest = Built(*target);
        EXPECT_TRUE(Same(At(t, 0, rest), rest)) << Where(*a, *s, t) << " does not start from the built pose";
        ++checked;
      }
    }
  // The trash scene may have no track to check in these two states; the other scenes must have at
  // least one.
  if (GetParam() != kTrashSceneIndex) {
    EXPECT_GT(checked, 0);
  }
}

TEST_P(AnimationPoseTest, AStateThatHandsOverOnItsOwnEndsWhereTheNextStarts) {
  for (Animator* a : animators)
    for (const AnimatorTransition& tr : a->transitions) {
      // Keeps transitions that wait on no parameter and name the state they leave; without a
      // source state there is no end pose to compare.
      if (!tr.parameter.empty() || tr.from.empty()) continue;
      const AnimatorState* from = StateNamed(*a, tr.from);
      const AnimatorState* to = StateNamed(*a, tr.to);
      if (!from || !to || !from->clip || !to->clip) continue;
      for (const TransformTrack& t : from->clip->tracks()) {
        // Only objects animated by both clips are compared.
        const TransformTrack* next = to->clip->FindTrack(t.path);
        const Transform* target = Target(*a, t);
        if (!next || !target) continue;
        const Pose rest = Built(*target);
        // A part that one clip animates and the other leaves alone is held against the built pose.
        // If the first clip turns the object and the next only moves it, the turn must be back at
        // the built rotation by the end.
        EXPECT_TRUE(Same(At(t, from->clip->duration(), rest), At(*next, 0, rest)))
            << Where(*a, *from, t) << " hands over to " << tr.to << " with a jump";
      }
    }
}

INSTANTIATE_TEST_SUITE_P(Scenes, AnimationPoseTest,
                         ::testing::Values(kMainSceneIndex, kFightSceneIndex, kTrashSceneIndex), [](const auto& info) {
                           switch (info.param) {
                             // GoogleTest needs a distinct name for each instance, so another
                             // scene added to the list needs its own case here; the default would
                             // name it Trash a second time.
                             case kMainSceneIndex: return std::string("Main");
                             case kFightSceneIndex: return std::string("Fight");
                             default: return std::string("Trash");
                           }
                         });

}  // namespace
}  // namespace fy
