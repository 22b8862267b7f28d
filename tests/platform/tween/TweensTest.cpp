/*
 * Steps a test world frame by frame and checks where tweens put transforms and plain values, when
 * callbacks run, and how tweens end. A test makes objects, starts tweens through the world's
 * Tweens module and advances with StepFrames or RunSeconds; a frame is 1/60 s of real time, so 60
 * of them finish a tween of one second. Starting a tween moves nothing: its delay, start value and
 * progress are worked out in later frames, between Update and LateUpdate. Landing points are often
 * compared exactly, because a tween must write its end value and not a rounded neighbour. Later
 * tests let callbacks and setters start, kill or finish tweens in the middle of an update, and
 * destroy targets under running tweens.
 */
#include <cmath>
#include <string>
#include <vector>

#include "platform/camera/Camera.h"
#include "platform/core/World.h"
#include "platform/tween/Tweens.h"
#include "support/WorldTest.h"

namespace fy {
namespace {

class TweensTest : public testing::WorldTest {
 protected:
  // Looked up on each call and not kept, since a test may replace its world with MakeWorld.
  Tweens& tw() { return world().module<Tweens>(); }
  // `at` is a local position: with a parent given it is in the parent's space, not the world's.
  Transform& Obj(const std::string& name, Vec3 at = Vec3(0), Transform* parent = nullptr) {
    Transform& t = Make(name, parent).transform();
    t.SetLocalPosition(at);
    return t;
  }
};

// For values that pass through a parent's transform or lie midway in a tween, where rounding is
// expected. Tests of an exact landing use EXPECT_EQ instead.
void ExpectVec(const Vec3& a, const Vec3& b, float tol = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

// Basics -----------------------------------------------------------------------------------

TEST_F(TweensTest, MoveLandsExactlyOnTheFrameItsDurationEndsAndFiresOnce) {
  Transform& t = Obj("box", Vec3(1, 2, 3));
  int fired = 0;
  Tween h = tw().Move(t, Vec3(10, 0, -4), 1).OnComplete([&fired] { ++fired; });
  EXPECT_TRUE(h.IsActive());
  // 59/60 s, one frame short of the duration.
  StepFrames(59);
  EXPECT_EQ(fired, 0);
  EXPECT_LT(t.position().x, 10);
  EXPECT_FALSE(h.IsComplete());
  // Sixty steps of 1/60 need not add up to exactly 1 in floating point, yet the tween must end on
  // this frame and not on the next.
  StepFrames(1);
  EXPECT_EQ(t.position(), Vec3(10, 0, -4));
  EXPECT_EQ(fired, 1);
  EXPECT_TRUE(h.IsComplete());
  EXPECT_FALSE(h.IsActive());
  StepFrames(30);
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(tw().activeCount(), 0u);
}

TEST_F(TweensTest, DefaultEaseIsOutQuadAndSetEaseReplacesIt) {
  Transform& a = Obj("a");
  Transform& b = Obj("b");
  tw().Move(a, Vec3(4, 0, 0), 1);
  tw().Move(b, Vec3(4, 0, 0), 1).SetEase(Ease::Linear);
  // Half of the duration: the default ease gives 4 * (1 - 0.5 * 0.5) = 3, the linear one 4 * 0.5 =
  // 2.
  StepFrames(30);
  EXPECT_NEAR(a.position().x, 3.0f, 1e-3f);  // out-quad at half time is three quarters
  EXPECT_NEAR(b.position().x, 2.0f, 1e-3f);
}

TEST_F(TweensTest, LocalAndWorldMovesUseTheirOwnSpace) {
  Transform& parent = Obj("parent", Vec3(10, 0, 0));
  // Position and scale of the parent both count: local x = 1 is 10 + 1 * 2 = 12 in the world, and
  // world x = 1 is (1 - 10) / 2 = -4.5 locally.
  parent.SetLocalScale(Vec3(2));
  Transform& local = Obj("local", Vec3(0), &parent);
  Transform& world = Obj("world", Vec3(0), &parent);
  tw().Move(local, Vec3(1, 0, 0), 0.5f, Space::Local);
  tw().Move(world, Vec3(1, 0, 0), 0.5f, Space::World);
  RunSeconds(0.5);
  ExpectVec(local.localPosition(), Vec3(1, 0, 0));
  ExpectVec(local.position(), Vec3(12, 0, 0));
  ExpectVec(world.position(), Vec3(1, 0, 0));
  ExpectVec(world.localPosition(), Vec3(-4.5f, 0, 0));
}

TEST_F(TweensTest, AxisTweensLeaveTheOtherAxesFreeSoTheyCombine) {
  // z = 7 belongs to neither tween and must survive. A tween that wrote back a whole remembered
  // vector would also undo what the other one did.
  Transform& t = Obj("t", Vec3(0, 0, 7));
  tw().MoveX(t, 5, 1).SetEase(Ease::Linear);
  tw().MoveY(t, 3, 1).SetEase(Ease::Linear);
  StepFrames(30);
  ExpectVec(t.position(), Vec3(2.5f, 1.5f, 7));
  StepFrames(30);
  EXPECT_EQ(t.position(), Vec3(5, 3, 7));
}

TEST_F(TweensTest, ScaleUniformVectorAndOneAxis) {
  Transform& a = Obj("a");
  Transform& b = Obj("b");
  Transform& c = Obj("c");
  // Three different values, so that a change to x or z by the one-axis tween would show.
  c.SetLocalScale(Vec3(1, 2, 3));
  tw().Scale(a, 2.0f, 0.5f);
  tw().Scale(b, Vec3(1, 0.5f, 4), 0.5f);
  tw().ScaleAxis(c, Axis::Y, 5, 0.5f);
  RunSeconds(0.5);
  EXPECT_EQ(a.localScale(), Vec3(2));
  EXPECT_EQ(b.localScale(), Vec3(1, 0.5f, 4));
  EXPECT_EQ(c.localScale(), Vec3(1, 5, 3));
}

// Rotation ---------------------------------------------------------------------------------

TEST_F(TweensTest, ShortestRotationCrossesZeroInsteadOfGoingRoundTheLongWay) {
  Transform& t = Obj("t");
  // 350 and 10 degrees are 20 apart across zero. On the short way the angle from the unrotated
  // pose goes from 10 down to 0 and up to 10 again; the long way would pass 180.
  t.SetEulerAngles(Vec3(0, 350, 0));
  tw().Rotate(t, Vec3(0, 10, 0), 1);
  float worst = 0;
  for (int i = 0; i < 60; ++i) {
    StepFrames(1);
    worst = std::max(worst, math::Angle(t.rotation(), Quat(1, 0, 0, 0)));
  }
  EXPECT_LE(worst, 10.01f);
  EXPECT_LT(math::Angle(t.rotation(), math::Euler(0, 10, 0)), 0.01f);
}

TEST_F(TweensTest, EulerPathTurnsThroughEveryDegreeOfTheAngles) {
  Transform& t = Obj("t");
  tw().Rotate(t, Vec3(0, 720, 0), 2, RotateMode::EulerPath).SetEase(Ease::Linear);
  float turned = 0;
  Quat prev = t.rotation();
  for (int i = 0; i < 120; ++i) {
    StepFrames(1);
    // Linear over 120 frames is 6 degrees a frame. Small steps matter here: the angle between two
    // rotations is at most 180, so a larger turn would be counted short.
    turned += math::Angle(prev, t.rotation());
    prev = t.rotation();
    // The 30th of 120 frames, 0.5 s into 2 s.
    if (i == 29) {
      EXPECT_NEAR(t.eulerAngles().y, 180, 0.05f);  // a quarter of 720
    }
  }
  EXPECT_NEAR(turned, 720, 0.5f);
  // Two full turns end in the starting pose, so this check alone would also pass for a tween that
  // never moved; the sum above rules that out.
  EXPECT_LT(math::Angle(t.rotation(), Quat(1, 0, 0, 0)), 0.01f);
}

TEST_F(TweensTest, QuaternionRotationInLocalSpaceUnderATurnedParent) {
  Transform& parent = Obj("p");
  parent.SetEulerAngles(Vec3(0, 90, 0));
  Transform& child = Obj("c", Vec3(0), &parent);
  const Quat target = math::Euler(30, 0, 0);
  tw().Rotate(child, target, 0.5f, Space::Local);
  RunSeconds(0.5);
  EXPECT_LT(math::Angle(child.localRotation(), target), 0.01f);
  // The world rotation is the parent's times the local one, in that order, as quaternion products
  // do not commute.
  EXPECT_LT(math::Angle(child.rotation(), math::Euler(0, 90, 0) * target), 0.01f);
}

// Jumps ------------------------------------------------------------------------------------

struct JumpCase {
  int jumps;
  Space space;
  Ease ease;
};

class TweensJumpTest : public TweensTest, public ::testing::WithParamInterface<JumpCase> {};

TEST_P(TweensJumpTest, EachHopPeaksAtPowerAboveTheStraightPathAndTheLastLandsExactly) {
  const JumpCase c = GetParam();
  Transform& parent = Obj("parent", Vec3(5, 1, -2));
  Transform& t = Obj("jumper", Vec3(0), &parent);
  const bool local = c.space == Space::Local;
  // Taken in the same space as the jump's target, or the straight line computed below would mix
  // two spaces.
  const Vec3 start = local ? t.localPosition() : t.position();
  const Vec3 end(4, 2, 0);
  const float power = 1.5f;
  tw().Jump(t, end, power, c.jumps, 1, c.space).SetEase(c.ease);
  std::vector<float> above;  // height over the straight line, frame by frame
  for (int i = 0; i < 60; ++i) {
    StepFrames(1);
    const Vec3 p = local ? t.localPosition() : t.position();
    // Progress comes from x, not from time, so the line holds for any ease. In world space x runs
    // from 5 to 4 and y from 1 to 2: at x = 4.5 this is 0.5 and the line is at 1.5. The divisor is
    // not zero, as start.x is 5 or 0 and end.x is 4.
    const float along = (p.x - start.x) / (end.x - start.x);
    above.push_back(p.y - (start.y + (end.y - start.y) * along));
  }
  EXPECT_EQ(local ? t.localPosition() : t.position(), end);
  int peaks = 0;
  float highest = 0;
  for (size_t i = 1; i + 1 < above.size(); ++i) {
    EXPECT_GE(above[i], -1e-4f);
    EXPECT_LE(above[i], power + 1e-4f);
    // Strictly above the frame before but only not below the one after, so a top shared by two
    // equal frames counts once.
    if (above[i] > above[i - 1] && above[i] >= above[i + 1]) {
      ++peaks;
      // One sample a frame can miss the very top of a hop, hence the 2 percent: 0.03 for a power
      // of 1.5.
      EXPECT_NEAR(above[i], power, 0.02f * power) << "peak at frame " << i + 1;
    }
    highest = std::max(highest, above[i]);
  }
  EXPECT_EQ(peaks, c.jumps);
  EXPECT_NEAR(highest, power, 0.02f * power);
}

INSTANTIATE_TEST_SUITE_P(Hops, TweensJumpTest,
                         ::testing::Values(JumpCase{1, Space::World, Ease::Linear},
                                           JumpCase{2, Space::World, Ease::Linear},
                                           JumpCase{3, Space::Local, Ease::Linear},
                                           JumpCase{1, Space::Local, Ease::OutQuad},
                                           JumpCase{3, Space::World, Ease::OutQuad}));

// Shakes and punches -----------------------------------------------------------------------

struct ShakeCase {
  // The largest offset allowed on each axis by itself; an axis of 0 must stay still.
  Vec3 strength;
  int vibrato;
  float randomness;
  bool fadeOut;
  // When set, the offset from the start, not the position, is a whole number on each axis.
  bool snapping;
};

class TweensShakeTest : public TweensTest, public ::testing::WithParamInterface<ShakeCase> {};

TEST_P(TweensShakeTest, ShakesWithinItsStrengthAndEndsExactlyWhereItStarted) {
  const ShakeCase c = GetParam();
  // Fractions on all three axes show that snapping rounds the offset and not the position.
  // Quarters are exact in binary, so subtracting the start again gives whole numbers without
  // rounding errors.
  Transform& t = Obj("t", Vec3(0.25f, 3.5f, -1.75f));
  const Vec3 start = t.localPosition();
  int fired = 0;
  tw().ShakePosition(t, 1, c.strength, c.vibrato, c.randomness, c.snapping, c.fadeOut).OnComplete([&] { ++fired; });
  float early = 0, late = 0;
  for (int i = 0; i < 59; ++i) {
    StepFrames(1);
    const Vec3 off = t.localPosition() - start;
    for (int a = 0; a < 3; ++a) {
      EXPECT_LE(std::abs(off[a]), c.strength[a] + 1e-4f) << "frame " << i + 1;
      if (c.snapping) {
        EXPECT_EQ(off[a], std::round(off[a])) << "frame " << i + 1;
      }
    }
    (i < 20 ? early : late) = std::max(i < 20 ? early : late, glm::length(off));
  }
  EXPECT_GT(early, 0.25f);
  // Only a shake that fades out promises a weaker tail.
  if (c.fadeOut) {
    EXPECT_LT(late, early);
  }
  // Frame 60 ends the shake, which must write the start itself and not add one more offset.
  StepFrames(1);
  EXPECT_EQ(t.localPosition(), start);
  EXPECT_EQ(fired, 1);
}

INSTANTIATE_TEST_SUITE_P(Shakes, TweensShakeTest,
                         ::testing::Values(ShakeCase{Vec3(1), 10, 90, true, false},
                                           ShakeCase{Vec3(0.5f, 2, 0), 20, 0, true, false},
                                           ShakeCase{Vec3(1), 10, 180, false, false},
                                           ShakeCase{Vec3(3, 3, 3), 15, 45, true, true}));

TEST_F(TweensTest, ShakesAreReproducibleForTheSameSeed) {
  auto run = [&] {
    WorldOptions options;
    options.seed = 77;
    // Each run gets a fresh world with the same seed, so the second repeats the random sequence
    // from its beginning.
    MakeWorld(std::move(options));
    Transform& t = Obj("t");
    tw().ShakePosition(t, 0.5f, 1.0f);
    std::vector<Vec3> path;
    for (int i = 0; i < 30; ++i) {
      StepFrames(1);
      path.push_back(t.position());
    }
    return path;
  };
  const auto first = run();
  EXPECT_EQ(run(), first);
}

TEST_F(TweensTest, CameraShakeStaysInTheCameraViewPlane) {
  Transform& cam = Obj("cam", Vec3(0, 10, -10));
  cam.SetEulerAngles(Vec3(0, 90, 0));  // looking along +X: the view axis is world x
  Camera& camera = cam.gameObject().AddComponent<Camera>();
  const Vec3 start = cam.position();
  tw().ShakeCamera(camera, 0.5f, 1.0f);
  float moved = 0;
  // 29 of the shake's 30 frames. The 30th, stepped after the loop, puts the camera back exactly.
  for (int i = 0; i < 29; ++i) {
    StepFrames(1);
    const Vec3 off = cam.position() - start;
    EXPECT_NEAR(off.x, 0, 1e-4f);
    moved = std::max(moved, glm::length(off));
  }
  EXPECT_GT(moved, 0.3f);
  StepFrames(1);
  EXPECT_EQ(cam.position(), start);
}

TEST_F(TweensTest, PunchSwellsTowardThePunchAndSpringsBackExactly) {
  Transform& t = Obj("t");
  t.SetLocalScale(Vec3(1.5f));
  const Vec3 base = t.localScale();
  tw().PunchScale(t, Vec3(0.5f), 0.5f, 10, 0);
  StepFrames(3);
  EXPECT_GT(t.localScale().x, base.x + 0.1f);
  float lowest = 10;
  // 3 frames before, 26 here and 1 after make the 30 frames of 0.5 s, so the loop stops just short
  // of the end.
  for (int i = 0; i < 26; ++i) {
    StepFrames(1);
    lowest = std::min(lowest, t.localScale().x);
  }
  EXPECT_GE(lowest, base.x - 1e-5f);  // no elasticity: never shrinks below the base
  StepFrames(1);
  EXPECT_EQ(t.localScale(), base);
}

TEST_F(TweensTest, ElasticPunchSwingsPastItsStartTheOtherWay) {
  Transform& t = Obj("t");
  // The last argument is 1 where the test above passes 0: now the object must swing past its
  // start, by more than a fifth of the punch.
  tw().PunchPosition(t, Vec3(0, 1, 0), 1, 4, 1);
  float lowest = 0;
  for (int i = 0; i < 60; ++i) {
    StepFrames(1);
    lowest = std::min(lowest, t.localPosition().y);
  }
  EXPECT_LT(lowest, -0.2f);
  EXPECT_EQ(t.localPosition(), Vec3(0));
}

// Killing ----------------------------------------------------------------------------------

TEST_F(TweensTest, KilledTweenStopsWhereItIsAndNeverFiresItsCallback) {
  Transform& t = Obj("t");
  int fired = 0;
  Tween h = tw().Move(t, Vec3(10, 0, 0), 1).OnComplete([&] { ++fired; });
  StepFrames(20);
  h.Kill();
  // Read after the kill, so the later comparison shows that no further frame moves the object.
  const Vec3 at = t.position();
  EXPECT_GT(at.x, 0);
  StepFrames(60);
  EXPECT_EQ(t.position(), at);
  EXPECT_EQ(fired, 0);
  EXPECT_FALSE(h.IsActive());
  // Neither active nor complete: this pair tells a killed tween from one that reached its end.
  EXPECT_FALSE(h.IsComplete());
  h.Kill(true);  // a dead handle is ignored
  EXPECT_EQ(t.position(), at);
  EXPECT_EQ(fired, 0);
}

TEST_F(TweensTest, KillWithCompletionJumpsToTheEndAndFiresOnce) {
  Transform& t = Obj("t");
  int fired = 0;
  Tween h = tw().Move(t, Vec3(10, 0, 0), 1).OnComplete([&] { ++fired; });
  StepFrames(20);
  // The work is done inside this call: position, callback and IsComplete are checked before
  // another frame runs.
  h.Kill(true);
  EXPECT_EQ(t.position(), Vec3(10, 0, 0));
  EXPECT_EQ(fired, 1);
  EXPECT_TRUE(h.IsComplete());
  StepFrames(60);
  EXPECT_EQ(fired, 1);
}

TEST_F(TweensTest, KillWithCompletionBeforeTheStartReadsTheStartAndEnds) {
  Transform& t = Obj("t", Vec3(1, 1, 1));
  float got = -1;
  // Killed long before its 3 s delay is over, so its start has not been read yet; finishing it
  // must cope with that and still land on the target.
  Tween a = tw().Jump(t, Vec3(5, 0, 0), 2, 1, 1).SetDelay(3);
  Tween b = tw().TweenFloat(
      {}, [] { return 2.0f; }, [&](float v) { got = v; }, 8, 1);
  a.Kill(true);
  b.Kill(true);  // still in the list of tweens started this frame
  EXPECT_EQ(t.position(), Vec3(5, 0, 0));
  EXPECT_EQ(got, 8);
  StepFrames(5);
  EXPECT_EQ(t.position(), Vec3(5, 0, 0));
}

TEST_F(TweensTest, KillTweensOfAnObjectLeavesOthersRunning) {
  Transform& a = Obj("a");
  Transform& b = Obj("b");
  int fired = 0;
  tw().Move(a, Vec3(1, 0, 0), 1).OnComplete([&] { ++fired; });
  tw().Scale(a, 3.0f, 1).OnComplete([&] { ++fired; });
  // Adds 100 so that one counter tells the callbacks apart: 100 at the end means b's ran once and
  // a's not at all.
  tw().Move(b, Vec3(1, 0, 0), 1).OnComplete([&] { fired += 100; });
  StepFrames(10);
  // Returns how many it killed. The tweens were started on the Transform but are found through its
  // GameObject; asking again through the Transform finds none left.
  EXPECT_EQ(tw().KillTweensOf(a.gameObject()), 2);
  EXPECT_EQ(tw().KillTweensOf(a), 0);
  RunSeconds(1);
  EXPECT_EQ(fired, 100);
  EXPECT_LT(a.position().x, 1);
  EXPECT_EQ(b.position().x, 1);
}

TEST_F(TweensTest, KillTweensOfWithCompletionPutsEveryTweenAtItsEnd) {
  Transform& a = Obj("a");
  int fired = 0;
  tw().Move(a, Vec3(1, 2, 3), 1).OnComplete([&] { ++fired; });
  tw().Scale(a, 3.0f, 1).OnComplete([&] { ++fired; });
  StepFrames(1);
  // Works on a move and a scale of the same object at once; both end values and both callbacks are
  // there when the call returns.
  EXPECT_EQ(tw().KillTweensOf(a, true), 2);
  EXPECT_EQ(a.position(), Vec3(1, 2, 3));
  EXPECT_EQ(a.localScale(), Vec3(3));
  EXPECT_EQ(fired, 2);
}

TEST_F(TweensTest, StaleHandleNeverReachesALaterTweenInItsSlot) {
  Transform& t = Obj("t");
  Tween old = tw().Move(t, Vec3(1, 0, 0), 0);  // ends first, so its slot is the first reused
  // Together with `old`, 300 tweens of no length end in the next frame and free their slots for
  // the 2000 started after it.
  for (int i = 0; i < 299; ++i) tw().Move(t, Vec3(1, 0, 0), 0);
  StepFrames(1);
  ASSERT_TRUE(old.IsComplete());
  std::vector<Tween> later;
  for (int i = 0; i < 2000; ++i) later.push_back(tw().MoveY(t, static_cast<float>(i), 10));
  // If a handle were no more than a slot number, this would kill one of the new tweens, and the
  // next line would give it a delay of 5 s.
  old.Kill();
  old.SetEase(Ease::InBack).SetDelay(5);
  EXPECT_FALSE(old.IsActive());
  for (const Tween& h : later) ASSERT_TRUE(h.IsActive());
  EXPECT_EQ(tw().activeCount(), 2000u);
  StepFrames(1);
  EXPECT_GT(t.position().y, 0);  // the tween in the reused slot runs on, undelayed
}

// Destroyed targets ------------------------------------------------------------------------

TEST_F(TweensTest, TweenOfADestroyedObjectEndsSilently) {
  GameObject& g = Make("doomed");
  int fired = 0;
  Tween move = tw().Move(g.transform(), Vec3(5, 0, 0), 1).OnComplete([&] { ++fired; });
  Tween shake = tw().ShakePosition(g.transform(), 1, 1.0f).OnComplete([&] { ++fired; });
  // Still waiting out its delay when the object goes, 10 frames (0.17 s) in, so a tween that has
  // not started is covered as well.
  Tween late = tw().Jump(g.transform(), Vec3(1), 1, 1, 1).SetDelay(0.5f).OnComplete([&] { ++fired; });
  StepFrames(10);
  Destroy(g);
  StepFrames(1);  // destroyed at the end of this frame
  // The first frame to begin without the object: the tweens have to find their target gone and end
  // without touching it.
  StepFrames(1);
  EXPECT_FALSE(move.IsActive());
  EXPECT_FALSE(shake.IsActive());
  EXPECT_FALSE(late.IsActive());
  EXPECT_FALSE(move.IsComplete());
  // Asking a dead tween to complete must neither write to the destroyed transform nor fire.
  move.Kill(true);
  RunSeconds(2);
  EXPECT_EQ(fired, 0);
  EXPECT_EQ(tw().activeCount(), 0u);
  EXPECT_EQ(tw().KillTweensOf(Make("other")), 0);
}

class Painted : public Behaviour<Painted> {
 public:
  Color color = Color::White();
  Vec2 anchored{0, 0};
};

TEST_F(TweensTest, ValueTweensOfADestroyedTargetStopCallingTheirSetter) {
  GameObject& g = Make("label");
  Painted& p = g.AddComponent<Painted>();
  int writes = 0;
  // The lambdas below hold this raw pointer, which is no good once the component is destroyed. The
  // Ref passed with them is what lets the engine notice and stop calling.
  Painted* raw = &p;
  tw().TweenColor(
      Ref<Object>(&p), [raw] { return raw->color; },
      [raw, &writes](Color c) {
        raw->color = c;
        ++writes;
      },
      Color{1, 0, 0, 0}, 1);
  StepFrames(5);
  // One setter call a frame.
  EXPECT_EQ(writes, 5);
  Destroy(p);
  StepFrames(1);
  // Counted after the frame in which the component goes, since the setter may still run before the
  // destruction at that frame's end.
  const int atDestroy = writes;
  RunSeconds(1);
  EXPECT_EQ(writes, atDestroy);
  EXPECT_EQ(tw().activeCount(), 0u);
}

TEST_F(TweensTest, ColourAndVec2TweensReadTheirStartWhenTheyStart) {
  Painted& p = Make("w").AddComponent<Painted>();
  Painted* raw = &p;
  tw().TweenColor(
          Ref<Object>(&p), [raw] { return raw->color; }, [raw](Color c) { raw->color = c; }, Color{0, 0, 1, 0.5f}, 1)
      .SetEase(Ease::Linear)
      .SetDelay(0.5f);
  tw().TweenVec2(
          Ref<Object>(&p), [raw] { return raw->anchored; }, [raw](Vec2 v) { raw->anchored = v; }, Vec2(100, -50), 1)
      .SetEase(Ease::Linear);
  p.color = Color{1, 1, 0, 1};  // changed before the delayed colour tween starts
  // 0.5 s of delay and half of the colour tween: from (1, 1, 0, 1) to (0, 0, 1, 0.5) the middle is
  // (0.5, 0.5, 0.5, 0.75). A start read at the call would have been white, with green at 0.5 but
  // blue at 1.
  RunSeconds(1);
  EXPECT_EQ(p.anchored, Vec2(100, -50));
  EXPECT_NEAR(p.color.r, 0.5f, 1e-3f);
  EXPECT_NEAR(p.color.g, 0.5f, 1e-3f);
  EXPECT_NEAR(p.color.b, 0.5f, 1e-3f);
  EXPECT_NEAR(p.color.a, 0.75f, 1e-3f);
  RunSeconds(0.5);
  EXPECT_EQ(p.color, (Color{0, 0, 1, 0.5f}));
}

// Clocks -----------------------------------------------------------------------------------

class TweensClockTest : public TweensTest, public ::testing::WithParamInterface<double> {};

TEST_P(TweensClockTest, RealTimeIgnoresTheTimeScaleWhileGameTimeFollowsIt) {
  const double scale = GetParam();
  world().time().timeScale = scale;
  float real = 0, game = 0;
  Tween r = tw().TweenFloat(0, 1, 1, [&](float v) { real = v; }).SetEase(Ease::Linear).SetClock(Clock::Real);
  Tween g = tw().TweenFloat(0, 1, 1, [&](float v) { game = v; }).SetEase(Ease::Linear);
  // 0.25 s of real time. The game clock has gone 0.25 * scale: 0 when stopped, 0.125 at half
  // speed, 0.5 at double speed.
  StepFrames(15);
  EXPECT_NEAR(real, 0.25f, 1e-4f);
  EXPECT_NEAR(game, std::min(1.0, 0.25 * scale), 1e-4f);
  StepFrames(45);
  EXPECT_TRUE(r.IsComplete());
  EXPECT_EQ(real, 1.0f);
  // After one real second a scale of 0 or 0.5 leaves the game-time tween unfinished; at 2 it ended
  // after 30 frames and must stay at 1.
  EXPECT_EQ(g.IsComplete(), scale >= 1);
  EXPECT_NEAR(game, std::min(1.0, scale), 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Scales, TweensClockTest, ::testing::Values(0.0, 0.5, 1.0, 2.0));

TEST_F(TweensTest, DelayCountsOnTheTweensClockAndTheStartIsReadAfterIt) {
  Transform& t = Obj("t");
  // Game time stands still, so a delay counted on the game clock would never run out.
  world().time().timeScale = 0;
  tw().Move(t, Vec3(4, 0, 0), 1).SetEase(Ease::Linear).SetDelay(0.5f).SetClock(Clock::Real);
  StepFrames(15);
  t.SetPosition(Vec3(2, 0, 0));  // moved during the delay: the tween starts from here
  StepFrames(15);
  // 30 frames use up the 0.5 s delay exactly, leaving no time to move: the object is still where
  // the test put it.
  ExpectVec(t.position(), Vec3(2, 0, 0));
  StepFrames(30);
  // Halfway from 2 to 4. Had the start been read when the tween was made, halfway from 0 to 4
  // would give 2.
  EXPECT_NEAR(t.position().x, 3, 1e-4f);
  StepFrames(30);
  EXPECT_EQ(t.position(), Vec3(4, 0, 0));
}

TEST_F(TweensTest, TheFrameThatEndsTheDelayAlsoRunsTheTimePastIt) {
  // 0.26 s ends inside the 16th frame (0.2667 s): that frame moves the tween by 0.0067 s
  // of its 1 s, not by nothing, so a delayed tween keeps the schedule its delay gives it.
  Transform& t = Obj("t");
  tw().Move(t, Vec3(4, 0, 0), 1).SetEase(Ease::Linear).SetDelay(0.26f);
  StepFrames(15);
  EXPECT_EQ(t.position().x, 0) << "still waiting";
  StepFrames(1);
  // 16 frames are 0.2667 s, so 0.0067 s of a move of 4 per second: about 0.027.
  EXPECT_NEAR(t.position().x, 4 * (16 / 60.0f - 0.26f), 1e-4f);
}

TEST_F(TweensTest, TimeScaleTweenRunsOnRealTimeAndReachesZeroOnSchedule) {
  // Has to run on real time: on game time it would slow itself down as the scale fell and creep
  // toward zero without arriving.
  Tween h = tw().TimeScale(0, 1).SetEase(Ease::Linear);
  StepFrames(30);
  EXPECT_NEAR(world().time().timeScale, 0.5, 1e-4);
  StepFrames(30);
  EXPECT_TRUE(h.IsComplete());
  EXPECT_EQ(world().time().timeScale, 0.0);
}

// Zero durations ---------------------------------------------------------------------------

class TweensZeroTest : public TweensTest, public ::testing::WithParamInterface<float> {};

TEST_P(TweensZeroTest, CompletesOnTheNextUpdateNotWhenStarted) {
  // A negative duration must act like 0, not run backwards or wait.
  const float d = GetParam();
  Transform& t = Obj("t");
  int fired = 0;
  float value = 0;
  Tween a = tw().Move(t, Vec3(3, 0, 0), d).OnComplete([&] { ++fired; });
  Tween b = tw().TweenFloat(0, 7, d, [&](float v) { value = v; }).OnComplete([&] { ++fired; });
  Tween c = tw().DelayedCall(d, [&] { ++fired; });
  // Checked before any frame: the starting calls must not write, call setters or fire, even with
  // nothing to wait for.
  EXPECT_EQ(t.position(), Vec3(0));
  EXPECT_EQ(fired, 0);
  EXPECT_TRUE(a.IsActive() && b.IsActive() && c.IsActive());
  StepFrames(1);
  EXPECT_EQ(t.position(), Vec3(3, 0, 0));
  EXPECT_EQ(value, 7);
  EXPECT_EQ(fired, 3);
  EXPECT_TRUE(a.IsComplete() && b.IsComplete() && c.IsComplete());
}

INSTANTIATE_TEST_SUITE_P(Durations, TweensZeroTest, ::testing::Values(0.0f, -1.0f));

// Callbacks that change the set of tweens --------------------------------------------------

TEST_F(TweensTest, CallbackStartsTheNextTweenWhichRunsFromTheNextFrame) {
  Transform& t = Obj("t");
  Tweens* engine = &tw();
  Transform* tp = &t;
  int done = 0;
  tw().Move(t, Vec3(1, 0, 0), 0.5f).OnComplete([engine, tp, &done] {
    engine->Move(*tp, Vec3(1, 5, 0), 0.5f).SetEase(Ease::Linear).OnComplete([&done] { ++done; });
  });
  // Ends the first move. The second starts inside its callback and gets no time from this frame,
  // so y is still 0.
  StepFrames(30);
  EXPECT_EQ(t.position(), Vec3(1, 0, 0));
  // 15 frames are half of 0.5 s: 2.5 of 5. One extra step in the frame it was started would give
  // 2.67.
  StepFrames(15);
  ExpectVec(t.position(), Vec3(1, 2.5f, 0));
  StepFrames(15);
  EXPECT_EQ(t.position(), Vec3(1, 5, 0));
  EXPECT_EQ(done, 1);
}

TEST_F(TweensTest, CallbackKillingATweenThatWouldEndThisFrameSuppressesIt) {
  Transform& a = Obj("a");
  Transform& b = Obj("b");
  int bFired = 0;
  // A pointer filled in later, because the first callback has to name a tween that does not exist
  // yet.
  Tween* later = nullptr;
  // Both tweens are due in frame 30. This one was started first and its callback must act before
  // the other lands, so b stays short of 1 and its callback stays silent.
  tw().Move(a, Vec3(1, 0, 0), 0.5f).OnComplete([&] { later->Kill(); });
  Tween hb = tw().Move(b, Vec3(1, 0, 0), 0.5f).OnComplete([&] { ++bFired; });
  later = &hb;
  RunSeconds(1);
  EXPECT_EQ(bFired, 0);
  EXPECT_FALSE(hb.IsComplete());
  EXPECT_LT(b.position().x, 1);
}

TEST_F(TweensTest, CallbackMayCompleteOthersKillItselfAndStartManyMore) {
  Transform& a = Obj("a");
  Transform& b = Obj("b");
  Tweens* engine = &tw();
  std::vector<std::string> order;
  // Declared ahead of its tween so that the callback can refer to it; it is assigned before any
  // frame runs the callback.
  Tween self;
  Tween hb = tw().Move(b, Vec3(0, 9, 0), 5).OnComplete([&] { order.push_back("b"); });
  self = tw().Move(a, Vec3(1, 0, 0), 0.25f).OnComplete([&] {
    order.push_back("a");
    self.Kill(true);  // already ended: ignored
    hb.Kill(true);    // runs b's callback inside a's
    // Starts far more tweens than were running, from within the engine's own update. If its
    // storage moves as it grows, nothing the engine still holds may point into the old place.
    for (int i = 0; i < 3000; ++i) engine->MoveZ(a, static_cast<float>(i), 0.1f);
    // b's only tween has just ended and the new ones belong to a, so this must kill nothing: 3000
    // are counted below.
    engine->KillTweensOf(b);
  });
  RunSeconds(0.25);
  // b comes second although its tween was started first: its callback ran nested in a's.
  EXPECT_EQ(order, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(b.position(), Vec3(0, 9, 0));
  EXPECT_EQ(tw().activeCount(), 3000u);
  RunSeconds(0.2);
  EXPECT_EQ(tw().activeCount(), 0u);
  EXPECT_EQ(a.position(), Vec3(1, 0, 2999));  // the last started wins
}

TEST_F(TweensTest, SetterThatStartsTweensEveryFrameIsSafe) {
  Tweens* engine = &tw();
  int started = 0;
  tw().TweenFloat(0, 1, 0.5f, [engine, &started](float) {
    ++started;
    // 64 tweens of 0.05 s each frame, 1920 in all, begun while the engine is inside a setter. The
    // last of them start at 0.5 s, so none is left after a second.
    for (int i = 0; i < 64; ++i) engine->TweenFloat(0, 1, 0.05f, [](float) {});
  });
  RunSeconds(1);
  // 0.5 s is 30 frames, with one setter call each, the ending frame included.
  EXPECT_EQ(started, 30);
  EXPECT_EQ(tw().activeCount(), 0u);
}

// Delayed calls and the frame --------------------------------------------------------------

class Probe : public Behaviour<Probe> {
 public:
  // x as seen in each of the two phases, one entry per frame.
  std::vector<float> inUpdate, inLate;
  void Update() override { inUpdate.push_back(transform().position().x); }
  void LateUpdate() override { inLate.push_back(transform().position().x); }
};

TEST_F(TweensTest, TweensAdvanceAfterUpdateAndBeforeLateUpdate) {
  GameObject& g = Make("probe");
  Probe& p = g.AddComponent<Probe>();
  // With no duration the move takes place in the very next frame, so that single frame must show
  // the old x in Update and the new one in LateUpdate.
  tw().Move(g.transform(), Vec3(6, 0, 0), 0);
  StepFrames(1);
  ASSERT_EQ(p.inUpdate.size(), 1u);
  EXPECT_EQ(p.inUpdate[0], 0);
  EXPECT_EQ(p.inLate[0], 6);
}

TEST_F(TweensTest, DelayedCallsRunOnRealTimeAfterTheFramesTweens) {
  Transform& t = Obj("t");
  world().time().timeScale = 0;
  tw().Move(t, Vec3(2, 0, 0), 0.5f).SetClock(Clock::Real);
  std::vector<float> seen;
  std::vector<uint64_t> frames;
  // No SetClock here: with the time scale at 0 the call still arrives, since delayed calls run on
  // real time unless told otherwise. It is due in frame 30 together with the move, and must see
  // the finished x = 2.
  tw().DelayedCall(0.5f, [&] {
    seen.push_back(t.position().x);
    frames.push_back(world().time().frameCount);
  });
  RunSeconds(1);
  EXPECT_EQ(frames, (std::vector<uint64_t>{30}));
  EXPECT_EQ(seen, (std::vector<float>{2}));
}

TEST_F(TweensTest, DelayedCallOnGameTimeAndWithADestroyedOwner) {
  // At half speed 0.5 s of game time take 60 frames: 2 + 57 = 59 are not enough, the next one is.
  world().time().timeScale = 0.5;
  int game = 0, owned = 0;
  Tween g = tw().DelayedCall(0.5f, [&] { ++game; }).SetClock(Clock::Game);
  GameObject& owner = Make("owner");
  // On real time this would be due in frame 30, but its owner is destroyed in the third frame,
  // which must drop the call.
  tw().DelayedCall(
      0.5f, [&] { ++owned; }, Ref<Object>(&owner));
  StepFrames(2);
  Destroy(owner);
  StepFrames(57);
  EXPECT_EQ(game, 0);
  StepFrames(1);
  EXPECT_EQ(game, 1);
  EXPECT_TRUE(g.IsComplete());
  EXPECT_EQ(owned, 0);
}

TEST_F(TweensTest, SceneLoadKillsEveryTweenWithoutCallbacks) {
  int fired = 0;
  world().scenes().Register(0, "empty", [](World&) {});
  tw().TweenFloat(0, 1, 1, [](float) {}).OnComplete([&] { ++fired; });
  tw().DelayedCall(1, [&] { ++fired; });
  world().scenes().LoadScene(0);
  // Gives the scene load a frame to take effect before the tweens are counted.
  StepFrames(1);
  EXPECT_EQ(tw().activeCount(), 0u);
  // Both callbacks would have been due after 1 s, so 2 s without one shows they were dropped and
  // not just put off.
  RunSeconds(2);
  EXPECT_EQ(fired, 0);
}

}  // namespace
}  // namespace fy
