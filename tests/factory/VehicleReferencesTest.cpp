/*
 * Checks how a vehicle leaves the line and how it is coloured. A vehicle lists the robots at work
 * on it in targetRobots; once these have left the line, checkingEnd marks a 3 s wait, after which
 * it is sent out, painted and paid for. A vehicle already deployed must not go through that a
 * second time.
 */
#include <set>

#include "factory/FactorySceneTest.h"
#include "platform/fx/ParticleEffect.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

namespace fy {
namespace {

using PartState = WeldAblePartReferences::PartState;

class VehicleReferencesTest : public testing::FactorySceneTest {
 protected:
  WeldAblePartReferences& FirstLeft(GameObject& v) {
    return *v.GetComponent<References>()->leftWeldAbleParts[0]->GetComponent<WeldAblePartReferences>();
  }
};

TEST_F(VehicleReferencesTest, AVehicleWhoseRobotsLeftTheLineLeavesByTheFallback) {
  BuildFactory();
  GameObject& v = frontVehicle();
  References& refs = *v.GetComponent<References>();
  ASSERT_TRUE(RunUntil([&] { return FirstLeft(v).partState == PartState::welded; }, 30));
  // Both robots are still active in these frames: the fallback must not begin just because a part
  // is done.
  StepFrames(5);
  EXPECT_FALSE(refs.checkingEnd) << "its robots are still listed";
  EXPECT_FALSE(refs.targetRobots.empty());
  // Both robots leave the line (as a merge or a close-up would take them).
  spot(0).DisableObject(spot(0), 0, false, -1);
  spot(1).DisableObject(spot(1), 0, false, -1);
  StepFrames(1);
  EXPECT_TRUE(refs.targetRobots.empty()) << "inactive robots drop out";
  EXPECT_TRUE(refs.checkingEnd);
  // 2.9 s and then 0.2 s more close in on the 3 s wait from both sides.
  RunSeconds(2.9);
  EXPECT_EQ(refs.itemState, ItemState::demaged);
  RunSeconds(0.2);
  EXPECT_EQ(refs.itemState, ItemState::deployed) << "sent out 3 s later, parts unplaced or not";
  const MeshRenderer* body = v.transform().Find("Body")->gameObject().GetComponent<MeshRenderer>();
  EXPECT_EQ(body->sharedMaterials()[0]->color, refs.partColor) << "painted on the way out";
  RunSeconds(3);
  EXPECT_EQ(core.coinsManager->coins, core.gameManager->vehicleWeldBonus[0]);
}

TEST_F(VehicleReferencesTest, AVehicleAlreadyOnItsWayOutIsNotSentAgainWhenItsRobotsLeave) {
  BuildFactory();
  GameObject& v = frontVehicle();
  References& refs = *v.GetComponent<References>();
  ASSERT_TRUE(RunUntil([&] { return refs.itemState == ItemState::deployed; }, 90));
  spot(0).DisableObject(spot(0), 0, false, -1);
  spot(1).DisableObject(spot(1), 0, false, -1);
  // Longer than the 3 s wait, so that a second send-out has time to show.
  RunSeconds(5);
  EXPECT_FALSE(refs.checkingEnd);
  EXPECT_EQ(core.coinsManager->coins, core.gameManager->vehicleWeldBonus[0]) << "paid once";
}

TEST_F(VehicleReferencesTest, PaintSkipsSlotsARendererDoesNotHave) {
  BuildFactory();
  GameObject& v = frontVehicle();
  References& refs = *v.GetComponent<References>();
  MeshRenderer& body = *v.transform().Find("Body")->gameObject().GetComponent<MeshRenderer>();
  ASSERT_EQ(body.materialCount(), 2);
  const Color trim = body.sharedMaterials()[1]->color;
  // The body has slots 0 and 1. Slot 0 is painted, slot 2 lies past the end and is skipped, and
  // slot 1 is not listed, so it keeps its trim colour.
  refs.vehiclePaintInfo = {{&body.gameObject(), {0, 2}, true, Color{0, 1, 0, 1}}};
  refs.PaintVehicle();
  EXPECT_EQ(body.sharedMaterials()[0]->color, (Color{0, 1, 0, 1}));
  EXPECT_EQ(body.sharedMaterials()[1]->color, trim);
  // The body of another waiting vehicle would turn green too if painting changed the material they
  // share.
  const MeshRenderer& other = *line().vehicles[1]->Find("Body")->gameObject().GetComponent<MeshRenderer>();
  EXPECT_NE(other.sharedMaterials()[0]->color, (Color{0, 1, 0, 1})) << "the shared material is left alone";
}

TEST_F(VehicleReferencesTest, CopiesOfOneTemplatePickTheirColoursIndependently) {
  FactoryBalance b;
  b.forceIndexToUnlock = 1;
  BuildFactory(b);
  std::set<std::tuple<float, float, float>> colours;
  for (int k = 0; k < 12; ++k) line().SpawnNew();
  StepFrames(1);
  // The new vehicles begin at index 3, behind those already queued before the spawning.
  for (size_t k = 3; k < line().vehicles.size(); ++k) {
    GameObject& v = line().vehicles[k]->gameObject();
    EXPECT_EQ(v.name, "PickupTemplate") << "every new vehicle from the forced template";
    const References& r = *v.GetComponent<References>();
    colours.insert({r.partColor.r, r.partColor.g, r.partColor.b});
    const ParticleEffect& fx = *v.GetComponentInChildren<ParticleEffect>();
    // The effect takes the part's red, green and blue but a fixed alpha of 100.
    EXPECT_EQ(fx.startColor, (Color{r.partColor.r, r.partColor.g, r.partColor.b, 100}));
    EXPECT_TRUE(v.activeSelf());
    EXPECT_LT(glm::distance(v.transform().position(), line().lastVehiclePosRef), 1e-4f);
  }
  // Picks may repeat, so twelve colours are not required; one pick shared by all copies would
  // leave a single entry.
  EXPECT_GT(colours.size(), 1u);
}

}  // namespace
}  // namespace fy
