// The main scene's place: ships keep to the dock's water on their whole way in and out,
// and no road runs under a building. Read from the scene and the land model, headless.
#include <gtest/gtest.h>

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "content/CraneLine.h"
#include "content/MainScene.h"
#include "platform/animation/Animator.h"
#include "platform/camera/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/fx/ParticleEffect.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Model.h"
#include "platform/scene/SceneManager.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/WorldText.h"
#include "shipyard/CraneManager.h"
#include "shipyard/References.h"
#include "support/MainSceneLoad.h"
#include "support/WorldTest.h"

namespace fy {
namespace {

// Checks the main scene's layout by measuring the built objects: the fixture sets store keys,
// loads the scene and runs two frames, then the tests compare boxes, clip keys and label
// positions. Ground checks reduce boxes to rectangles in x and z, so height plays no part in them.
// Vehicle boxes are first brought into the vehicle item's own space, where one box can be shifted
// along a route or compared with the vehicle's parts. Several tests also count what they examined,
// so a scene that lost its objects fails instead of passing with nothing compared.
struct Rect {
  float x0, z0, x1, z1;
  // Shared edges count as inside, so a footprint flush with the border is still contained.
  bool Contains(const Rect& r) const { return r.x0 >= x0 && r.x1 <= x1 && r.z0 >= z0 && r.z1 <= z1; }
  float Overlap(const Rect& r) const {
    // Both spans must be positive before they are multiplied: rects apart on both axes, say w = -1
    // and d = -2, would otherwise report an area of 2. Rects that only touch give 0.
    const float w = std::min(x1, r.x1) - std::max(x0, r.x0), d = std::min(z1, r.z1) - std::max(z0, r.z0);
    return w > 0 && d > 0 ? w * d : 0;
  }
};

Rect Footprint(const Bounds& b) { return {b.min().x, b.min().z, b.max().x, b.max().z}; }

class PlaceLayoutTest : public testing::WorldTest {
 protected:
  // The keys go into the store before the scene loads, so the load already finds them.
  // Everything() is called here and not in a constructor, so a derived fixture's override takes
  // effect.
  void SetUp() override {
    WorldTest::SetUp();
    world().store().SetInt("TutorialShown", 1);
    if (Everything()) {
      for (const char* key : {"ShipArea", "PowerHouseArea", "PlaneArea"}) world().store().SetInt(key, 1);
      world().store().SetInt("UnlockedCrushers", 6);
    }
    // LoadMainScene hands back a problem text; an empty one means success, and a failure shows the
    // text in the test output.
    ASSERT_EQ(testing::LoadMainScene(world(), scene), "");
    StepFrames(2);
  }
  // Lets go of the scene before the base class tears down; left to the member's destructor, that
  // would happen only afterwards.
  void TearDown() override {
    scene.reset();
    WorldTest::TearDown();
  }

  // The water of the land model where the land object puts it.
  Rect Water() {
    GameObject* land = world().Find("Land");
    // EXPECT rather than ASSERT, because GoogleTest's fatal assertions need a function returning
    // void. The early return below stops the null use instead, and its all-zero rect then fails
    // the caller's width check.
    EXPECT_NE(land, nullptr);
    std::string problem;
    std::shared_ptr<const Model> model =
        Model::Load(ModelLibrary::PathOf(ModelLibrary::DefaultFolder(), "land"), &problem);
    EXPECT_NE(model, nullptr) << problem;
    if (!land || !model) return {};
    const int node = model->FindNode("Water");
    EXPECT_GE(node, 0);
    // Starts inside out, so the first vertex sets both corners.
    Vec3 lo(1e9f), hi(-1e9f);
    for (const ModelVertex& v : model->nodes()[static_cast<size_t>(node)].part.vertices) {
      // Each vertex goes through the node's rest pose and then the land object's transform, so the
      // box is taken around world positions and follows the land if it is moved, turned or scaled.
      const Vec3 p = land->transform().TransformPoint(Vec3(model->RestPose(node) * Vec4(v.position, 1)));
      lo = glm::min(lo, p);
      hi = glm::max(hi, p);
    }
    return {lo.x, lo.z, hi.x, hi.z};
  }

  // Whether SetUp also stores the area and crusher keys; override it to load the scene without
  // them.
  virtual bool Everything() const { return true; }

