// The main scene's areas as the player meets them: tap volumes standing on the ground over
// their own building and apart from each other, each viewing point showing its area in the
// middle of the screen where a tap reaches it, the yard's parts handing scrap on to the next
// one, and the trucks' route on the ground through every loader. Relations only: the areas'
// numbers are free to move. Built as in a window, so the look objects are there too.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "content/GameBalance.h"
#include "content/MainScene.h"
#include "interaction/ClickDetection.h"
#include "interaction/SwipeMovement.h"
#include "logistics/Crusher.h"
#include "logistics/LinearConveyor.h"
#include "logistics/PyramidStack.h"
#include "logistics/ScrapDetector.h"
#include "logistics/ScrapMachine.h"
#include "logistics/TransportTruck.h"
#include "logistics/TruckLoader.h"
#include "platform/camera/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/motion/PathFollower.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/MeshRenderer.h"
#include "platform/store/KeyValueStore.h"
#include "support/MainSceneLoad.h"
#include "support/WorldTest.h"

namespace fy {
namespace {

using Type = ClickDetection::ObjectType;

/// A box collider's box in world space.
Bounds WorldBox(const BoxCollider& box) {
  return Bounds{box.center.get(), box.size.get() * 0.5f}.Transformed(box.transform().localToWorldMatrix());
}

/// Whether `p` lies inside the footprint (x, z) of `b`, `margin` metres inside its edges.
bool OverFootprint(const Bounds& b, Vec3 p, float margin = 0) {
  return p.x >= b.min().x + margin && p.x <= b.max().x - margin && p.z >= b.min().z + margin &&
         p.z <= b.max().z - margin;
}

/// Area shared by the footprints of two boxes.
float FootprintOverlap(const Bounds& a, const Bounds& b) {
  const float w = std::min(a.max().x, b.max().x) - std::max(a.min().x, b.min().x);
  const float d = std::min(a.max().z, b.max().z) - std::max(a.min().z, b.min().z);
  return w > 0 && d > 0 ? w * d : 0;
}

bool Under(const Transform& t, const Transform& ancestor) {
  for (const Transform* at = &t; at; at = at->parent())
    if (at == &ancestor) return true;
  return false;
}

class AreaLayoutTest : public testing::WorldTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    WorldOptions options;
    options.shownInWindow = true;
    MakeWorld(std::move(options));
    world().store().SetInt("TutorialShown", 1);
    if (Everything()) {
      for (const char* key : {"ShipArea", "PowerHouseArea", "PlaneArea"}) world().store().SetInt(key, 1);
      world().store().SetInt("UnlockedCrushers", 6);
    }
    ASSERT_EQ(testing::LoadMainScene(world(), scene), "");
    StepFrames(2);
  }
  void TearDown() override {
    scene.reset();
    WorldTest::TearDown();
  }
  /// Every area bought and every crusher open, or a fresh save.
  bool Everything() const { return GetParam(); }

  /// The tap volumes that can be tapped now, with their boxes.
  struct Volume {
    const ClickDetection* tap;
    Bounds box;
  };
  std::vector<Volume> Volumes() {
    std::vector<Volume> out;
    for (const Ref<ClickDetection>& tap : scene->interaction.taps) {
      if (!tap || !tap->gameObject().activeInHierarchy()) continue;
      const BoxCollider* box = tap->gameObject().GetComponent<BoxCollider>();
      EXPECT_NE(box, nullptr) << tap->gameObject().name;
      if (box) out.push_back({tap.get(), WorldBox(*box)});
    }
    return out;
  }
  std::optional<Volume> VolumeOf(Type type, int id = 0) {
    for (const Volume& v : Volumes())
      if (v.tap->type == type && v.tap->id == id) return v;
    return std::nullopt;
  }
  static std::string Describe(const Volume& v) {
    const Transform* parent = v.tap->transform().parent();
    return (parent ? parent->name() + "/" : std::string()) + v.tap->gameObject().name;
  }

  /// The box around every active mesh under `root`, leaving out what hangs under `skip`.
  Bounds MeshesUnder(const Transform& root, const Transform* skip) {
    Vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    for (const MeshRenderer* r : world().FindObjectsOfType<MeshRenderer>()) {
      if (!Under(r->transform(), root) || (skip && Under(r->transform(), *skip))) continue;
      const Bounds b = r->bounds();
      lo = glm::min(lo, b.min());
      hi = glm::max(hi, b.max());
    }
    if (lo.x > hi.x) return {};
    return Bounds{(lo + hi) * 0.5f, (hi - lo) * 0.5f};
  }

