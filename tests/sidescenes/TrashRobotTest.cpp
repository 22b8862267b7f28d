/*
 * Checks three things from a trash robot scene: a magnet that picks pieces up and drops them, grid
 * blocks that hide unless the right model hangs over them, and a constant spin. Each is tried in a
 * small hand-built world, and the magnet and the blocks are followed in the loaded scene as well.
 * The magnet pairs its pieces with its hang points by index, so both lists have to be filled in
 * the same order. The blocks are judged by whether they stay active and by what they write to the
 * log, one test per frame while they are visible.
 */
#include <string>
#include <vector>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "sidescenes/RaycastShapeBuilder.h"
#include "sidescenes/RoboticTrashScene.h"
#include "sidescenes/RotateSample.h"
#include "sidescenes/SideSceneTest.h"

namespace fy {
namespace {

using testing::Near;

class TrashRobotTest : public testing::SideSceneTest {};

// The magnet ---------------------------------------------------------------------------------

class MagnetTest : public TrashRobotTest {
 protected:
  void SetUp() override {
    TrashRobotTest::SetUp();
    Build([&](World& w) {
      GameObject& ground = w.CreateGameObject("Ground");
      // Half a unit down with a height of 1, so the surface lies at y 0 and the fallen pieces can
      // be measured from there.
      ground.transform().SetPosition(Vec3(0, -0.5f, 0));
      ground.transform().SetLocalScale(Vec3(20, 1, 20));
      ground.AddComponent<BoxCollider>();
      magnet = &w.CreateGameObject("Magnet");
      magnet->transform().SetPosition(Vec3(0, 3, 0));
      GameObject& robot = w.CreateGameObject("Robot");
      picker = &robot.AddComponent<RoboticTrashScene>();
      picker->magnet = magnet;
      for (int k = 0; k < 3; ++k) {
        GameObject& hang = w.CreateGameObject("Hang" + std::to_string(k), &magnet->transform());
        // Hang points at x -0.5, 0 and 0.5, turned by 0, 30 and 60 degrees, so a piece on the
        // wrong point or without its rotation is noticed.
        hang.transform().SetLocalPosition(Vec3(0.5f * (k - 1), -0.3f, 0));
        hang.transform().SetLocalEulerAngles(Vec3(0, 30.0f * k, 0));
        picker->initialTransforms.emplace_back(hang.transform());
        GameObject& piece = w.CreateGameObject("Trash" + std::to_string(k));
        piece.transform().SetPosition(Vec3(3.0f + k, 0.1f, 0));
        piece.transform().SetLocalScale(Vec3(0.2f));
        piece.AddComponent<BoxCollider>();
        piece.AddComponent<Rigidbody>();
        picker->trashObjects.emplace_back(piece);
      }
    });
  }

  // Compares each piece with its hang point as it is now, in world space. The same check therefore
  // also holds after the magnet has moved.
  void ExpectOnTheMagnet() {
    for (size_t k = 0; k < picker->trashObjects.size(); ++k) {
      GameObject& piece = *picker->trashObjects[k];
      const Transform& hang = *picker->initialTransforms[k];
      EXPECT_TRUE(piece.activeSelf()) << piece.name;
      EXPECT_TRUE(piece.GetComponent<Rigidbody>()->isKinematic) << piece.name;
      EXPECT_EQ(piece.transform().parent(), &magnet->transform()) << piece.name;
      EXPECT_TRUE(Near(piece.transform().position(), hang.position(), 1e-4f)) << piece.name;
      EXPECT_LT(math::Angle(piece.transform().rotation(), hang.rotation()), 0.05f) << piece.name;
    }
  }

