// The side scenes' places: each stands on a ground whose top is the zero level and nothing
// solid sinks into it, the walls of each bin and hopper close up into one box drawn alike, the
// trash scene's crate stands a grid cell clear of the model the grid traces, and each figure's
// capsule wraps it from feet to head, and the scenery round each stands on its floor behind
// the action. Relations only; built as in a window.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "content/SideScenes.h"
#include "platform/camera/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/render/MeshRenderer.h"
#include "support/WorldTest.h"

namespace fy {
namespace {

Bounds WorldBox(const BoxCollider& box) {
  return Bounds{box.center.get(), box.size.get() * 0.5f}.Transformed(box.transform().localToWorldMatrix());
}

/// How far apart two boxes are along the axis where they are furthest apart (<= 0: they meet).
float Gap(const Bounds& a, const Bounds& b) {
  const Vec3 gap = glm::abs(a.center - b.center) - (a.extents + b.extents);
  return std::max({gap.x, gap.y, gap.z});
}

/// Whether the middle of `b` lies over the footprint of `ground`.
bool OverGround(const Bounds& ground, const Bounds& b) {
  return std::abs(b.center.x - ground.center.x) <= ground.extents.x &&
         std::abs(b.center.z - ground.center.z) <= ground.extents.z;
}

class SideSceneLayoutTest : public testing::WorldTest {
 protected:
  void Load(int index) {
    WorldOptions options;
    options.shownInWindow = true;
    MakeWorld(std::move(options));
    RegisterSideScenes(world().scenes());
    world().LoadSceneNow(index);
  }
  GameObject& Obj(const std::string& name) {
    GameObject* g = world().FindByPath(name);
    EXPECT_NE(g, nullptr) << name;
    if (!g) throw std::runtime_error("no " + name);
    return *g;
  }
  Bounds BoxOf(const std::string& name) {
    const BoxCollider* box = Obj(name).GetComponent<BoxCollider>();
    EXPECT_NE(box, nullptr) << name;
    return box ? WorldBox(*box) : Bounds{};
  }
  /// The box around the active meshes under `root`.
  Bounds MeshesUnder(const Transform& root) {
    Vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    for (const MeshRenderer* r : world().FindObjectsOfType<MeshRenderer>()) {
      bool under = false;
      for (const Transform* at = &r->transform(); at && !under; at = at->parent()) under = at == &root;
      if (!under) continue;
      lo = glm::min(lo, r->bounds().min());
      hi = glm::max(hi, r->bounds().max());
    }
    return Bounds{(lo + hi) * 0.5f, (hi - lo) * 0.5f};
  }
};

struct GroundCase {
  const char* name;
  int scene;
};

class SideSceneGroundTest : public SideSceneLayoutTest, public ::testing::WithParamInterface<GroundCase> {};

TEST_P(SideSceneGroundTest, TheGroundsTopIsTheZeroLevelAndNothingSolidSinksIntoIt) {
  Load(GetParam().scene);
  const Bounds ground = BoxOf("Ground");
  EXPECT_NEAR(ground.max().y, 0, 0.01f);
  int standing = 0;
  for (const BoxCollider* box : world().FindObjectsOfType<BoxCollider>()) {
    if (box->isTrigger.get() || box->gameObject().name == "Ground") continue;
    const Bounds b = WorldBox(*box);
    EXPECT_GE(b.min().y, -0.01f) << box->gameObject().name << " sinks into the ground";
    if (OverGround(ground, b) && b.min().y < 0.01f) ++standing;
  }
  EXPECT_GT(standing, 0) << "nothing stands on the ground";
}

INSTANTIATE_TEST_SUITE_P(Scenes, SideSceneGroundTest,
                         ::testing::Values(GroundCase{"Fries", kFriesSceneIndex}, GroundCase{"Fight", kFightSceneIndex},
                                           GroundCase{"Trash", kTrashSceneIndex}),
                         [](const auto& info) { return std::string(info.param.name); });

/// One box of walls: the scene and the names of its walls.
struct WallsCase {
  const char* name;
  int scene;
  std::vector<std::string> walls;
};

class SideSceneWallsTest : public SideSceneLayoutTest, public ::testing::WithParamInterface<WallsCase> {};

TEST_P(SideSceneWallsTest, EveryWallMeetsTwoOthersAndAllAreDrawnAlike) {
  Load(GetParam().scene);
  const std::vector<std::string>& walls = GetParam().walls;
  std::vector<Bounds> boxes;
  for (const std::string& name : walls) boxes.push_back(BoxOf(name));
  const std::string& mesh = Obj(walls[0]).GetComponent<MeshRenderer>()->mesh;
  for (size_t i = 0; i < walls.size(); ++i) {
    int meets = 0;
    for (size_t j = 0; j < walls.size(); ++j)
      if (i != j && Gap(boxes[i], boxes[j]) <= 0.02f) ++meets;
    EXPECT_GE(meets, 2) << walls[i] << " leaves a gap in the box";
    EXPECT_EQ(Obj(walls[i]).GetComponent<MeshRenderer>()->mesh, mesh) << walls[i] << " is drawn unlike the others";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, SideSceneWallsTest,
    ::testing::Values(WallsCase{"FriesBin", kFriesSceneIndex, {"BinBack", "BinFront", "BinLeft", "BinRight"}},
                      WallsCase{
                          "FriesHopper", kFriesSceneIndex, {"HopperWest", "HopperEast", "HopperSouth", "HopperNorth"}},
                      WallsCase{"TrashBin", kTrashSceneIndex, {"BinWest", "BinEast", "BinSouth", "BinNorth"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SideSceneLayoutTest, TheCrateStandsACellClearOfTheTracedModelOverTheGrid) {
  Load(kTrashSceneIndex);
  const Bounds crate = BoxOf("Crate");
  const Bounds body = BoxOf("default/Body"), head = BoxOf("default/Head");
  // A grid cell is a metre: one row of blocks at least shows between the two shapes.
  EXPECT_GE(Gap(crate, body), 0.9f);
  EXPECT_GE(Gap(crate, head), 0.9f);
  const Transform& grid = Obj("ShapeGrid").transform();
  int under = 0;
  for (int k = 0; k < grid.childCount(); ++k) {
    const Vec3 p = grid.GetChild(k)->position();
    if (std::abs(p.x - crate.center.x) < crate.extents.x && std::abs(p.z - crate.center.z) < crate.extents.z) ++under;
  }
  EXPECT_GE(under, 1) << "the crate hangs over no block of the grid";
}

TEST_F(SideSceneLayoutTest, EachFiguresCapsuleWrapsItFromFeetToHead) {
  Load(kFightSceneIndex);
  int figures = 0;
  for (const CapsuleCollider* capsule : world().FindObjectsOfType<CapsuleCollider>()) {
    const GameObject& who = capsule->gameObject();
    SCOPED_TRACE(who.name);
    const Bounds figure = MeshesUnder(who.transform());
    ASSERT_GT(figure.size().y, 1.0f) << "a capsule with no figure under it";
    const Vec3 centre = capsule->worldCenter();
    const float half = capsule->height.get() * 0.5f;
    EXPECT_NEAR(centre.y - half, figure.min().y, 0.1f) << "the capsule's foot is not at the figure's feet";
    EXPECT_NEAR(centre.y + half, figure.max().y, 0.2f) << "the capsule's top is not at the figure's head";
    EXPECT_NEAR(centre.x, figure.center.x, 0.2f);
    EXPECT_NEAR(centre.z, figure.center.z, 0.2f);
    EXPECT_GE(capsule->radius.get() * 2, std::min(figure.size().x, figure.size().z) * 0.5f) << "too thin a capsule";
    ++figures;
  }
  EXPECT_GE(figures, 2) << "the fighter and the bystanders";
}

/// True when the segment from `a` to `b` passes through box `box`.
bool Crosses(const Vec3& a, const Vec3& b, const Bounds& box) {
  float enter = 0, leave = 1;
  for (int k = 0; k < 3; ++k) {
    const float d = b[k] - a[k];
    if (std::abs(d) < 1e-6f) {
      if (a[k] < box.min()[k] || a[k] > box.max()[k]) return false;
      continue;
    }
    float t0 = (box.min()[k] - a[k]) / d, t1 = (box.max()[k] - a[k]) / d;
    if (t0 > t1) std::swap(t0, t1);
    enter = std::max(enter, t0);
    leave = std::min(leave, t1);
  }
  return enter < leave;
}

/// A side scene's scenery: the object it hangs under, its far ground and the pieces hung up
/// on walls or over other things rather than standing on the floor.
struct SceneryCase {
  const char* name;
  int scene;
  const char* root;
  const char* farGround;
  std::vector<std::string> hung;
  /// Pieces (by name) that stand on another piece (by name): their middles over its top.
  std::vector<std::pair<std::string, std::string>> standsOn;
  /// Bands (by name) painted along a wall (by name): on its face, from end to end.
  std::vector<std::pair<std::string, std::string>> alongWalls = {};
};

class SideSceneryTest : public SideSceneLayoutTest, public ::testing::WithParamInterface<SceneryCase> {};

// The scenery is for the eye only and behind the action: the far ground lies just under the
// ground out past the camera's far plane and nothing stands on it; every piece stands on the
// floor (or hangs where it is hung), none runs into anything solid of the scene, and none
// stands between the camera and what the scene plays with.
TEST_P(SideSceneryTest, TheSceneryStandsOnTheFloorBehindTheAction) {
  const SceneryCase& c = GetParam();
  Load(c.scene);
  const Camera* camera = Camera::main();
  ASSERT_NE(camera, nullptr);
  const Vec3 eye = camera->transform().position();
  GameObject& far = Obj(c.farGround);
  EXPECT_EQ(far.GetComponent<BoxCollider>(), nullptr) << "the far ground is solid";
  const Bounds farBox = far.GetComponent<MeshRenderer>()->bounds();
  const float top = BoxOf("Ground").max().y;
  EXPECT_LT(farBox.max().y, top) << "the far ground shows through the ground";
  EXPECT_GT(farBox.max().y, top - 0.05f) << "the far ground lies deep under the ground";
  for (const float reach :
       {eye.x - farBox.min().x, farBox.max().x - eye.x, eye.z - farBox.min().z, farBox.max().z - eye.z})
    EXPECT_GE(reach, camera->farClipPlane) << "the far ground ends in sight";

  std::vector<std::pair<std::string, Bounds>> solid;
  for (const BoxCollider* box : world().FindObjectsOfType<BoxCollider>())
    if (!box->isTrigger.get() && box->gameObject().name != "Ground")
      solid.emplace_back(box->gameObject().name, WorldBox(*box));
  for (const CapsuleCollider* capsule : world().FindObjectsOfType<CapsuleCollider>())
    solid.emplace_back(capsule->gameObject().name, MeshesUnder(capsule->transform()));
  ASSERT_FALSE(solid.empty());
  const Transform& root = Obj(c.root).transform();
  int pieces = 0;
  for (const MeshRenderer* r : world().FindObjectsOfType<MeshRenderer>()) {
    if (r->transform().parent() != &root) continue;
    const std::string& name = r->gameObject().name;
    SCOPED_TRACE(name);
    ++pieces;
    const Bounds b = r->bounds();
    const bool hung = std::find(c.hung.begin(), c.hung.end(), name) != c.hung.end();
    EXPECT_GE(b.min().y, top - 0.03f) << "sinks into the floor";
    if (!hung) {
      EXPECT_LE(b.min().y, top + 0.03f) << "floats over the floor";
    }
    for (const auto& [other, s] : solid) {
      EXPECT_GT(Gap(b, s), -0.01f) << "runs into " << other;
      if (b.size().y > 0.2f) {
        EXPECT_FALSE(Crosses(eye, s.center, b)) << "hides " << other << " from the camera";
      }
    }
  }
  EXPECT_GE(pieces, 5) << "the scene stands in the void";
  for (const auto& [piece, surface] : c.standsOn) {
    const Transform* on = root.Find(surface);
    ASSERT_NE(on, nullptr) << surface;
    const Bounds under = on->gameObject().GetComponent<MeshRenderer>()->bounds();
    int standing = 0;
    for (int k = 0; k < root.childCount(); ++k) {
      const Transform* t = root.GetChild(k);
      if (t->gameObject().name != piece) continue;
      ++standing;
      EXPECT_TRUE(OverGround(under, t->gameObject().GetComponent<MeshRenderer>()->bounds()))
          << piece << " at x " << t->position().x << " is off the " << surface;
    }
    EXPECT_GT(standing, 0) << "no " << piece;
  }
  for (const auto& [band, wall] : c.alongWalls) {
    SCOPED_TRACE(band);
    const Bounds b = Obj(c.root + std::string("/") + band).GetComponent<MeshRenderer>()->bounds();
    const Bounds on = Obj(c.root + std::string("/") + wall).GetComponent<MeshRenderer>()->bounds();
    EXPECT_LT(Gap(b, on), 0.05f) << "off its wall's face";
    // Along the wall: its longer side.
    const int along = on.size().x > on.size().z ? 0 : 2;
    EXPECT_NEAR(b.min()[along], on.min()[along], 0.05f) << "does not reach the wall's end";
    EXPECT_NEAR(b.max()[along], on.max()[along], 0.05f) << "does not reach the wall's end";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Scenes, SideSceneryTest,
    ::testing::Values(SceneryCase{"Fries",
                                  kFriesSceneIndex,
                                  "Kitchen",
                                  "Tiles",
                                  {"BackBand", "SideBand", "Menu0", "Menu1", "Menu2", "Hood", "FridgeDoorLine"},
                                  {},
                                  {{"BackBand", "BackWall"}, {"SideBand", "SideWall"}}},
                      SceneryCase{"Fight", kFightSceneIndex, "Street", "Paving", {}, {{"Lamp", "Pavement"}}},
                      SceneryCase{"Trash", kTrashSceneIndex, "Scrapyard", "Dirt", {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace fy