  /// Flies the rig to a viewing point the way a tap on a building does, and lets it land.
  void FlyTo(const std::function<void(SwipeMovement&)>& fly) {
    SwipeMovement& swipe = *scene->interaction.rig.swipe;
    swipe.canMove = false;
    fly(swipe);
    RunSeconds(1.5);
  }

  /// Where the centre of `v`'s box falls on the screen, and whether it is in front.
  std::optional<Vec2> OnScreen(const Volume& v) {
    const Camera* cam = Camera::main();
    const Vec3 s = cam->WorldToScreenPoint(v.box.center);
    if (s.z <= cam->nearClipPlane) return std::nullopt;
    return Vec2(s.x, s.y);
  }

  /// Checks that `v` is the tap volume nearest the middle of the screen and that a tap on its
  /// centre lands on it.
  void ExpectShownAndTappable(const Volume& v) {
    const Vec2 screen = world().screenSize();
    const std::optional<Vec2> at = OnScreen(v);
    ASSERT_TRUE(at.has_value()) << Describe(v) << " is behind the camera";
    EXPECT_TRUE(at->x > 0 && at->x < screen.x && at->y > 0 && at->y < screen.y)
        << Describe(v) << " at " << at->x << "," << at->y << " is off the screen";
    const Vec2 middle = screen * 0.5f;
    for (const Volume& other : Volumes()) {
      if (other.tap == v.tap) continue;
      const std::optional<Vec2> o = OnScreen(other);
      if (o) {
        EXPECT_GT(glm::length(*o - middle), glm::length(*at - middle))
            << Describe(other) << " sits nearer the middle than " << Describe(v);
      }
    }
    const Camera* cam = Camera::main();
    const auto hit = world().module<PhysicsWorld>().Raycast(cam->ScreenPointToRay(*at), cam->farClipPlane);
    ASSERT_TRUE(hit.has_value()) << "a tap on " << Describe(v) << " finds nothing";
    EXPECT_EQ(hit->gameObject.get(), &v.tap->gameObject())
        << "a tap on " << Describe(v) << " lands on " << hit->gameObject->name;
  }

  std::optional<MainScene> scene;
};

TEST_P(AreaLayoutTest, TapVolumesStandOnTheGroundOverTheirBuildingAndApart) {
  const std::vector<Volume> volumes = Volumes();
  ASSERT_GE(volumes.size(), Everything() ? 10u : 3u);
  for (size_t i = 0; i < volumes.size(); ++i) {
    const Volume& v = volumes[i];
    EXPECT_NEAR(v.box.min().y, 0, 0.15f) << Describe(v) << " does not stand on the ground";
    EXPECT_GT(v.box.size().y, 0.1f) << Describe(v);
    // A building's volume covers the building's middle; a buy spot is its own pad.
    if (v.tap->type != Type::CrusherUnlock) {
      const Transform& building = *v.tap->transform().parent();
      const Bounds look = MeshesUnder(building, &v.tap->transform());
      ASSERT_GT(look.size().x, 0) << building.name() << " has no mesh";
      EXPECT_TRUE(OverFootprint(v.box, look.center)) << Describe(v) << " misses the middle of its building";
      EXPECT_GT(FootprintOverlap(v.box, look),
                0.5f * std::min(look.size().x * look.size().z, v.box.size().x * v.box.size().z))
          << Describe(v) << " and its building hardly meet";
    }
    for (size_t j = i + 1; j < volumes.size(); ++j)
      EXPECT_EQ(FootprintOverlap(v.box, volumes[j].box), 0.0f)
          << Describe(v) << " overlaps " << Describe(volumes[j]) << ": a tap there is a toss-up";
  }
}

TEST_P(AreaLayoutTest, EachAreasViewingPointShowsItInTheMiddleWhereATapReachesIt) {
  const struct {
    Type type;
    bool needsEverything;
  } kinds[] = {{Type::Crusher, false},
               {Type::Factory, false},
               {Type::Powerhouse, true},
               {Type::ShipBuilder, true},
               {Type::PlaneBuilder, true}};
  for (const auto& kind : kinds) {
    if (kind.needsEverything && !Everything()) continue;
    SCOPED_TRACE("view of kind " + std::to_string(static_cast<int>(kind.type)));
    const std::optional<Volume> v = VolumeOf(kind.type);
    ASSERT_TRUE(v.has_value());
    FlyTo([&](SwipeMovement& s) { s.MoveCameraToPosition(kind.type); });
    ExpectShownAndTappable(*v);
  }
}

