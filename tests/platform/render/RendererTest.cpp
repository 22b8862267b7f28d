/*
 * Checks how renderers share materials and how bounds and visibility follow the scene. A renderer
 * starts on a shared material; the first write access through material() or materials() swaps in a
 * copy of its own, and SetSharedMaterial drops that copy again. The later tests place objects
 * through their transforms and then ask the renderer for its world bounds, or whether a camera
 * sees it. Objects are made through the WorldTest fixture, which supplies the world they live in.
 */
#include <functional>
#include <vector>

#include "platform/camera/Camera.h"
#include "platform/core/World.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SpriteRenderer.h"
#include "support/Near.h"
#include "support/WorldTest.h"

namespace fy {
namespace {

using testing::ExpectNear;

const Color kRed{1, 0, 0, 1};
const Color kBlue{0, 0, 1, 1};

class MaterialTest : public testing::WorldTest {
 protected:
  // Returns a reference into the world, not a new owner. Tests hold one renderer while making the
  // next, so a component must stay at its address when others are added.
  MeshRenderer& MakeCube(const char* name, std::shared_ptr<Material> m) {
    auto& r = Make(name).AddComponent<MeshRenderer>(PrimitiveShape::Cube);
    r.SetSharedMaterial(std::move(m));
    return r;
  }
};

// Follows one material, belt, through two renderers: a writes and gets a copy, b only reads and
// stays on belt.
TEST_F(MaterialTest, WritingTheRenderersMaterialCopiesItOnceAndOthersKeepTheirs) {
  auto belt = MakeMaterial("Belt", Color::White());
  belt->mainTexture = "belt_strip";
  belt->SetFloat("_Glossiness", 0.25f);
  MeshRenderer& a = MakeCube("a", belt);
  MeshRenderer& b = MakeCube("b", belt);
  EXPECT_FALSE(a.HasOwnMaterial());

  // The first material() call makes the copy and puts it in a's slot; the offset on the next line
  // must land in that same copy.
  a.material().color = kRed;
  a.material().mainTextureOffset = Vec2(0, 0.5f);
  Material* own = &a.material();
  EXPECT_EQ(&a.material(), own) << "one copy per renderer, not one per access";
  EXPECT_TRUE(a.HasOwnMaterial());
  // sharedMaterial() returns whatever the slot holds, so after the copy it gives a's own material
  // and no longer belt.
  EXPECT_EQ(a.sharedMaterial().get(), own);
  // The copy starts as the shared material was; the shared one and b are untouched.
  EXPECT_EQ(own->mainTexture, "belt_strip");
  EXPECT_FLOAT_EQ(own->GetFloat("_Glossiness"), 0.25f);
  EXPECT_EQ(belt->color, Color::White());
  EXPECT_EQ(belt->mainTextureOffset, Vec2(0, 0));
  EXPECT_EQ(b.sharedMaterial(), belt);

  // Writing the shared material reaches every renderer still on it, not a's copy.
  belt->color = kBlue;
  // Proves b still points at belt itself: an equal copy would have passed the pointer-free checks
  // but would not turn blue here.
  EXPECT_EQ(b.sharedMaterial()->color, kBlue);
  EXPECT_EQ(a.material().color, kRed);

  // A new shared material replaces the copy; the next write copies again.
  a.SetSharedMaterial(belt);
  EXPECT_FALSE(a.HasOwnMaterial());
  // If this write reached belt, GetInt below would give 3. It gives 0, the value an int reads as
  // when it was never set.
  a.material().SetInt("_Mode", 3);
  EXPECT_EQ(belt->GetInt("_Mode"), 0);
}

TEST_F(MaterialTest, EverySlotIsCopiedAndAnInstantiatedCopyMakesItsOwn) {
  auto body = MakeMaterial("Body"), glass = MakeMaterial("Glass");
  GameObject& truck = Make("truck");
  auto& r = truck.AddComponent<MeshRenderer>(PrimitiveShape::Mesh);
  r.mesh = "truck";
  r.SetSharedMaterials({body, glass});
  // materials() copies both slots at once, even though only slot 1 is written below. The vector is
  // const, but the materials it points to can be changed.
  const auto& own = r.materials();
  ASSERT_EQ(own.size(), 2u);
  EXPECT_NE(own[0], body);
  EXPECT_NE(own[1], glass);
  own[1]->SetVector("_Tint", Vec4(1, 2, 3, 4));
  EXPECT_EQ(glass->GetVector("_Tint"), Vec4(0));

  // The copied renderer takes over the same material pointers but not the claim to own them. Its
  // first write therefore copies again: the new truck gets 9 in each component while the first
  // keeps (1, 2, 3, 4).
  GameObject& copy = world().Instantiate(truck);
  auto& rc = *copy.GetComponent<MeshRenderer>();
  EXPECT_EQ(rc.sharedMaterials()[1], own[1]) << "a copy shares what the original holds";
  EXPECT_FALSE(rc.HasOwnMaterial(1));
  rc.materials()[1]->SetVector("_Tint", Vec4(9));
  EXPECT_EQ(r.sharedMaterials()[1]->GetVector("_Tint"), Vec4(1, 2, 3, 4));
}

TEST_F(MaterialTest, ParametersReadBackAndMissingOnesReadAsDefaults) {
  Material m("Paint", kRed);
  m.SetFloat("_Cutoff", 0.5f);
  m.SetColor("_EmissionColor", kBlue);
  m.wrapMode = TextureWrap::Clamp;
  EXPECT_TRUE(m.HasProperty("_Cutoff"));
  EXPECT_TRUE(m.HasProperty("_EmissionColor"));
  EXPECT_FALSE(m.HasProperty("_Missing"));
  // The default depends on the getter: a missing float reads as 0, a missing colour as white.
  EXPECT_FLOAT_EQ(m.GetFloat("_Missing"), 0);
  EXPECT_EQ(m.GetColor("_EmissionColor"), kBlue);
  EXPECT_EQ(m.GetColor("_Missing"), Color::White());
  // A renderer with no material gets a default one of its own on first write.
  auto& r = Make("bare").AddComponent<MeshRenderer>();
  // There is no material to copy here, so the write has to create slot 0 first; the count goes to
  // 1.
  r.material().color = kRed;
  EXPECT_EQ(r.materialCount(), 1);
  EXPECT_EQ(r.sharedMaterial()->color, kRed);
}

// HasProperty takes no kind, so it must find a name whichever setter stored it.
TEST_F(MaterialTest, APropertyOfEachKindIsFoundAlone) {
  struct Kind {
    const char* name;
    std::function<void(Material&)> set;
  };
  const std::vector<Kind> kinds = {
      {"float", [](Material& m) { m.SetFloat("_P", 1); }},
      {"int", [](Material& m) { m.SetInt("_P", 1); }},
      {"vector", [](Material& m) { m.SetVector("_P", Vec4(1)); }},
      {"colour", [](Material& m) { m.SetColor("_P", kBlue); }},
  };
  for (const Kind& k : kinds) {
    // A fresh material for each kind, so a value left by an earlier setter cannot make the check
    // pass.
    Material m("Paint", kRed);
    EXPECT_FALSE(m.HasProperty("_P")) << k.name;
    k.set(m);
    EXPECT_TRUE(m.HasProperty("_P")) << k.name;
    EXPECT_FALSE(m.HasProperty("_Q")) << k.name;
  }
}

// The box has centre (1, 2, 3) and half sizes (1, 2, 3), so it runs from (0, 0, 0) to (2, 4, 6).
// Points exactly on a face count as inside.
TEST(BoundsTest, ContainsItsFacesAndNothingPastAnyOfThem) {
  const Bounds b{Vec3(1, 2, 3), Vec3(1, 2, 3)};
  EXPECT_TRUE(b.Contains(Vec3(1, 2, 3)));
  EXPECT_TRUE(b.Contains(b.min()));
  EXPECT_TRUE(b.Contains(b.max()));
  for (int axis = 0; axis < 3; ++axis) {
    for (float side : {-1.0f, 1.0f}) {
      Vec3 p = b.center;
      // For axis 0 and side 1 this gives x = 1 + 1.01 = 2.01 against a face at 2, so only that one
      // comparison can reject the point.
      p[axis] += side * (b.extents[axis] + 0.01f);  // just past one face, inside along the others
      EXPECT_FALSE(b.Contains(p)) << "axis " << axis << " side " << side;
    }
  }
}

// The parent doubles the pole's offset, so the centre is (10, 0, 0) + 2 * (0, 1, 0) = (10, 2, 0).
// The turn about Z puts the cylinder's long half, 1, along X, and the scale makes the extents (2,
// 1, 1).
TEST_F(MaterialTest, WorldBoundsFollowTheTransform) {
  GameObject& parent = Make("parent");
  parent.transform().SetPosition(Vec3(10, 0, 0));
  parent.transform().SetLocalScale(Vec3(2));
  GameObject& pole = Make("pole", &parent.transform());
  auto& r = pole.AddComponent<MeshRenderer>(PrimitiveShape::Cylinder);
  pole.transform().SetLocalPosition(Vec3(0, 1, 0));
  pole.transform().SetLocalEulerAngles(Vec3(0, 0, 90));  // lying along X
  const Bounds b = r.bounds();
  ExpectNear(b.center, Vec3(10, 2, 0));
  ExpectNear(b.extents, Vec3(2, 1, 1));
  auto& sprite = Make("icon").AddComponent<SpriteRenderer>();
  sprite.size = Vec2(2, 4);
  // Extents are half the size, so 2 by 4 gives 1 and 2; a sprite is flat, hence 0 in Z.
  ExpectNear(sprite.bounds().extents, Vec3(1, 2, 0));
}

// One crate position seen from a camera at the origin looking along +Z; the name becomes the
// test's name and so must be unique and alphanumeric.
struct VisibilityCase {
  const char* name;
  bool orthographic;
  Vec3 position;
  bool visible;
};

class VisibilityTest : public testing::WorldTest, public ::testing::WithParamInterface<VisibilityCase> {};

TEST_P(VisibilityTest, IsVisibleFollowsTheMainCamerasView) {
  const VisibilityCase& c = GetParam();
  GameObject& camObj = Make("camera");
  camObj.tag = "MainCamera";
  camObj.transform().SetPosition(Vec3(0, 0, 0));
  auto& cam = camObj.AddComponent<Camera>();
  cam.orthographic = c.orthographic;
  // Set here so the far plane case does not rest on the camera's default: a crate at z 150 lies
  // beyond 100, one at 50 does not.
  cam.farClipPlane = 100;
  auto& r = Make("crate").AddComponent<MeshRenderer>(PrimitiveShape::Cube);
  r.transform().SetPosition(c.position);
  EXPECT_EQ(r.isVisible(), c.visible);
}

// The straddling case fails if only the crate's centre is tested, since part of the box is still
// in view. The case behind and off axis matters because dividing by a negative depth flips the
// signs of x and y.
INSTANTIATE_TEST_SUITE_P(Boxes, VisibilityTest,
                         ::testing::Values(VisibilityCase{"AheadPerspective", false, {0, 0, 10}, true},
                                           VisibilityCase{"BehindPerspective", false, {0, 0, -10}, false},
                                           VisibilityCase{"BehindAndOffAxis", false, {3, 2, -2}, false},
                                           VisibilityCase{"BeyondTheFarPlane", false, {0, 0, 150}, false},
                                           VisibilityCase{"OffToTheSide", false, {30, 0, 10}, false},
                                           VisibilityCase{"StraddlingTheEdge", false, {3.4f, 0, 10}, true},
                                           VisibilityCase{"AheadOrthographic", true, {2, -4, 50}, true},
                                           VisibilityCase{"BehindOrthographic", true, {0, 0, -5}, false},
                                           VisibilityCase{"AboveTheOrthographicView", true, {0, 7, 10}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MaterialTest, HiddenRenderersAndMissingCamerasAreNotVisible) {
  auto& r = Make("crate").AddComponent<MeshRenderer>();
  r.transform().SetPosition(Vec3(0, 0, 10));
  EXPECT_FALSE(r.isVisible()) << "no camera";
  GameObject& camObj = Make("camera");
  // No tag is set here, unlike in VisibilityTest, and the crate must still count as visible.
  camObj.AddComponent<Camera>();
  EXPECT_TRUE(r.isVisible());
  // Each switch is turned back on before the next is tried, so every false below has a single
  // cause.
  r.SetEnabled(false);
  EXPECT_FALSE(r.isVisible());
  r.SetEnabled(true);
  r.gameObject().SetActive(false);
  EXPECT_FALSE(r.isVisible());
  r.gameObject().SetActive(true);
  // Turned half round, the camera looks along -Z and the crate at z 10 is behind it.
  camObj.transform().SetEulerAngles(Vec3(0, 180, 0));  // turned away
  EXPECT_FALSE(r.isVisible());
}

}  // namespace
}  // namespace fy
