#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "content/AreaWiring.h"
#include "content/CoreFixture.h"
#include "content/CrusherYard.h"
#include "content/FactoryArea.h"
#include "content/InteractionContent.h"
#include "core/GameManager.h"
#include "feedback/FXManager.h"
#include "interaction/ClickDetection.h"
#include "interaction/ObjectFollower.h"
#include "interaction/PinchZoom.h"
#include "interaction/SwipeMovement.h"
#include "interaction/TutorialManager.h"
#include "logistics/CrusherSceneManager.h"
#include "logistics/PyramidStack.h"
#include "platform/camera/Camera.h"
#include "platform/motion/PathFollower.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/store/KeyValueStore.h"
#include "support/Shown.h"
#include "support/TempDir.h"
#include "support/WorldTest.h"

namespace fy {
namespace {

using State = TutorialManager::TutorialState;

/// The main scene's first loop: the core managers, the crusher yard with its trucks, the
/// car factory on the vehicle truck's route, and the interaction content over them, on a
/// save file that survives a restart.
class WholeTutorialTest : public testing::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    path_ = dir_.File("save.db");
  }

  /// Starts the game (a new world on the same save) and builds the scene.
  void StartGame() {
    WorldOptions options;
    options.savePath = path_;
    MakeWorld(std::move(options));
    Build([&](World& w) {
      core = BuildCoreFixture(w);
      yard = BuildCrusherYard(w, CrusherYardBalance{}, YardLinksFrom(core));

      // The factory's intake stands on the left edge of the vehicle truck's route, which
      // every truck drives up from the far side to the yard road.
      factory = BuildFactoryArea(w, FactoryBalance{}, FactoryWiringFrom(core, Vec3(-22, 0, -12)));

      InteractionLinks links = InteractionLinksFrom(core);
      links.yard = &yard;
      links.factory = TapArea{factory.root.get(), Vec3(0, 0, 10)};
      interaction = BuildInteraction(w, links);
    });
  }

  TutorialManager& tutorial() { return *interaction.tutorial.manager; }
  State state() { return tutorial().tutorialState; }
  std::string HintsShown() { return testing::HintsShown(interaction.tutorial.hints); }
  ClickDetection& TapOf(ClickDetection::ObjectType type, int id = 0) {
    for (auto& t : interaction.taps)
      if (t->type == type && t->id == id) return *t;
    ADD_FAILURE() << "no tap target of kind " << static_cast<int>(type);
    return *interaction.taps.front();
  }
  /// A screen press on a building, where the camera shows it now; fails when something else
  /// would take the press.
  void PressOn(const ClickDetection& tap) {
    const Camera* cam = Camera::main();
    const Vec3 s = cam->WorldToScreenPoint(tap.gameObject().GetComponent<BoxCollider>()->worldCenter());
    const Vec2 screen(s.x, s.y);
    ASSERT_TRUE(s.z > 0 && screen.x >= 0 && screen.x <= 1080 && screen.y >= 0 && screen.y <= 1920)
        << "off screen at " << screen.x << ", " << screen.y;
    auto hit = world().module<PhysicsWorld>().Raycast(cam->ScreenPointToRay(screen), cam->farClipPlane);
    ASSERT_TRUE(hit && hit->gameObject.get() == &tap.gameObject())
        << "the press would hit " << (hit && hit->gameObject ? hit->gameObject->name : std::string("nothing"));
    Tap(screen);
  }
  bool PanelShown(int index) { return testing::PanelShown(core, index); }
  bool AllTrucksDriving() {
    for (auto& t : yard.trucks)
      if (!t.follower->enabled()) return false;
    return true;
  }

  testing::TempDir dir_;
  std::string path_;
  CoreFixture core;
  CrusherYard yard;
  FactoryArea factory;
  InteractionContent interaction;
};

