// The lifting bridges over the ships' water, on a small hand-made canal: which road strips
// get one, the road's two ends left on the banks, the portals on the banks, the leaves that
// meet over the middle while down and stand clear of the water while a ship comes by.
// And the main scene's bridges, built in a window only. Headless: reads the built objects
// and their drawn boxes.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "content/BuilderKit.h"
#include "content/CanalBridges.h"
#include "content/MainScene.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/store/KeyValueStore.h"
#include "shipyard/LiftBridge.h"
#include "support/MainSceneLoad.h"
#include "support/WorldTest.h"

namespace fy {
namespace {

constexpr CanalCrossings kCanal{10, 20, -40, -5};
constexpr float kMiddle = 0.5f * (kCanal.west + kCanal.east);

class CanalBridgesTest : public testing::WorldTest {
 protected:
  /// A road strip of `size` centred at `at`, the ships' parent with one (inactive) ship,
  /// then the bridges.
  GameObject& Road(const std::string& name, Vec3 at, Vec3 size) {
    GameObject* road = nullptr;
    Build([&](World& w) {
      road = &kit::Shape(w, name, nullptr, PrimitiveShape::Cube, at, size, MakeMaterial("Asphalt", Color::Black()));
      GameObject& ships = kit::Node(w, "Ships", nullptr, Vec3(0));
      ship_ = &kit::Node(w, "Ship", &ships.transform(), Vec3(kMiddle, 0, -200));
      ship_->SetActive(false);
      ships_ = &ships.transform();
    });
    BuildCanalBridges(world(), kCanal, ships_);
    StepFrames(1);
    return *road;
  }
  Transform& Bridged(const char* path) {
    GameObject* g = world().FindByPath(std::string("CanalBridges/") + path);
    if (!g) throw std::runtime_error(std::string(path) + " was not built");
    return g->transform();
  }
  static Bounds DrawnBox(const Transform& t) {
    const MeshRenderer* r = t.gameObject().GetComponent<MeshRenderer>();
    EXPECT_NE(r, nullptr) << t.gameObject().name << " draws nothing";
    return r ? r->bounds() : Bounds{};
  }
  // A leaf's box ends along its length, in world space: where it is hinged and its free end.
  static std::pair<Vec3, Vec3> LeafEnds(const Transform& hinge) {
    const Transform* leaf = hinge.Find("Leaf");
    EXPECT_NE(leaf, nullptr);
    if (!leaf) return {};
    // The leaf model points its free end along its own +x, whichever bank it is hinged on.
    return {leaf->TransformPoint(Vec3(-0.5f, 0, 0)), leaf->TransformPoint(Vec3(0.5f, 0, 0))};
  }