TEST_P(AreaLayoutTest, EachCrushersViewingPointShowsThatCrusherAndItsBuySpot) {
  const std::vector<CrusherYardSlot>& slots = scene->yard.slots;
  ASSERT_EQ(slots.size(), 6u);
  for (int k = 0; k < 6; ++k) {
    SCOPED_TRACE("crusher view " + std::to_string(k));
    FlyTo([&](SwipeMovement& s) { s.MoveCameraToCrusherPosition(k); });
    if (std::optional<Volume> v = VolumeOf(Type::Crusher, k)) ExpectShownAndTappable(*v);
    // A buy spot on show is tappable from its own crusher's view.
    const GameObject& spot = *slots[static_cast<size_t>(k)].buySpot;
    if (!spot.activeInHierarchy()) continue;
    const Camera* cam = Camera::main();
    const Vec3 s = cam->WorldToScreenPoint(spot.transform().position());
    const Vec2 screen = world().screenSize();
    ASSERT_TRUE(s.z > cam->nearClipPlane && s.x > 0 && s.x < screen.x && s.y > 0 && s.y < screen.y)
        << "buy spot " << k + 1 << " is off the screen";
    const auto hit = world().module<PhysicsWorld>().Raycast(cam->ScreenPointToRay(Vec2(s.x, s.y)), cam->farClipPlane);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->gameObject.get(), &spot) << "a tap on buy spot " << k + 1 << " lands on " << hit->gameObject->name;
  }
}

// A slot further off shows its lock where its buy spot will be, standing on the ground.
TEST_P(AreaLayoutTest, ALockedSlotsMarkerStandsOnTheGroundWhereItsBuySpotWillBe) {
  int shown = 0;
  for (const CrusherYardSlot& slot : scene->yard.slots) {
    if (!slot.lockedMarker->activeInHierarchy()) continue;
    SCOPED_TRACE(slot.lockedMarker->name);
    EXPECT_FALSE(slot.buySpot->activeInHierarchy()) << "a slot shows its lock and its buy spot at once";
    const Bounds marker = slot.lockedMarker->GetComponent<MeshRenderer>()->bounds();
    const Vec3 spot = slot.buySpot->transform().position();
    EXPECT_NEAR(marker.min().y, 0, 0.05f);
    EXPECT_NEAR(marker.center.x, spot.x, 0.05f);
    EXPECT_NEAR(marker.center.z, spot.z, 0.05f);
    ++shown;
  }
  if (!Everything()) {
    EXPECT_GT(shown, 0) << "a fresh save shows the locks of the far slots";
  }
}

// Nothing an area draws sinks into the ground: a piece either stands on or above it, or is
// a thin piece laid flush in it with its top at the ground (belts, piers, pallets, floors).
TEST_P(AreaLayoutTest, NothingTheAreasDrawSinksIntoTheGround) {
  const std::vector<const Transform*> areas{&scene->yard.root->transform(), &scene->factory.root->transform(),
                                            &scene->power.root->transform(), &scene->ship.root->transform(),
                                            &scene->plane.root->transform()};
  int checked = 0;
  for (const MeshRenderer* r : world().FindObjectsOfType<MeshRenderer>()) {
    if (std::none_of(areas.begin(), areas.end(), [&](const Transform* a) { return Under(r->transform(), *a); }))
      continue;
    const Bounds b = r->bounds();
    const bool above = b.min().y >= -0.02f, flush = std::abs(b.max().y) <= 0.05f && b.size().y <= 0.6f;
    EXPECT_TRUE(above || flush) << r->transform().parent()->name() << "/" << r->gameObject().name << " reaches "
                                << b.min().y << " m under the ground with its top at " << b.max().y;
    ++checked;
  }
  EXPECT_GT(checked, 50);
}