  std::optional<MainScene> scene;
};

TEST_F(PlaceLayoutTest, ShipsSailOnWaterAllTheWayInAndOut) {
  const Rect water = Water();
  // Also stops the test when Water() could not find the land or its model, since its width is then
  // 0.
  ASSERT_GT(water.x1 - water.x0, 3.0f);
  const Transform& parent = *scene->ship.itemsParent;
  int checked = 0;
  for (const Ref<Transform>& item : scene->ship.queue) {
    ASSERT_TRUE(item);
    const GameObject* hull = item->Find("Hull") ? &item->Find("Hull")->gameObject() : nullptr;
    ASSERT_NE(hull, nullptr);
    const MeshRenderer* r = hull->GetComponent<MeshRenderer>();
    // The hull's box in the item's space, carried along every way the item moves.
    const Bounds inItem =
        r->localBounds().Transformed(item->worldToLocalMatrix() * hull->transform().localToWorldMatrix());
    // The waiting place is tested too, as well as the points of each moving clip.
    std::vector<Vec3> stops{item->localPosition()};
    for (const AnimatorState& state : item->gameObject().GetComponent<Animator>()->states) {
      const TransformTrack* track = state.clip ? state.clip->FindTrack("") : nullptr;
      // A track with fewer than two keys describes no movement.
      if (!track || track->position.size() < 2) continue;
      const Vec3 from = track->position.front().value, to = track->position.back().value;
      // 21 evenly spaced points from the first key to the last, both ends included: a way from x =
      // 0 to x = 10 is sampled every 0.5. Keys in between are not read, so the way is taken as a
      // straight line.
      for (int k = 0; k <= 20; ++k) stops.push_back(glm::mix(from, to, static_cast<float>(k) / 20));
    }
    for (const Vec3& at : stops) {
      // Only the translation is replaced by the sampled point, so this holds for items without a
      // rotation or scale of their own under the parent.
      const Bounds world = inItem.Transformed(parent.localToWorldMatrix() * glm::translate(Mat4(1), at));
      EXPECT_TRUE(water.Contains(Footprint(world)))
          << item->name() << " at " << world.center.x << "," << world.center.z << " leaves the water (" << water.x0
          << ".." << water.x1 << ", " << water.z0 << ".." << water.z1 << ")";
      ++checked;
    }
  }
  // One item with two moving clips gives 1 + 21 + 21 = 43 checks, while a single clip gives 22, so
  // losing the clips fails here.
  EXPECT_GT(checked, 40);
}

TEST_F(PlaceLayoutTest, NoRoadRunsUnderABuilding) {
  std::vector<const MeshRenderer*> roads, buildings;
  const std::vector<std::string> buildingModels{"powerhouse", "warehouse", "hangar",      "crusher",
                                                "machine",    "chimney",   "crane_tower", "furnace"};
  for (const MeshRenderer* r : world().FindObjectsOfType<MeshRenderer>(true)) {
    const std::string& n = r->gameObject().name;
    // rfind with position 0 is a starts-with test: "FarRoad2" matches, "OldFarRoad" does not.
    // Roads are known by object name, buildings by mesh, so renaming either affects which pairs
    // are compared.
    if (n == "Road" || n == "SideRoad" || n.rfind("FarRoad", 0) == 0) roads.push_back(r);
    if (std::find(buildingModels.begin(), buildingModels.end(), r->mesh) != buildingModels.end())
      buildings.push_back(r);
  }
  ASSERT_GE(roads.size(), 6u);
  ASSERT_GE(buildings.size(), 10u);
  for (const MeshRenderer* b : buildings)
    for (const MeshRenderer* road : roads)
      EXPECT_EQ(Footprint(road->bounds()).Overlap(Footprint(b->bounds())), 0.0f)
          << road->gameObject().name << " runs under " << b->transform().parent()->name() << "/"
          << b->gameObject().name;
}

// A vehicle line's berth lies midway between its two cranes, and its vehicles wait, come in
// and go out level with the berth (ships on the water, planes on the apron).
TEST_F(PlaceLayoutTest, VehiclesKeepLevelWithTheBerthMidwayBetweenTheCranes) {
  // The casts give both elements one pointer type, which the braced list needs for its type to be
  // deduced.
  for (const CraneLine* line :
       {static_cast<const CraneLine*>(&scene->ship), static_cast<const CraneLine*>(&scene->plane)}) {
    const Transform& parent = *line->itemsParent;
    SCOPED_TRACE(parent.name());
    ASSERT_EQ(line->cranes.size(), 2u);
    // Filled from the clips of the whole queue; a later match replaces an earlier one.
    std::optional<Vec3> berth;
    for (const Ref<Transform>& item : line->queue) {
      ASSERT_TRUE(item);
      EXPECT_NEAR(item->localPosition().y, 0, 1e-3f) << item->name() << " waits off the berth's level";
      std::vector<const TransformTrack*> ways;
      for (const AnimatorState& state : item->gameObject().GetComponent<Animator>()->states) {
        const TransformTrack* track = state.clip ? state.clip->FindTrack("") : nullptr;
        if (!track || track->position.size() < 2) continue;
        // Every key is checked here, not just the ends, so a hump in the middle of a way is
        // caught.
        for (const VectorKey& key : track->position)
          EXPECT_NEAR(key.value.y, 0, 1e-3f) << item->name() << " " << state.name << " climbs or sinks";
        ways.push_back(track);
      }
      // The berth: where the way in ends and the way out starts.
      for (const TransformTrack* in : ways)
        for (const TransformTrack* out : ways)
          if (in != out && glm::length(in->position.back().value - out->position.front().value) < 1e-3f)
            berth = in->position.back().value;
    }
    ASSERT_TRUE(berth.has_value()) << "no way in ends where a way out starts";
    // Clip keys are in the parent's space and the cranes' positions in world space, so the berth
    // is converted before they are compared.
    const Vec3 at = parent.TransformPoint(*berth);
    const Vec3 a = line->cranes[0]->transform().position(), b = line->cranes[1]->transform().position();
    const Vec3 middle = (a + b) * 0.5f;
    EXPECT_NEAR(middle.x, at.x, 0.25f);
    EXPECT_NEAR(middle.z, at.z, 0.25f);
    // Guards the midpoint check: two cranes standing together on the berth would pass it too.
    // Height is left out of the distance.
    EXPECT_GT(glm::length(Vec2(a.x - b.x, a.z - b.z)), 4.0f) << "the cranes stand either side, apart";
  }
}

// Each vehicle's parts lie along its body, its splashes along both sides at the waterline,
// and its wake trails behind.
TEST_F(PlaceLayoutTest, EveryVehiclesPartsLieAlongItsBodyAndItsSplashesAlongItsSides) {
  // A renderer's box in the item's space (parts start inactive, so from the local bounds).
  const auto inItem = [](const Transform& item, const GameObject& g) {
    const MeshRenderer* r = g.GetComponent<MeshRenderer>();
    // A missing renderer is reported here and yields an empty box, so the remaining checks still
    // run.
    EXPECT_NE(r, nullptr) << g.name;
    return r ? r->localBounds().Transformed(item.worldToLocalMatrix() * g.transform().localToWorldMatrix()) : Bounds{};
  };
  int items = 0;
  for (const CraneLine* line :
       {static_cast<const CraneLine*>(&scene->ship), static_cast<const CraneLine*>(&scene->plane)}) {
    // A copy, so that adding the queue leaves the line's own template list as it was.
    std::vector<Ref<Transform>> all = line->templates;
    all.insert(all.end(), line->queue.begin(), line->queue.end());
    for (const Ref<Transform>& item : all) {
      SCOPED_TRACE(item->name());
      const Transform* bodyT = item->Find("Hull") ? item->Find("Hull") : item->Find("Fuselage");
      ASSERT_NE(bodyT, nullptr);
      const Bounds body = inItem(*item, bodyT->gameObject());
      const auto* refs = item->gameObject().GetComponent<ShipDevelopment::References>();
      ASSERT_NE(refs, nullptr);
      ASSERT_FALSE(refs->parts.empty());
      float across = 0;
      for (const Ref<GameObject>& part : refs->parts) {
        const Bounds b = inItem(*item, *part);
        // Builds the mean x of the parts' centres: parts at -1 and 1 balance to 0, though neither
        // lies on the centre line.
        across += b.center.x / static_cast<float>(refs->parts.size());
        EXPECT_GE(b.center.z, body.min().z) << part->name << " lies past the stern";
        EXPECT_LE(b.center.z, body.max().z) << part->name << " lies past the bow";
        // Hidden means inside the body's box on all three axes; sticking out on one of them is
        // enough to pass.
        const bool hidden =
            glm::all(glm::greaterThanEqual(b.min(), body.min())) && glm::all(glm::lessThanEqual(b.max(), body.max()));
        EXPECT_FALSE(hidden) << part->name << " is sunk inside the body";
      }
      EXPECT_NEAR(across, body.center.x, 0.05f) << "the parts are not balanced about the body's centre line";
      int port = 0, starboard = 0;
      for (const Ref<ParticleEffect>& splash : refs->splashParticles) {
        const Vec3 at = item->worldToLocalMatrix() * Vec4(splash->transform().position(), 1);
        (at.x < body.center.x ? port : starboard)++;
        // With a half width of 2, a splash may sit from 1.5 to 2.5 off the centre line, on either
        // side.
        EXPECT_NEAR(std::abs(at.x - body.center.x), body.extents.x, 0.5f) << "a splash away from the side";
        EXPECT_TRUE(at.z >= body.min().z && at.z <= body.max().z) << "a splash off the length of the body";
        EXPECT_LE(at.y, body.min().y + 0.5f) << "a splash above the waterline";
      }
      // A difference of one leaves room for an odd number of splashes, such as 3 and 2.
      EXPECT_LE(std::abs(port - starboard), 1) << "splashes all down one side";
      for (const Ref<ParticleEffect>& wake : refs->followParticles) {
        const Vec3 at = item->worldToLocalMatrix() * Vec4(wake->transform().position(), 1);
        EXPECT_LT(at.z, body.min().z) << "the wake does not trail behind";
      }
      ++items;
    }
  }
  EXPECT_GT(items, 4);
}

// Prices and labels in the world read on a phone: at least 24 px high on a 1080 x 1920
// screen at the default zoom, seen from the viewing point nearest to them.
class WorldTextSizeTest : public PlaceLayoutTest {
 protected:
  // SetUp then stores only the tutorial key.
  bool Everything() const override { return false; }
};

TEST_F(WorldTextSizeTest, WorldTextIsAtLeast24PixelsHigh) {
  constexpr float kScreenHeight = 1920;
  GameObject* rig = world().FindByPath("CameraRig");
  GameObject* points = world().FindByPath("CameraViewPoints");
  ASSERT_TRUE(rig && points);
  const Camera* cam = Camera::main();
  ASSERT_NE(cam, nullptr);
  int checked = 0;
  for (const WorldText* label : world().FindObjectsOfType<WorldText>()) {
    if (!label->isActiveAndEnabled() || label->text.empty()) continue;
    const Vec3 at = label->transform().position();
    // The nearest viewing point on the ground.
    Vec3 best(0);
    float bestDistance = 1e9f;
    for (int k = 0; k < points->transform().childCount(); ++k) {
      const Vec3 p = points->transform().GetChild(k)->position();
      const float d = glm::length(Vec2(p.x - at.x, p.z - at.z));
      if (d < bestDistance) bestDistance = d, best = p;
    }
    // Only x and z move; keeping the rig's height keeps the default zoom. This must come before
    // the depth is read, which depends on where the camera stands.
    rig->transform().SetPosition(Vec3(best.x, rig->transform().position().y, best.z));
    const float depth = cam->WorldToScreenPoint(at).z;
    ASSERT_GT(depth, 0) << label->gameObject().name;
    const float em = label->characterSize * std::abs(label->transform().lossyScale().y);
    // The view is 2 * depth * tan(fov / 2) high at the label's depth, and the label takes its
    // share of the screen's pixels. With a 60 degree field of view and depth 20 that is about 23.1
    // units, so an em of 0.3 gives about 24.9 px and passes.
    const float px = em * kScreenHeight / (2 * depth * std::tan(cam->fieldOfView * 0.5f * math::kDeg2Rad));
    EXPECT_GE(px, 24.0f) << label->transform().parent()->name() << "/" << label->gameObject().name << " \""
                         << label->text << "\" is " << px << " px high";
    ++checked;
  }
  EXPECT_GE(checked, 3);
}

}  // namespace
}  // namespace fy