  GameObject* ship_ = nullptr;
  Transform* ships_ = nullptr;
};

// Only a flat road strip that runs right across the water, inside the span the ships use,
// is carried over on a bridge; the edges of that span are the ships' and bridged.
TEST_F(CanalBridgesTest, OnlyAFlatRoadRightAcrossTheWaterGetsABridge) {
  const struct {
    const char* what;
    const char* name;
    Vec3 at, size;
    bool bridged;
  } cases[] = {
      {"across", "TruckRoad", Vec3(15, 0.4f, -20), Vec3(30, 0.04f, 3), true},
      {"ends on the west bank", "TruckRoad", Vec3(0, 0.4f, -20), Vec3(19.8f, 0.04f, 3), false},
      {"ends on the water", "TruckRoad", Vec3(15, 0.4f, -20), Vec3(9.8f, 0.04f, 3), false},
      {"not a road", "Quay", Vec3(15, 0.4f, -20), Vec3(30, 0.04f, 3), false},
      {"a raised block", "TruckRoad", Vec3(15, 0.4f, -20), Vec3(30, 0.2f, 3), false},
      {"just inside the north end", "TruckRoad", Vec3(15, 0.4f, -5.1f), Vec3(30, 0.04f, 3), true},
      {"past the north end", "TruckRoad", Vec3(15, 0.4f, -4.9f), Vec3(30, 0.04f, 3), false},
      {"just inside the south end", "TruckRoad", Vec3(15, 0.4f, -39.9f), Vec3(30, 0.04f, 3), true},
      {"past the south end", "TruckRoad", Vec3(15, 0.4f, -40.1f), Vec3(30, 0.04f, 3), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MakeWorld();
    GameObject& road = Road(c.name, c.at, c.size);
    EXPECT_EQ(world().FindByPath("CanalBridges/LiftBridge") != nullptr, c.bridged);
    // A bridged strip is drawn by its ends and the bridge; any other is drawn as it was.
    EXPECT_EQ(road.GetComponent<MeshRenderer>()->enabled(), !c.bridged);
  }
}

// What is left of the strip lies on the banks, each end from the strip's own end to its
// bank, as thick and wide as the strip and at its height.
TEST_F(CanalBridgesTest, TheRoadsEndsReachFromItsEndsToTheBanks) {
  Road("TruckRoad", Vec3(12, 0.4f, -20), Vec3(30, 0.04f, 3));
  const Bounds west = DrawnBox(Bridged("TruckRoadWest")), east = DrawnBox(Bridged("TruckRoadEast"));
  EXPECT_NEAR(west.min().x, -3, 1e-3f);
  EXPECT_NEAR(west.max().x, kCanal.west, 1e-3f);
  EXPECT_NEAR(east.min().x, kCanal.east, 1e-3f);
  EXPECT_NEAR(east.max().x, 27, 1e-3f);
  for (const Bounds& b : {west, east}) {
    EXPECT_NEAR(b.center.y, 0.4f, 1e-4f);
    EXPECT_NEAR(b.size().y, 0.04f, 1e-4f);
    EXPECT_NEAR(b.center.z, -20, 1e-4f);
    EXPECT_NEAR(b.size().z, 3, 1e-4f);
  }
}

// A portal stands on each bank over the road, the two mirror images across the water; the
// leaves are hinged at the banks and meet over the water's middle while down.
TEST_F(CanalBridgesTest, PortalsStandOnTheBanksAndTheLeavesMeetOverTheMiddle) {
  Road("TruckRoad", Vec3(15, 0.4f, -20), Vec3(30, 0.04f, 3));
  std::vector<const Transform*> portals;
  for (const Transform* t : Bridged("LiftBridge").children())
    if (t->gameObject().name == "Portal") portals.push_back(t);
  ASSERT_EQ(portals.size(), 2u) << "a portal on each bank";
  int westBank = 0, eastBank = 0;
  for (const Transform* p : portals) {
    const Bounds b = DrawnBox(*p);
    EXPECT_EQ(p->gameObject().GetComponent<MeshRenderer>()->mesh, "bridge_portal");
    const bool west = b.center.x < kMiddle;
    (west ? westBank : eastBank)++;
    // On land, up to its bank, and over the whole road.
    EXPECT_TRUE(west ? b.max().x <= kCanal.west + 1e-3f : b.min().x >= kCanal.east - 1e-3f);
    EXPECT_NEAR(west ? b.max().x : b.min().x, west ? kCanal.west : kCanal.east, 0.5f) << "off its bank";
    EXPECT_LT(b.min().z, -21.5f);
    EXPECT_GT(b.max().z, -18.5f);
    // Its model turned so that its back is to the water.
    EXPECT_GT(p->right().x * (west ? -1.0f : 1.0f), 0.99f) << "faces the wrong way";
  }
  EXPECT_EQ(westBank, 1);
  EXPECT_EQ(eastBank, 1);

  for (const auto& [hinge, bank] :
       {std::pair{"LiftBridge/LeafWest", kCanal.west}, {"LiftBridge/LeafEast", kCanal.east}}) {
    SCOPED_TRACE(hinge);
    const auto [fixed, free] = LeafEnds(Bridged(hinge));
    EXPECT_NEAR(fixed.x, bank, 0.05f) << "not hinged at its bank";
    EXPECT_NEAR(free.x, kMiddle, 0.05f) << "does not reach the middle";
    EXPECT_NEAR(free.y, fixed.y, 1e-3f) << "not lying flat";
    EXPECT_NEAR(free.z, -20, 1e-3f);
    EXPECT_EQ(Bridged(hinge).Find("Leaf")->gameObject().GetComponent<MeshRenderer>()->mesh, "bridge_leaf");
  }
}

// A ship coming along the water raises both leaves: each free end stands high over its
// hinge, on its own side of the channel, so the middle is clear; once it is gone they lie
// down again to meet.
TEST_F(CanalBridgesTest, AShipNearRaisesBothLeavesClearOfTheMiddle) {
  Road("TruckRoad", Vec3(15, 0.4f, -20), Vec3(30, 0.04f, 3));
  const float length = 0.5f * (kCanal.east - kCanal.west);
  ship_->transform().SetPosition(Vec3(kMiddle, 0, -60));
  ship_->SetActive(true);
  StepFrames(60);
  for (const char* hinge : {"LiftBridge/LeafWest", "LiftBridge/LeafEast"}) {
    SCOPED_TRACE(hinge);
    const auto [fixed, free] = LeafEnds(Bridged(hinge));
    EXPECT_LT(std::abs(free.y - fixed.y), 0.05f) << "up while the ship is still far off";
  }
  ship_->transform().SetPosition(Vec3(kMiddle, 0, -25));
  StepFrames(120);
  for (const char* hinge : {"LiftBridge/LeafWest", "LiftBridge/LeafEast"}) {
    SCOPED_TRACE(hinge);
    const auto [fixed, free] = LeafEnds(Bridged(hinge));
    EXPECT_GT(free.y - fixed.y, 0.9f * length) << "not raised";
    EXPECT_GT(std::abs(free.x - kMiddle), 0.75f * length) << "leans over the channel";
    EXPECT_EQ(free.x < kMiddle, fixed.x < kMiddle) << "swung across to the other bank";
  }
  ship_->SetActive(false);
  StepFrames(120);
  for (const char* hinge : {"LiftBridge/LeafWest", "LiftBridge/LeafEast"})
    EXPECT_NEAR(LeafEnds(Bridged(hinge)).second.x, kMiddle, 0.05f) << hinge << " stays up";
}

// In the main scene the trucks' roads cross the dock's water on bridges that open for the
// ships of the ship line, and only a window builds them: the headless game keeps its roads.
TEST(CanalBridgesInTheMainScene, TheTrucksRoadsCrossTheDockOnBridgesForItsShipsInAWindowOnly) {
  for (const bool window : {true, false}) {
    SCOPED_TRACE(window ? "window" : "headless");
    WorldOptions options;
    options.shownInWindow = window;
    World w(std::move(options));
    w.store().SetInt("TutorialShown", 1);
    w.store().SetInt("ShipArea", 1);
    std::optional<MainScene> scene;
    ASSERT_EQ(testing::LoadMainScene(w, scene), "");
    std::vector<LiftBridge*> bridges = w.FindObjectsOfType<LiftBridge>(true);
    if (!window) {
      EXPECT_TRUE(bridges.empty());
      EXPECT_EQ(w.FindByPath("CanalBridges"), nullptr);
      continue;
    }
    ASSERT_FALSE(bridges.empty()) << "no road crosses the dock on a bridge";
    for (const LiftBridge* bridge : bridges) {
      EXPECT_EQ(bridge->ships.get(), scene->ship.itemsParent.get()) << "the bridge waits for no ship";
      EXPECT_EQ(bridge->leaves.size(), 2u);
    }
  }
}

}  // namespace
}  // namespace fy