// Scrap goes machine -> feed belt -> mouth -> chunk belt -> press -> pyramid -> truck: each
// point where one part hands over lies over the part that takes it.
TEST_P(AreaLayoutTest, EachCrusherSlotHandsItsScrapOnToTheNextPart) {
  for (const CrusherYardSlot& slot : scene->yard.slots) {
    if (!slot.root->activeInHierarchy()) continue;
    SCOPED_TRACE(slot.root->name);
    const Bounds feed = WorldBox(*slot.feedBelt->gameObject().GetComponent<BoxCollider>());
    const Bounds chunk = WorldBox(*slot.chunkBelt->gameObject().GetComponent<BoxCollider>());
    // Drops land on the feed belt from above, inside its edges.
    std::vector<Transform*> drops{slot.spawnPoint.get()};
    for (const Ref<Transform>& t : slot.machine->otherSpawners) drops.push_back(t.get());
    ASSERT_GE(drops.size(), 2u);
    for (const Transform* t : drops) {
      const Vec3 at = t->position();
      EXPECT_TRUE(OverFootprint(feed, at, 0.2f)) << t->name() << " drops beside the feed belt";
      EXPECT_GT(at.y, feed.max().y + 0.3f) << t->name() << " is not above the feed belt";
    }
    // The mouth swallows at the feed belt's far end, across its whole width.
    const Bounds mouth = WorldBox(*slot.mouth->gameObject().GetComponent<BoxCollider>());
    EXPECT_GE(mouth.size().x, feed.size().x);
    EXPECT_TRUE(mouth.Contains(Vec3(feed.center.x, feed.max().y + 0.2f, feed.max().z)))
        << "the mouth misses the end of the feed belt";
    // What the mouth lets out lands on the chunk belt, and the press waits at its end.
    const Vec3 chunkDrop = slot.mouth->crushSpawnPos->position();
    EXPECT_TRUE(OverFootprint(chunk, chunkDrop, 0.1f)) << "crushed chunks drop beside the chunk belt";
    EXPECT_GT(chunkDrop.y, chunk.max().y);
    const Bounds press = WorldBox(*slot.press->gameObject().GetComponent<BoxCollider>());
    EXPECT_GE(press.size().x, chunk.size().x);
    EXPECT_TRUE(press.Contains(Vec3(chunk.center.x, chunk.max().y + 0.2f, chunk.max().z)))
        << "the press misses the end of the chunk belt";
    // The pyramid stands on the ground beside the press, off the belts, within the press's reach,
    // every block of it above the ground.
    const Vec3 pile = slot.pyramid->transform().position();
    EXPECT_NEAR(pile.y, 0, 0.01f);
    EXPECT_FALSE(OverFootprint(chunk, pile)) << "the pyramid stands on the chunk belt";
    EXPECT_FALSE(OverFootprint(feed, pile)) << "the pyramid stands on the feed belt";
    const Vec3 toPress = press.center - pile;
    EXPECT_LT(std::hypot(toPress.x, toPress.z), 4.0f) << "the pyramid is out of the press's reach";
    for (const Ref<Transform>& cell : slot.pyramid->PyramidStackContainer) EXPECT_GT(cell->position().y, 0);
  }
}

TEST_P(AreaLayoutTest, TrucksDriveOnTheGroundThroughEveryLoader) {
  ASSERT_FALSE(scene->yard.trucks.empty());
  for (const CrusherYardTruck& t : scene->yard.trucks) {
    const std::vector<Vec3>& route = t.follower->points;
    ASSERT_GE(route.size(), 3u);
    for (const Vec3& p : route) EXPECT_NEAR(p.y, 0, 1e-3f) << t.root->name << " leaves the ground";
    EXPECT_NEAR(t.root->transform().position().y, 0, 1e-3f) << t.root->name << " starts off the ground";
    // Every open crusher's loader straddles a leg of the route at the height of a truck bed.
    for (const CrusherYardSlot& slot : scene->yard.slots) {
      if (!slot.root->activeInHierarchy()) continue;
      const BoxCollider* trigger = slot.loader->gameObject().GetComponent<BoxCollider>();
      if (!slot.loader->gameObject().activeInHierarchy()) continue;
      ASSERT_NE(trigger, nullptr);
      const Bounds box = WorldBox(*trigger);
      bool crossed = false;
      for (size_t i = 0; i < route.size() && !crossed; ++i) {
        const Vec3 a = route[i], b = route[(i + 1) % route.size()];
        for (int s = 0; s <= 100 && !crossed; ++s) {
          const Vec3 p = glm::mix(a, b, static_cast<float>(s) / 100);
          crossed = OverFootprint(box, p);
        }
      }
      EXPECT_TRUE(crossed) << t.root->name << " never passes under the loader of " << slot.root->name;
      EXPECT_LT(box.min().y, 2.0f);
      EXPECT_GT(box.max().y, 2.0f);
    }
  }
}