TEST_F(WholeTutorialTest, FirstRunPlaysTheLoopThroughInputAloneAndTheNextRunIsFree) {
  using Type = ClickDetection::ObjectType;
  StartGame();
  ASSERT_EQ(log.errorCount(), 0) << log.lines().front().text;

  // Six blocks at once, hint 0 two seconds later; the camera belongs to the tutorial.
  RunSeconds(0.4);
  EXPECT_EQ(yard.slots[0].pyramid->currentStackVal, 6);
  EXPECT_FALSE(interaction.rig.swipe->enabled());
  EXPECT_EQ(HintsShown(), "");
  RunSeconds(1.7);
  EXPECT_EQ(HintsShown(), "0");
  EXPECT_FALSE(AllTrucksDriving());

  // Tap the crusher: its panel, the camera flies there, hint 1.
  PressOn(TapOf(Type::Crusher, 0));
  EXPECT_TRUE(PanelShown(0));
  EXPECT_EQ(state(), State::crusherClicked);
  EXPECT_EQ(HintsShown(), "1");
  RunSeconds(1.1);

  // Upgrade it: hints 2 and 3.
  ASSERT_TRUE(PressButton("Canvas/CrusherPanel/LevelButton"));
  EXPECT_EQ(state(), State::crusherUpdated);
  EXPECT_EQ(yard.manager->allCrushers[0].crusherLevel, 1);
  EXPECT_EQ(HintsShown(), "2 3");

  // Close: the trucks start and the camera follows the first one.
  ASSERT_TRUE(PressButton("Canvas/CrusherPanel/CloseButton"));
  EXPECT_FALSE(PanelShown(0));
  EXPECT_EQ(state(), State::truckFollow);
  EXPECT_EQ(HintsShown(), "3");
  EXPECT_TRUE(AllTrucksDriving());
  EXPECT_EQ(interaction.rig.follower->target.get(), &yard.trucks[0].root->transform());

  // The first delivery to the factory.
  ASSERT_TRUE(RunUntil([&] { return state() == State::truckReached; }, 240)) << "no delivery to the factory";
  RunSeconds(2.6);
  EXPECT_EQ(HintsShown(), "3 4");
  EXPECT_EQ(interaction.rig.follower->target.get(), &interaction.tutorial.targets[2]->transform());
  RunSeconds(2);

  // Tap the factory: its panel; the camera goes exactly onto the factory marker.
  PressOn(TapOf(Type::Factory));
  EXPECT_TRUE(PanelShown(1));
  EXPECT_EQ(state(), State::clickFactory);
  EXPECT_EQ(HintsShown(), "3");
  RunSeconds(3);
  EXPECT_EQ(interaction.rig.rig->transform().position(), interaction.tutorial.targets[1]->transform().position());

  // Close: the tutorial ends and is recorded.
  ASSERT_TRUE(PressButton("Canvas/FactoryPanel/CloseButton"));
  EXPECT_EQ(state(), State::factoryUpdated);
  RunSeconds(0.2);
  EXPECT_EQ(state(), State::tutorialEnd);
  EXPECT_EQ(HintsShown(), "3 5");
  EXPECT_EQ(world().store().GetInt("TutorialShown"), 1);
  EXPECT_TRUE(interaction.rig.swipe->enabled());
  EXPECT_FALSE(interaction.rig.follower->enabled());
  EXPECT_TRUE(interaction.rig.swipe->canMove);
  EXPECT_EQ(log.errorCount(), 0);

  // The next run of the game starts at the end, with the camera free.
  StartGame();
  StepFrames(1);
  EXPECT_EQ(state(), State::tutorialEnd);
  EXPECT_TRUE(interaction.rig.swipe->enabled());
  EXPECT_FALSE(interaction.rig.follower->enabled());
  EXPECT_EQ(HintsShown(), "");
  RunSeconds(0.5);
  EXPECT_EQ(yard.slots[0].pyramid->currentStackVal, 0) << "no free blocks after the tutorial";
  const Vec3 before = interaction.rig.rig->transform().position();
  world().input().ScheduleSwipe(world().time().realTime + 1e-6, Vec2(540, 1500), Vec2(240, 1500), 20);
  RunSeconds(2);
  EXPECT_GT(interaction.rig.rig->transform().position().x, before.x + 10) << "free camera movement";
  EXPECT_FALSE(PanelShown(0) || PanelShown(1)) << "a swipe is no tap";
}

}  // namespace
}  // namespace fy