  GameObject* magnet = nullptr;
  RoboticTrashScene* picker = nullptr;
};

TEST_F(MagnetTest, PickupAfterDropPutsEveryPieceBackOnTheMagnetWhateverHappenedInBetween) {
  picker->PickupItems();
  ExpectOnTheMagnet();
  RunSeconds(1);
  ExpectOnTheMagnet();  // kinematic: they hang, they do not fall

  picker->DropItems();
  for (auto& piece : picker->trashObjects) {
    EXPECT_EQ(piece->transform().parent(), nullptr);
    EXPECT_FALSE(piece->GetComponent<Rigidbody>()->isKinematic);
  }
  // From y 2.7 the fall takes about 0.7 s, which leaves time to settle. A piece 0.2 high rests
  // with its centre near 0.1, under the limit of 0.3.
  RunSeconds(1.5);
  for (auto& piece : picker->trashObjects) EXPECT_LT(piece->transform().position().y, 0.3f) << "fell to the ground";

  // In between: one piece is hidden, one is thrown far away and one is parented elsewhere.
  picker->trashObjects[0]->SetActive(false);
  // Still in motion when it is picked up again, so the pickup must also take hold of a body that
  // physics is moving.
  picker->trashObjects[1]->GetComponent<Rigidbody>()->SetVelocity(Vec3(5, 8, 0));
  GameObject& shelf = Make("Shelf");
  picker->trashObjects[2]->transform().SetParent(&shelf.transform(), true);
  RunSeconds(0.5);

  picker->PickupItems();
  ExpectOnTheMagnet();
  RunSeconds(0.5);
  ExpectOnTheMagnet();
  // The magnet carries what hangs from it.
  magnet->transform().SetPosition(Vec3(-2, 4, 1));
  RunSeconds(0.2);
  ExpectOnTheMagnet();
}

TEST_F(MagnetTest, ADestroyedPieceIsSkippedAndAMissingHangPointIsReported) {
  // Takes away piece 0 and the last hang point, which leaves piece 1 as the only complete pair.
  // The two gaps must not shift the pairing or stop the loop.
  world().Destroy(*picker->trashObjects[0]);
  picker->initialTransforms.pop_back();
  StepFrames(1);
  picker->PickupItems();
  EXPECT_EQ(log.CountContaining("has no hang point for trash piece 2"), 1);
  EXPECT_EQ(picker->trashObjects[1]->transform().parent(), &magnet->transform());
  // Without a hang point the piece is left where it is, at the root, instead of being attached to
  // some other point.
  EXPECT_EQ(picker->trashObjects[2]->transform().parent(), nullptr);
  picker->DropItems();
  EXPECT_EQ(picker->trashObjects[1]->transform().parent(), nullptr);
}

TEST_F(TrashRobotTest, InTheSceneTheMagnetPicksTheTrashUpOverThePileAndDropsItIntoTheBin) {
  Load(kTrashSceneIndex);
  auto* picker = world().FindObjectOfType<RoboticTrashScene>();
  ASSERT_NE(picker, nullptr);
  ASSERT_EQ(picker->trashObjects.size(), 5u);
  for (int cycle = 0; cycle < 7; ++cycle) {
    const double base = 8.0 * cycle;
    // A little after the pickup of this cycle; with a period of 8 s the stops are at 1.1, 9.1,
    // 17.1 and so on.
    RunUntil(base + 1.1);
    for (size_t k = 0; k < 5; ++k) {
      GameObject& piece = *picker->trashObjects[k];
      EXPECT_TRUE(piece.GetComponent<Rigidbody>()->isKinematic);
      EXPECT_EQ(piece.transform().parent(), &picker->magnet->transform());
      EXPECT_TRUE(Near(piece.transform().position(), picker->initialTransforms[k]->position(), 1e-3f));
    }
    RunUntil(base + 7.0);  // two seconds after the drop over the bin
    for (size_t k = 0; k < 5; ++k) {
      GameObject& piece = *picker->trashObjects[k];
      EXPECT_FALSE(piece.GetComponent<Rigidbody>()->isKinematic);
      const Vec3 p = piece.transform().position();
      EXPECT_NEAR(p.x, -3, 0.75f) << piece.name << " lies in the bin, cycle " << cycle;
      EXPECT_NEAR(p.z, 0, 0.75f) << piece.name << " lies in the bin, cycle " << cycle;
      EXPECT_LT(p.y, 0.8f) << piece.name << " lies in the bin, cycle " << cycle;
    }
  }
}

// The shape builder --------------------------------------------------------------------------

struct TraceCase {
  const char* name;
  const char* rootName;  // of what hangs overhead; "" for nothing
  Vec3 blockAngles;
  Vec3 modelAt;  // where the overhead thing's collider is
  bool hits;     // the ray meets it
  // Whether the block should still be active after its first test.
  bool stays;
};

class ShapeBuilderTest : public TrashRobotTest, public ::testing::WithParamInterface<TraceCase> {};

// The decision follows the name of the topmost object, while the log names the object that carries
// the collider. The model is built three levels deep to keep the two apart.
TEST_P(ShapeBuilderTest, ABlockStaysOnlyUnderAModelNamedDefault) {
  const TraceCase& c = GetParam();
  GameObject* block = nullptr;
  Build([&](World& w) {
    if (*c.rootName) {
      GameObject& root = w.CreateGameObject(c.rootName);
      GameObject& part = w.CreateGameObject("Part", &root.transform());
      GameObject& mesh = w.CreateGameObject("Mesh", &part.transform());
      mesh.transform().SetPosition(c.modelAt);
      mesh.AddComponent<BoxCollider>();
    }
    block = &w.CreateGameObject("Block");
    block->transform().SetEulerAngles(c.blockAngles);
    block->AddComponent<RaycastShapeBuilder>();
  });
  StepFrames(1);
  EXPECT_EQ(block->activeSelf(), c.stays);
  StepFrames(9);
  EXPECT_EQ(block->activeSelf(), c.stays);
  // Every frame it is tested it reports what it sees; a hidden block is not tested again.
  const int tested = c.stays ? 10 : 1;
  EXPECT_EQ(log.Count("Did Hit"), c.hits ? tested : 0);
  EXPECT_EQ(log.Count("Mesh"), c.hits ? tested : 0);
  EXPECT_EQ(log.errorCount(), 0);
}

// The start stays 5 units above the block in world space, while the direction turns with it. A
// unit cube at y 8 spans 7.5 to 8.5 and is met from below; at 5.2 it spans 4.7 to 5.7 and holds
// the start. Tipped by 90 degrees the ray runs from (0, 5, 0) towards -x and meets the cube at
// (-3, 5, 0).
INSTANTIATE_TEST_SUITE_P(
    Blocks, ShapeBuilderTest,
    ::testing::Values(TraceCase{"NothingAbove", "", Vec3(0), Vec3(0), false, false},
                      TraceCase{"UnderDefault", "default", Vec3(0), Vec3(0, 8, 0), true, true},
                      TraceCase{"UnderAnotherModel", "Crate", Vec3(0), Vec3(0, 8, 0), true, false},
                      // The ray starts 5 units up, inside this collider, which it then cannot hit.
                      TraceCase{"DefaultAroundTheRayStart", "default", Vec3(0), Vec3(0, 5.2f, 0), false, false},
                      // The ray follows the block's own up: tipped over, it looks sideways.
                      TraceCase{"TippedUnderDefault", "default", Vec3(0, 0, 90), Vec3(0, 8, 0), false, false},
                      TraceCase{"TippedBesideDefault", "default", Vec3(0, 0, 90), Vec3(-3, 5, 0), true, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TrashRobotTest, InTheSceneTheGridTakesTheShapeOfTheModelInItsFirstFrame) {
  Load(kTrashSceneIndex);
  StepFrames(1);
  std::vector<std::string> kept;
  for (Transform* block : Obj("ShapeGrid").transform().children())
    if (block->gameObject().activeSelf()) kept.push_back(block->gameObject().name);
  // The names come in the order of the grid's children, so this also depends on the order in which
  // the grid is built.
  EXPECT_EQ(kept, (std::vector<std::string>{"Block_-1_0", "Block_0_0", "Block_0_1", "Block_1_0"}));
  EXPECT_EQ(log.Count("Did Hit"), 5);  // the four kept ones and the one under the crate
  EXPECT_EQ(log.Count("Crate"), 1);
  StepFrames(59);
  // After the first frame only the four kept blocks go on testing: 5 + 59 * 4 = 241 lines.
  EXPECT_EQ(log.Count("Did Hit"), 5 + 59 * 4);
}

// The spinner --------------------------------------------------------------------------------

struct SpinCase {
  const char* name;
  Vec3 startAngles;
  // Turn rate in degrees per second about each own axis; a negative value turns backwards.
  Vec3 dir;
  double seconds;
  Vec3 axis;  // own axis it turns about
  // Whole turn after the given time, with its sign: -30 per second for 2 s gives -60.
  float degrees;
};

class RotateSampleTest : public TrashRobotTest, public ::testing::WithParamInterface<SpinCase> {};

TEST_P(RotateSampleTest, SpinsAboutItsOwnAxisAtItsRate) {
  const SpinCase& c = GetParam();
  GameObject& g = Make("Spinner");
  g.transform().SetEulerAngles(c.startAngles);
  const Quat start = g.transform().rotation();
  g.AddComponent<RotateSample>().dir = c.dir;
  RunSeconds(c.seconds);
  // Multiplying on the right applies the turn in the object's own frame. On the left it would turn
  // about the world's axis, which differs as soon as the start is rotated, as in the
  // OwnXWhenTurned case.
  const Quat expected = start * glm::angleAxis(glm::radians(c.degrees), c.axis);
  EXPECT_LT(math::Angle(g.transform().rotation(), expected), 0.05f);
}

INSTANTIATE_TEST_SUITE_P(
    Spins, RotateSampleTest,
    ::testing::Values(SpinCase{"Yaw", Vec3(0), Vec3(0, 90, 0), 1, Vec3(0, 1, 0), 90},
                      SpinCase{"OwnXWhenTurned", Vec3(0, 90, 0), Vec3(45, 0, 0), 1, Vec3(1, 0, 0), 45},
                      SpinCase{"BackwardsAboutZ", Vec3(30, 0, 0), Vec3(0, 0, -30), 2, Vec3(0, 0, 1), -60},
                      SpinCase{"Still", Vec3(10, 20, 30), Vec3(0), 1, Vec3(0, 1, 0), 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace fy
