/*
 * Checks Transform's axes, Euler angles, parenting, cached world values and sibling order, along
 * with the LookRotation, FindByPath and Random helpers. Tests build small hierarchies with Make,
 * change them through the setters and compare what the getters return, mostly within a tolerance.
 * Several expected values follow from one rule: a child's world value is its local one scaled,
 * rotated and moved by its ancestors in turn.
 */
#include <functional>
#include <vector>

#include "platform/core/World.h"
#include "support/Near.h"
#include "support/WorldTest.h"

namespace fy {
namespace {

using testing::ExpectNear;

class TransformTest : public testing::WorldTest {};

TEST_F(TransformTest, AxesFollowTheLeftHandedYUpConvention) {
  Transform& t = Make("t").transform();
  ExpectNear(t.forward(), Vec3(0, 0, 1));
  t.SetEulerAngles(Vec3(0, 90, 0));  // positive yaw turns forward toward +X
  ExpectNear(t.forward(), Vec3(1, 0, 0));
  ExpectNear(t.right(), Vec3(0, 0, -1));
  t.SetEulerAngles(Vec3(90, 0, 0));  // positive pitch looks down
  ExpectNear(t.forward(), Vec3(0, -1, 0));
}

// The angles given to the setter and the reading expected back, in degrees.
struct EulerCase {
  Vec3 in;
  Vec3 out;
};
class EulerTest : public TransformTest, public ::testing::WithParamInterface<EulerCase> {};

// The rotation check shows that the orientation survived, and the reading check pins which of its
// equivalent triples is returned. The range is half open: 0 is allowed and 360 is not.
TEST_P(EulerTest, EulerAnglesReadBackIn0To360) {
  Transform& t = Make("t").transform();
  t.SetEulerAngles(GetParam().in);
  const Vec3 e = t.eulerAngles();
  // Compare rotations (several Euler triples name one rotation), then the canonical reading.
  EXPECT_LT(math::Angle(math::Euler(e), math::Euler(GetParam().in)), 1e-2f);
  ExpectNear(e, GetParam().out, 1e-2f);
  for (int i = 0; i < 3; ++i) {
    EXPECT_GE(e[i], 0.0f);
    EXPECT_LT(e[i], 360.0f);
  }
}

// Negative and oversized angles wrap by whole turns: -90 reads 270, 400 reads 40 and -30 reads
// 330. The last row matters because a yaw of 180 is the same rotation as (180, 0, 180), and the
// simpler form must come back.
INSTANTIATE_TEST_SUITE_P(Angles, EulerTest,
                         ::testing::Values(EulerCase{{0, 0, 0}, {0, 0, 0}}, EulerCase{{10, 20, 30}, {10, 20, 30}},
                                           EulerCase{{0, -90, 0}, {0, 270, 0}},
                                           EulerCase{{-30, 400, -10}, {330, 40, 350}},
                                           EulerCase{{0, 180, 0}, {0, 180, 0}}));

TEST_F(TransformTest, WorldValuesComposeThroughParents) {
  GameObject& p = Make("p");
  GameObject& c = Make("c", &p.transform());
  p.transform().SetPosition(Vec3(10, 0, 0));
  p.transform().SetEulerAngles(Vec3(0, 90, 0));
  p.transform().SetLocalScale(Vec3(2));
  c.transform().SetLocalPosition(Vec3(0, 0, 1));
  // The child's local +Z offset of 1 is doubled by the parent's scale, turned to +X by its yaw and
  // added to 10, giving 12.
  ExpectNear(c.transform().position(), Vec3(12, 0, 0));
  c.transform().SetPosition(Vec3(10, 4, 0));
  // Going the other way, the world offset from the parent is (0, 4, 0); yaw leaves Y alone and
  // dividing by the scale of 2 gives a local 2.
  ExpectNear(c.transform().localPosition(), Vec3(0, 2, 0));
  ExpectNear(p.transform().InverseTransformPoint(p.transform().TransformPoint(Vec3(1, 2, 3))), Vec3(1, 2, 3));
  EXPECT_EQ(&c.transform().root(), &p.transform());
}

// World values are cached: every way of changing an ancestor must reach a grandchild read
// before the change. The matrix product walks the chain afresh and is the reference.
TEST_F(TransformTest, CachedWorldValuesFollowEveryAncestorChange) {
  GameObject& a = Make("a");
  GameObject& b = Make("b", &a.transform());
  GameObject& c = Make("c", &b.transform());
  GameObject& other = Make("other");
  other.transform().SetPosition(Vec3(-3, 2, 7));
  other.transform().SetEulerAngles(Vec3(0, 30, 0));
  c.transform().SetLocalPosition(Vec3(0, 1, 2));
  Transform& tc = c.transform();
  // The changes build on one another: each runs on the hierarchy left by those before it, so their
  // order matters.
  const std::vector<std::function<void()>> changes = {
      [&] { a.transform().SetPosition(Vec3(4, 0, 0)); },
      [&] { a.transform().SetLocalEulerAngles(Vec3(0, 90, 0)); },
      [&] { b.transform().SetLocalScale(Vec3(2, 1, 3)); },
      [&] { b.transform().SetRotation(math::Euler(Vec3(10, 20, 30))); },
      [&] { a.transform().Translate(Vec3(0, 5, 0)); },
      [&] { a.transform().Rotate(Vec3(0, 0, 45), false); },
      [&] { b.transform().SetParent(&other.transform(), false); },
      [&] { other.transform().SetPositionAndRotation(Vec3(1, 1, 1), math::Euler(Vec3(0, 180, 0))); },
      [&] { b.transform().SetParent(nullptr, true); },
      [&] { b.transform().LookAt(Vec3(0, 0, -10)); },
  };
  for (size_t i = 0; i < changes.size(); ++i) {
    (void)tc.position();  // warm the cache
    changes[i]();
    SCOPED_TRACE(i);
    const Mat4 m = tc.localToWorldMatrix();
    // The matrix is column-major, so column 3 holds the translation.
    ExpectNear(tc.position(), Vec3(m[3]));
    // Normalizing removes the scale. The comparison holds because the uneven scale sits on b and c
    // has no rotation of its own; a rotated child under an uneven scale would be sheared, and its
    // matrix axis could leave forward().
    ExpectNear(tc.forward(), glm::normalize(Vec3(m * Vec4(0, 0, 1, 0))));
    Vec3 scale(1);
    for (const Transform* t = &tc; t; t = t->parent()) scale *= t->localScale();
    ExpectNear(tc.lossyScale(), scale);
  }
}

// By default SetParent rewrites the local values so that the world pose stays. With false the
// local values stay instead: under the turned parent c sat at about (-3.54, 1, -2.12), and once it
// is a root that becomes its world position.
TEST_F(TransformTest, SetParentKeepsWorldPoseWhenAsked) {
  GameObject& p = Make("p");
  p.transform().SetPosition(Vec3(5, 0, 0));
  p.transform().SetEulerAngles(Vec3(0, 45, 0));
  GameObject& c = Make("c");
  c.transform().SetPosition(Vec3(1, 1, 1));
  c.transform().SetParent(&p.transform());
  ExpectNear(c.transform().position(), Vec3(1, 1, 1));
  c.transform().SetParent(nullptr, false);
  EXPECT_NE(c.transform().position(), Vec3(1, 1, 1));
}

TEST_F(TransformTest, SetParentKeepsWorldScaleUnderAScaledParent) {
  GameObject& p = Make("p");
  p.transform().SetLocalScale(Vec3(2, 4, 0.5f));
  GameObject& flat = Make("flat");
  flat.transform().SetLocalScale(Vec3(3, 0, 1));  // squashed flat along y
  GameObject& c = Make("c");
  c.transform().SetLocalScale(Vec3(1, 2, 3));
  c.transform().SetParent(&p.transform());
  // World scale divided by the parent's, axis by axis: 1 / 2, 2 / 4 and 3 / 0.5.
  ExpectNear(c.transform().localScale(), Vec3(0.5f, 0.5f, 6));
  ExpectNear(c.transform().lossyScale(), Vec3(1, 2, 3));
  // Under an axis of scale 0 the child keeps its world scale on that axis as its own.
  c.transform().SetParent(&flat.transform());
  // The x axis gives 1 / 3 and z gives 3 / 1, while y keeps 2, since dividing by 0 has no answer.
  ExpectNear(c.transform().localScale(), Vec3(1.0f / 3, 2, 3));
  c.transform().SetParent(nullptr);
  ExpectNear(c.transform().localScale(), Vec3(1, 0, 3));  // the world scale it had under the flat parent
}

// The order a, b, c becomes b, c, a: the others close the gap and keep their order.
TEST_F(TransformTest, SetAsLastSiblingMovesOnlyThatChild) {
  GameObject& p = Make("p");
  GameObject& a = Make("a", &p.transform());
  GameObject& b = Make("b", &p.transform());
  GameObject& c = Make("c", &p.transform());
  a.transform().SetAsLastSibling();
  EXPECT_EQ(b.transform().GetSiblingIndex(), 0);
  EXPECT_EQ(c.transform().GetSiblingIndex(), 1);
  EXPECT_EQ(a.transform().GetSiblingIndex(), 2);
  a.transform().SetAsLastSibling();  // already last
  EXPECT_EQ(p.transform().GetChild(2), &a.transform());
  p.transform().SetAsLastSibling();  // a root: nothing to do
  EXPECT_EQ(p.transform().childCount(), 3);
}

TEST_F(TransformTest, LookRotationPointsForwardAlongDirection) {
  // Straight up and straight down are the hard cases: they are parallel to the Y axis, so it
  // cannot be used to derive a sideways axis.
  for (Vec3 dir : {Vec3(1, 0, 0), Vec3(0, 0, -1), Vec3(1, 1, 1), Vec3(0, 1, 0), Vec3(0, -1, 0)}) {
    const Quat q = math::LookRotation(dir);
    ExpectNear(q * Vec3(0, 0, 1), glm::normalize(dir));
  }
}

TEST_F(TransformTest, FindByPathAndCycleGuard) {
  GameObject& a = Make("a");
  GameObject& b = Make("b", &a.transform());
  Make("c", &b.transform());
  EXPECT_EQ(world().FindByPath("a/b/c")->name, "c");
  EXPECT_EQ(world().FindByPath("a/x"), nullptr);
  // The death test runs the call in a child process, so this process's hierarchy is not changed by
  // it.
  EXPECT_DEATH(a.transform().SetParent(&b.transform()), "cycle");
}

TEST_F(TransformTest, RandomIsSeededAndInRange) {
  Random r1(42), r2(42);
  for (int i = 0; i < 1000; ++i) {
    const int v = r1.Range(3, 7);
    EXPECT_EQ(v, r2.Range(3, 7));
    EXPECT_GE(v, 3);
    EXPECT_LT(v, 7);
    const float f = r1.Range(-1.0f, 1.0f);
    // The result is dropped on purpose: the draw keeps r2 in step with r1, or the integer
    // comparison in the next round would fail.
    r2.Range(-1.0f, 1.0f);
    EXPECT_GE(f, -1.0f);
    EXPECT_LE(f, 1.0f);
  }
  // An empty integer range gives back its lower bound.
  EXPECT_EQ(r1.Range(5, 5), 5);
  EXPECT_NEAR(glm::length(r1.rotation()), 1.0f, 1e-5f);
}

}  // namespace
}  // namespace fy