// Blocks of a pyramid and of a truck's bed sit in cells a block apart; a pyramid's cells rest
// on the pallet or on a cell beneath, inside the pallet's edges.
TEST_P(AreaLayoutTest, StackedBlocksNeitherOverlapNorFloat) {
  GameBalance balance;
  ASSERT_EQ(LoadBalance(DefaultBalancePath(), balance), "");
  const float block = balance.crusherYard.blockSize;
  const auto expectApart = [&](const std::vector<Ref<Transform>>& cells, const std::string& what) {
    for (size_t i = 0; i < cells.size(); ++i)
      for (size_t j = i + 1; j < cells.size(); ++j) {
        const Vec3 d = glm::abs(cells[i]->position() - cells[j]->position());
        EXPECT_GE(std::max({d.x, d.y, d.z}), block - 1e-3f) << what << ": cells " << i << " and " << j << " overlap";
      }
  };
  for (const CrusherYardSlot& slot : scene->yard.slots) {
    if (!slot.root->activeInHierarchy()) continue;
    SCOPED_TRACE(slot.root->name);
    const std::vector<Ref<Transform>>& cells = slot.pyramid->PyramidStackContainer;
    ASSERT_GE(cells.size(), 4u);
    expectApart(cells, "pyramid");
    const Bounds pallet = MeshesUnder(slot.pyramid->transform(), nullptr);
    const float ground = slot.pyramid->transform().position().y;
    for (size_t i = 0; i < cells.size(); ++i) {
      const Vec3 c = cells[i]->position();
      EXPECT_TRUE(OverFootprint(pallet, c, block * 0.5f - 1e-3f)) << "cell " << i << " hangs over the pallet's edge";
      bool rests = std::abs(c.y - block * 0.5f - ground) < 1e-3f;
      for (size_t j = 0; j < cells.size() && !rests; ++j) {
        const Vec3 d = c - cells[j]->position();
        rests = std::abs(d.y - block) < 1e-3f && std::abs(d.x) < block && std::abs(d.z) < block;
      }
      EXPECT_TRUE(rests) << "cell " << i << " at height " << c.y << " rests on nothing";
    }
  }
  for (const CrusherYardTruck& t : scene->yard.trucks) {
    SCOPED_TRACE(t.root->name);
    const std::vector<Ref<Transform>>& cells = t.truck->PyramidStackContainer;
    ASSERT_EQ(static_cast<int>(cells.size()), balance.crusherYard.truckSlots);
    expectApart(cells, "truck bed");
    const Transform* body = t.root->transform().Find("Body");
    ASSERT_NE(body, nullptr);
    const Bounds box = body->gameObject().GetComponent<MeshRenderer>()->bounds();
    for (const Ref<Transform>& cell : cells) {
      EXPECT_TRUE(OverFootprint(box, cell->position())) << cell->name() << " is off the bed";
      EXPECT_GE(cell->position().y - block * 0.5f, box.max().y - 1e-3f) << cell->name() << " sinks into the truck";
    }
  }
}

// The camera stands back from the rig so that the middle of the view is the ground right
// under the rig, level, wherever the rig goes.
TEST_P(AreaLayoutTest, TheMiddleOfTheViewIsTheGroundUnderTheRig) {
  const Transform& rig = scene->interaction.rig.rig->transform();
  const Transform& cam = Camera::main()->transform();
  const Type views[] = {Type::Crusher, Type::Factory, Type::Powerhouse, Type::ShipBuilder, Type::PlaneBuilder};
  RunSeconds(3);  // past the shake of the areas a save opens
  for (int k = -1; k < 5; ++k) {
    if (k >= 0) FlyTo([&](SwipeMovement& s) { s.MoveCameraToPosition(views[k]); });
    const Vec3 from = cam.position(), dir = cam.forward();
    ASSERT_LT(dir.y, -0.1f) << "the camera looks down";
    const Vec3 ground = from + dir * (-from.y / dir.y);
    const Vec3 under = rig.position();
    EXPECT_NEAR(ground.x, under.x, 0.05f) << "view " << k;
    EXPECT_NEAR(ground.z, under.z, 0.05f) << "view " << k;
    EXPECT_NEAR(cam.right().y, 0, 1e-4f) << "the view is level";
  }
}

INSTANTIATE_TEST_SUITE_P(Saves, AreaLayoutTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "EverythingBought" : "FreshSave"; });

}  // namespace
}  // namespace fy
