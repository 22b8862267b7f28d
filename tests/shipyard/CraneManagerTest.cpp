#include <string>

#include "content/ProductionKit.h"
#include "platform/core/GameObject.h"
#include "platform/core/RecordSink.h"
#include "platform/core/World.h"
#include "platform/fx/ParticleEffect.h"
#include "shipyard/CraneManager.h"
#include "shipyard/PDGamePlay.h"
#include "shipyard/References.h"
#include "shipyard/SDGamePlay.h"
#include "support/WorldTest.h"

namespace fy {
namespace {

using ShipDevelopment::CraneManager;
using ShipDevelopment::References;
using ItemType = References::ItemType;

constexpr double kFrame = World::kHeadlessFrame;

/// A crane beside an item whose parts lie along z (x = 0, z = -5 .. 5), and the two lines'
/// spark objects (the lines themselves stay parked: only their registries are used).
class CraneManagerTest : public testing::WorldTest {
 protected:
  void BuildCrane(ItemType type, int parts, bool front = true) {
    Build([&](World& w) {
      GameObject& lines = w.CreateGameObject("Lines");
      shipSparks = &productionkit::Effect(w, "ShipSparks", nullptr, Vec3(0), false, 0.5f, Color::White());
      planeSparks = &productionkit::Effect(w, "PlaneSparks", nullptr, Vec3(0), false, 0.5f, Color::White());
      auto& sd = lines.AddComponent<ShipDevelopment::SDGamePlay>();
      sd.attachmentParticles = &shipSparks->gameObject();
      auto& pd = lines.AddComponent<PlaneDevelopment::PDGamePlay>();
      pd.attachmentParticles = &planeSparks->gameObject();
      lines.SetActive(false);
      ShipDevelopment::SDGamePlay::instance = &sd;
      PlaneDevelopment::PDGamePlay::instance = &pd;

      crane = &productionkit::Crane(w, "Crane", nullptr, Vec3(6, 0, -8), front, 3);
      GameObject& item = w.CreateGameObject("Item");
      refs = &item.AddComponent<References>();
      refs->itemType = type;
      for (int k = 0; k < parts; ++k) {
        GameObject& part = w.CreateGameObject("Part" + std::to_string(k), &item.transform());
        part.transform().SetLocalPosition(Vec3(0, 2, -5 + 2 * k));
        part.SetActive(false);
        refs->parts.emplace_back(&part);
      }
    });
    crane->speedFactor = 0.5f;  // what the speed upgrade gives at level 1: 2.5 s steps
    StepFrames(1);
    crane->StartDeveloping(refs->transform());
    started = world().time().gameTime;
  }
  /// Runs up to `seconds` after the start of the crane's loop.
  void RunTo(double seconds) {
    while (world().time().gameTime - started < seconds - 1e-9) StepFrames(1);
  }
  bool PartShown(int k) { return refs->parts[static_cast<size_t>(k)]->activeSelf(); }
  Vec3 PartAt(int k) { return refs->parts[static_cast<size_t>(k)]->transform().position(); }

  CraneManager* crane = nullptr;
  References* refs = nullptr;
  ParticleEffect* shipSparks = nullptr;
  ParticleEffect* planeSparks = nullptr;
  double started = 0;
};

class CraneTravelTest : public CraneManagerTest, public ::testing::WithParamInterface<ItemType> {};

TEST_P(CraneTravelTest, ShipsAreReachedAlongZAndPlanesAlongX) {
  BuildCrane(GetParam(), 6);
  const Vec3 from = crane->transform().position();
  RunTo(5.0 + kFrame);  // rest pose (2.5 s), then travel (2.5 s)
  const Vec3 at = crane->transform().position();
  const Vec3 part = PartAt(0);
  if (GetParam() == ItemType::plane) {
    EXPECT_NEAR(at.x, part.x, 1e-3f);
    EXPECT_NEAR(at.z, from.z, 1e-3f);
  } else {
    EXPECT_NEAR(at.z, part.z, 1e-3f);
    EXPECT_NEAR(at.x, from.x, 1e-3f);
  }
  // The carried copy hangs at the hook, shrunk, while the real part waits hidden.
  const Transform& hook = *crane->hook;
  const Transform* copy = hook.Find("Part0");
  ASSERT_NE(copy, nullptr) << "the copy hangs from the hook";
  EXPECT_TRUE(copy->gameObject().activeSelf());
  EXPECT_EQ(copy->localScale(), crane->partSize);
  EXPECT_EQ(copy->localPosition(), Vec3(0));
  EXPECT_FALSE(PartShown(0));
  RunTo(7.6 + kFrame);
  EXPECT_TRUE(PartShown(0));
  EXPECT_EQ(hook.Find("Part0"), nullptr);
  EXPECT_EQ(world().Find("Part0"), &*refs->parts[0]) << "the copy is gone once the part is fixed";
}

INSTANTIATE_TEST_SUITE_P(Items, CraneTravelTest, ::testing::Values(ItemType::ship, ItemType::plane),
                         [](const ::testing::TestParamInfo<ItemType>& info) {
                           return info.param == ItemType::plane ? std::string("Plane") : std::string("Ship");
                         });

TEST_F(CraneManagerTest, TheArmAimsFiveDegreesShortAtTheRightTurnParts) {
  BuildCrane(ItemType::ship, 6);
  EXPECT_EQ(crane->rightRotationIndexs, (std::vector<int>{2, 3}));
  for (int k = 0; k < 4; ++k) {
    RunTo(8.6 * k + 7.5 + kFrame);  // the aim step of part k has just ended
    const Vec3 dir = PartAt(k) - crane->partToRotate->position();
    const float toPart = math::ToEuler(math::LookRotation(dir)).y;
    const float expected = math::WrapDegrees(k == 2 || k == 3 ? toPart - 5 : toPart);
    const float heading = crane->partToRotate->eulerAngles().y;
    EXPECT_NEAR(math::WrapDegrees(heading - expected + 180) - 180, 0, 0.05f) << "part " << k;
  }
}

TEST_F(CraneManagerTest, SparksComeAtTheFirstFourPartsOnly) {
  BuildCrane(ItemType::ship, 6);
  int bursts = 0;
  bool was = false;
  while (!crane->shipShifted) {
    StepFrames(1);
    const bool now = shipSparks->gameObject().activeSelf();
    if (now && !was) ++bursts;
    was = now;
  }
  EXPECT_EQ(bursts, 4);
  EXPECT_NEAR(world().time().gameTime - started, 52.1, kFrame / 2);
  EXPECT_EQ(refs->itemState, References::ItemState::fix);
}

// With 2.5 s steps each part takes rest, travel and aim (3 x 2.5 s) and the 0.1 s drop to
// its fix, then 1 s before the next: part k is fixed at 7.6 + 8.6 k, and the crane reports
// the item 0.5 s after the last part's second.
TEST_F(CraneManagerTest, FixRecordsComeAtTheCranesTimings) {
  RecordSink sink(world().time());
  world().SetRecordSink(&sink);
  BuildCrane(ItemType::ship, 6);
  RunTo(53);
  world().SetRecordSink(nullptr);
  std::vector<const Record*> fixes;
  const Record* done = nullptr;
  for (const Record& r : sink.records) {
    if (r.kind == "fix") fixes.push_back(&r);
    if (r.kind == "craneDone") done = &r;
  }
  ASSERT_EQ(fixes.size(), 6u);
  for (size_t k = 0; k < fixes.size(); ++k) {
    EXPECT_NEAR(fixes[k]->t - started, 7.6 + 8.6 * static_cast<double>(k), kFrame / 2) << "part " << k;
    EXPECT_EQ(std::get<std::string>(fixes[k]->fields[2].value), "Part" + std::to_string(k));
    EXPECT_EQ(std::get<std::string>(fixes[k]->fields.back().value), crane->name());
  }
  ASSERT_NE(done, nullptr);
  EXPECT_NEAR(done->t - started, 52.1, kFrame / 2);
}

TEST_F(CraneManagerTest, PlanesSparkOnTheHangarsOwnObject) {
  BuildCrane(ItemType::plane, 1);
  RunTo(7.5 + 2 * kFrame);
  EXPECT_TRUE(planeSparks->gameObject().activeSelf());
  EXPECT_FALSE(shipSparks->gameObject().activeSelf());
  EXPECT_LT(glm::distance(planeSparks->transform().position(), PartAt(0)), 1e-4f);
}

TEST_F(CraneManagerTest, ARearCraneStartsHalfWayAndNeverReports) {
  BuildCrane(ItemType::ship, 7, false);
  EXPECT_EQ(crane->startIndex, 3);
  RunTo(4 * 8.6 + 10);
  for (int k = 3; k < 7; ++k) EXPECT_TRUE(PartShown(k)) << k;
  for (int k = 0; k < 3; ++k) EXPECT_FALSE(PartShown(k)) << k;
  EXPECT_FALSE(crane->shipShifted);
  EXPECT_EQ(refs->itemState, References::ItemState::demaged);
  EXPECT_EQ(crane->sequenceCount(), 0u) << "its loop has ended";
}

TEST_F(CraneManagerTest, AnItemWithoutPartsIsReportedHalfASecondAfterTheStart) {
  BuildCrane(ItemType::ship, 0);
  RunTo(0.5 - kFrame);
  EXPECT_FALSE(crane->shipShifted);
  RunTo(0.5);
  EXPECT_TRUE(crane->shipShifted);
  EXPECT_EQ(refs->itemState, References::ItemState::fix);
}

// With speedFactor at or past developmentGap every step has no length: each rest, travel and
// aim step ends on the next frame, its tween completes at once, and only the drop (0.1 s) and
// the fix (1 s) take time.
TEST_F(CraneManagerTest, StepsOfNoLengthEndOnTheNextFrame) {
  BuildCrane(ItemType::ship, 6);
  crane->StopSequence("DevelopShip");
  crane->speedFactor = 3.5f;
  crane->StartDeveloping(refs->transform());
  started = world().time().gameTime;
  StepFrames(2);
  EXPECT_NEAR(crane->transform().position().z, PartAt(0).z, 1e-4f) << "a zero-length travel lands at once";
  while (!crane->shipShifted) StepFrames(1);
  EXPECT_NEAR(world().time().gameTime - started, 6 * (3 * kFrame + 1.1) + 0.5, kFrame / 2);
  for (int k = 0; k < 6; ++k) EXPECT_TRUE(PartShown(k));
}

TEST_F(CraneManagerTest, ANewItemStopsTheLoopStillRunningAndDropsItsCopy) {
  BuildCrane(ItemType::ship, 6);
  RunTo(4);  // travelling with a copy on the hook
  ASSERT_NE(crane->hook->Find("Part0"), nullptr);
  GameObject& other = Make("Other");
  other.AddComponent<References>();
  crane->StartDeveloping(other.transform());
  StepFrames(1);
  EXPECT_EQ(crane->hook->Find("Part0"), nullptr);
  EXPECT_EQ(crane->sequenceCount(), 1u);
  RunTo(4 + 0.5 + 2 * kFrame);
  EXPECT_TRUE(crane->shipShifted) << "the empty item is done; the old loop did not run on";
  EXPECT_FALSE(PartShown(0));
}

}  // namespace
}  // namespace fy
