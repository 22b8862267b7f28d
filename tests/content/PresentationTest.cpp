#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "content/MainScene.h"
#include "content/SideScenes.h"
#include "core/CoinsManager.h"
#include "core/GameManager.h"
#include "core/UpgradeDescription.h"
#include "factory/CFGamePlay.h"
#include "interaction/ObjectFollower.h"
#include "interaction/TutorialFocus.h"
#include "interaction/TutorialHint.h"
#include "interaction/TutorialManager.h"
#include "logistics/CrusherSceneManager.h"
#include "logistics/LinearConveyor.h"
#include "platform/camera/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/SceneManager.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/OrientationLayout.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "powerhouse/PHManager.h"
#include "shipyard/CraneManager.h"
#include "shipyard/CraneUpgradeManager.h"
#include "sim/SimScript.h"
#include "support/MainSceneLoad.h"
#include "support/WorldTest.h"
#include "upgrades/AddRobotUpgradeManager.h"
#include "view/WidgetPainter.h"

namespace fy {
namespace {

using State = TutorialManager::TutorialState;

/// Pixels between two rects (0 when they touch or overlap).
float Gap(const Rect& a, const Rect& b) {
  const float dx = std::max({0.0f, a.min.x - b.max.x, b.min.x - a.max.x});
  const float dy = std::max({0.0f, a.min.y - b.max.y, b.min.y - a.max.y});
  return std::hypot(dx, dy);
}

/// The main scene as a window shows it (panel titles, descriptions, the tutorial's
/// spotlight), on the shipped balance, with store keys set before it loads.
class PresentationTest : public testing::WorldTest {
 protected:
  void Load(const std::vector<std::pair<std::string, int>>& keys = {}, Vec2 screen = Vec2(1080, 1920)) {
    WorldOptions o;
    o.shownInWindow = true;
    o.screenSize = screen;
    MakeWorld(std::move(o));
    for (const auto& [k, v] : keys) world().store().SetInt(k, v);
    ASSERT_EQ(testing::LoadMainScene(world(), scene), "");
    StepFrames(2);
  }
  void TearDown() override {
    scene.reset();
    WorldTest::TearDown();
  }
  /// Shows panel `k` alone (the crusher panel through its manager, which fills its texts).
  void OpenPanel(size_t k) {
    for (auto& p : scene->core.panels) p.root->SetActive(false);
    if (k == 0)
      scene->yard.manager->OpenCrusherPanel(0);
    else
      scene->core.panels[k].root->SetActive(true);
    StepFrames(2);
  }
  /// Runs frames until the tutorial reaches `state` (false after `seconds`).
  bool RunUntil(State state, double seconds, ScriptPlayer* player = nullptr) {
    const double until = world().time().gameTime + seconds;
    while (world().time().gameTime < until) {
      if (player) player->BeforeFrame(world());
      StepFrames(1);
      if (TutorialManager::CurrentState() == state) return true;
    }
    return false;
  }

  std::optional<MainScene> scene;
};

TEST(UpgradeDescriptionText, ReadsTheLevelTextsOfEveryUpgrade) {
  struct Case {
    const char* level;
    const char* what;
    int offset;
    const char* prefix;
    bool atTop;
    const char* want;
  } cases[] = {
      {"Lvl: 1 / 8", "Robots", 1, "", false, "Robots 2 -> 3"},
      {"Lvl : 4 / 20", "Crusher speed", 0, "", false, "Crusher speed 4 -> 5"},
      {"Lvl: 2 / 3", "Coins", 0, "x", false, "Coins x2 -> x3"},
      {"Lvl: 3 / 3", "Coins", 0, "x", false, "Coins x3 (max)"},
      {"Lvl : 2 / 4", "Chimneys", 0, "", true, "Chimneys 2 (max)"},  // no price left: the top
      {"", "Robots", 1, "", false, ""},
      {"Lvl: 7", "Robots", 1, "", false, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(UpgradeDescription::Describe(c.level, c.what, c.offset, c.prefix, c.atTop), c.want) << c.level;
  EXPECT_EQ(UpgradeDescription::LevelOf("Lvl : 2 / 4"), std::make_pair(2, 4));
  EXPECT_EQ(UpgradeDescription::LevelOf("Lvl: 10 / 10"), std::make_pair(10, 10));
  EXPECT_FALSE(UpgradeDescription::LevelOf("Lvl: 7"));
  EXPECT_FALSE(UpgradeDescription::LevelOf(""));
  EXPECT_EQ(UpgradeDescription::PriceOf("25000$"), 25000);
  EXPECT_EQ(UpgradeDescription::PriceOf("250"), 250);
  EXPECT_FALSE(UpgradeDescription::PriceOf(""));
}

/// The first word after `words` and the first word after " -> " in an effect line ("Fuel
/// burns 6.0 s -> 7.0 s a unit" after "Fuel burns " gives "6.0" and "7.0"); empty when the
/// line does not start with `words` or has no arrow.
std::pair<std::string, std::string> Change(const std::string& line, const std::string& words) {
  const size_t arrow = line.find(" -> ");
  if (line.rfind(words, 0) != 0 || arrow == std::string::npos) return {};
  const auto word = [&](size_t from) { return line.substr(from, line.find_first_of(" ", from) - from); };
  return {word(words.size()), word(arrow + 4)};
}

std::string Decimals(double v, int digits) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.*f", digits, v);
  return buf;
}

// Every panel has its title, and every upgrade's line names what its purchase really
// changes: the value the line shows before the arrow is the game's value now, and after the
// purchase the game's value is the one the line showed after the arrow.
TEST_F(PresentationTest, EveryUpgradeLineNamesTheChangeItsPurchaseMakes) {
  Load({{"TutorialShown", 1}, {"Coin", 50'000'000}, {"ShipArea", 1}, {"PlaneArea", 1}, {"PowerHouseArea", 1}});
  MainScene& m = *scene;
  const GameManager& gm = *m.core.gameManager;
  const auto crusher = [&]() -> const CrusherSceneManager::Crusher& { return m.yard.manager->allCrushers[0]; };
  const float crusherSpeed = m.yard.manager->crusherSpeed;
  const auto multiplier = [&] { return "x" + std::to_string(m.core.coinsManager->coinsLevel); };
  struct Upgrade {
    size_t panel;
    int button;
    const char* startsWith;                  // the line's own words for the change
    std::function<std::string()> realValue;  // the game's value, written as the line writes it
  };
  const std::vector<Upgrade> upgrades = {
      {0, 0, "Model only: look ", [&] { return std::to_string(crusher().crusherLevel + 1); }},
      {0, 1, "Scrap flow ", [&] { return "x" + Decimals(crusher().Conveyors[0]->speed / crusherSpeed, 2); }},
      {0, 2, "All income ", multiplier},  // one multiplier behind every panel's third button
      {1, 0, "+1 robot, a car pays ",
       [&] {
         return std::to_string(gm.vehicleWeldBonus[static_cast<size_t>(m.factory.addRobotUpgrade->addRobotLevel)]);
       }},
      {1, 1, "Line speed ", [&] { return Decimals(m.factory.line->startSpeed, 1); }},
      {2, 0, "Power pays ",
       [&] { return std::to_string(gm.powerGenerationBonus[static_cast<size_t>(m.power.manager->chimneyLevel)]); }},
      {2, 1, "Fuel burns ",
       [&] { return Decimals(m.power.manager->consumptionTime + static_cast<float>(m.power.manager->speedLevel), 1); }},
      {3, 0, "A ship pays ",
       [&] { return std::to_string(gm.shipDevelopmentBonus[static_cast<size_t>(m.ship.craneUpgrade->craneLevel)]); }},
      {3, 1, "Crane step ", [&] { return Decimals(m.ship.cranes[0]->StepTime(), 1); }},
      {4, 0, "A plane pays ",
       [&] { return std::to_string(gm.planeDevelopmentBonus[static_cast<size_t>(m.plane.craneUpgrade->craneLevel)]); }},
      {4, 1, "Crane step ", [&] { return Decimals(m.plane.cranes[0]->StepTime(), 1); }},
  };
  const char* titles[] = {"Crusher", "Car Factory", "Power House", "Ship Dock", "Plane Hangar"};
  for (size_t k = 0; k < 5; ++k) {
    ASSERT_TRUE(m.core.panels[k].title);
    EXPECT_EQ(m.core.panels[k].title->text, titles[k]);
    ASSERT_EQ(m.core.panels[k].descriptions.size(), 3u);
  }
  for (const Upgrade& u : upgrades) {
    OpenPanel(u.panel);
    const CoreFixturePanel& panel = m.core.panels[u.panel];
    const UpgradeDescription& d = *panel.descriptions[static_cast<size_t>(u.button)];
    // Two purchases each: the second line follows the first purchase.
    for (int round = 0; round < 2; ++round) {
      const std::string before = d.description->text;
      SCOPED_TRACE(std::string(titles[u.panel]) + " button " + std::to_string(u.button) + ": " + before);
      EXPECT_EQ(before.rfind(u.startsWith, 0), 0u);
      const auto [was, next] = Change(before, u.startsWith);
      ASSERT_FALSE(next.empty()) << "a line with a change to buy";
      EXPECT_EQ(was, u.realValue()) << "the line's value now";
      ASSERT_TRUE(panel.ui.ButtonAt(u.button)->Press()) << "affordable with 50M coins";
      StepFrames(2);
      EXPECT_EQ(u.realValue(), next) << "the value the line promised";
    }
  }
}

// The line of the last level says so, and one past the last never shows.
TEST_F(PresentationTest, TheTopLevelsLineSaysMax) {
  Load({{"TutorialShown", 1}, {"PowerHouseArea", 1}, {"PHSpeedUpgrade", 10}, {"ChimneyUpgrade", 3}, {"CoinLevel", 3}});
  OpenPanel(2);
  const CoreFixturePanel& panel = scene->core.panels[2];
  EXPECT_EQ(panel.descriptions[0]->description->text, "Power pays 1200 a unit (max)");
  EXPECT_EQ(panel.descriptions[1]->description->text, "Fuel burns 15.0 s a unit (max)");
  EXPECT_EQ(panel.descriptions[2]->description->text, "All income x3 (max)");
}

// A press on an upgrade the balance cannot pay: the button says what is missing, the press
// is refused, the button shakes and comes back, and the message shows right beside it.
TEST_F(PresentationTest, AnUnaffordablePressShakesTheButtonAndShowsTheMessageBesideIt) {
  Load({{"TutorialShown", 1}, {"Coin", 0}});
  OpenPanel(0);
  const CoreFixturePanel& panel = scene->core.panels[0];
  Button& button = *panel.ui.ButtonAt(UIRefs::TaskSpecificUI::kLevelButton);
  ASSERT_FALSE(button.interactable);
  const long long price = *UpgradeDescription::PriceOf(panel.ui.TextAt(3)->text);
  EXPECT_EQ(panel.descriptions[0]->shortfall->text, "need " + std::to_string(price) + " more");
  EXPECT_EQ(panel.descriptions[0]->description->text, "Model only: look 1 -> 2");

  RectTransform& rect = RectTransform::Of(button.gameObject());
  const Vec2 home = rect.anchoredPosition();
  const Rect buttonRect = rect.screenRect();
  EXPECT_FALSE(button.Press());
  GameObject& message = scene->core.notEnoughCashTxt->gameObject();
  EXPECT_EQ(scene->core.notEnoughCashTxt->text, "Not enough coins!");
  float swing = 0;
  for (int f = 0; f < 12; ++f) {
    StepFrames(1);
    ASSERT_TRUE(message.activeSelf());
    EXPECT_LE(Gap(RectTransform::ScreenRectOf(message), buttonRect), 100.0f) << "frame " << f;
    swing = std::max(swing, std::abs(rect.anchoredPosition().x - home.x));
  }
  EXPECT_GT(swing, 4.0f) << "the button did not shake";
  RunSeconds(1.5);
  EXPECT_EQ(rect.anchoredPosition(), home);
  EXPECT_FALSE(message.activeSelf());
  // Back at its usual place for the messages of the area purchases.
  EXPECT_EQ(RectTransform::Of(message).anchor(), Vec2(0.5f, 0.5f));
  EXPECT_EQ(RectTransform::Of(message).anchoredPosition(), Vec2(0, 0));
}

// The pointer rests on each step's target while its hint is up: inside a widget's rect (and
// a press there reaches the widget), or where the camera's ray meets a world target.
TEST_F(PresentationTest, ThePointerSitsOnEachStepsTargetAndLastingHintsFadeAfterTheEnd) {
  Load();
  std::vector<ScriptAction> actions;
  ASSERT_EQ(ParseScript(testing::kTutorialOpening, "tutorial", actions), "");
  ScriptPlayer player(actions, world().time().gameTime);
  TutorialFocus& focus = *scene->interaction.tutorial.focus;
  const std::vector<Ref<GameObject>>& hints = scene->interaction.tutorial.hints;
  std::vector<bool> checked(hints.size(), false);
  const double start = world().time().gameTime;
  while (TutorialManager::CurrentState() != State::tutorialEnd && world().time().gameTime - start < 150) {
    player.BeforeFrame(world());
    StepFrames(1);
    for (size_t k = 0; k < hints.size(); ++k) {
      const TutorialHint* hint = hints[k]->GetComponent<TutorialHint>();
      if (checked[k] || !hints[k]->activeInHierarchy() || !hint->target || hint->shownFor() < 0.3f) continue;
      SCOPED_TRACE("hint " + std::to_string(k) + " at " + std::to_string(world().time().gameTime - start) + " s");
      ASSERT_TRUE(focus.pointing());
      const Vec2 tip = focus.pointerTip();
      GameObject& target = *hint->target;
      if (target.GetComponent<RectTransform>()) {
        EXPECT_TRUE(RectTransform::ScreenRectOf(target).Contains(tip));
        EXPECT_EQ(world().module<UiSystem>().ButtonAt(tip), target.GetComponent<Button>()) << "covered";
      } else {
        const Camera* cam = Camera::main();
        const auto hit = world().module<PhysicsWorld>().Raycast(cam->ScreenPointToRay(tip), cam->farClipPlane);
        ASSERT_TRUE(hit.has_value());
        EXPECT_EQ(hit->gameObject.get(), &target) << "the ray lands on " << hit->gameObject->name;
        // The outline rings the target's box as the camera sees it, not a point.
        Rect ring;
        Vec2 aim;
        ASSERT_TRUE(TutorialFocus::ScreenPlaceOf(target, ring, aim));
        EXPECT_GT(ring.size().x, 20) << "outline " << ring.min.x << ".." << ring.max.x;
        EXPECT_GT(ring.size().y, 20) << "outline " << ring.min.y << ".." << ring.max.y;
        EXPECT_TRUE(ring.Contains(Camera::main()->WorldToScreenPoint(hit->point)));
      }
      checked[k] = true;
    }
  }
  ASSERT_EQ(TutorialManager::CurrentState(), State::tutorialEnd);
  for (size_t k : {0u, 1u, 2u, 4u}) EXPECT_TRUE(checked[k]) << "hint " << k << " never pointed at its target";

  RunSeconds(10);
  for (size_t k : {3u, 5u}) {
    ASSERT_TRUE(hints[k]->activeSelf()) << "the steps' show/hide order is the tutorial's";
    EXPECT_EQ(hints[k]->GetComponent<Text>()->color().a, 0.0f) << "hint " << k << " is still visible";
  }
  EXPECT_FALSE(focus.pointing());
}

// A tap on the scene while the camera follows the first truck jumps it to the delivery
// view; the truck arrives when it would have anyway.
TEST_F(PresentationTest, ATapSkipsTheTruckWatchingWithoutMovingTheArrival) {
  std::vector<ScriptAction> actions;
  ASSERT_EQ(ParseScript("at 2.5 tap CrusherYard/CrusherSlot1/Tap\n"
                        "at 4 press Canvas/CrusherPanel/LevelButton\n"
                        "at 5 press Canvas/CrusherPanel/CloseButton\n",
                        "tutorial", actions),
            "");
  double arrival[2] = {0, 0};
  for (int run = 0; run < 2; ++run) {
    Load();
    ScriptPlayer player(actions, world().time().gameTime);
    const double start = world().time().gameTime;
    ASSERT_TRUE(RunUntil(State::truckFollow, 10, &player));
    RunSeconds(10);
    if (run == 1) {
      // A point whose ray meets nothing tappable.
      const Camera* cam = Camera::main();
      Vec2 empty(-1, -1);
      for (float y = 1400; y > 500 && empty.x < 0; y -= 50)
        for (float x = 100; x < 1000 && empty.x < 0; x += 100)
          if (!world().module<PhysicsWorld>().Raycast(cam->ScreenPointToRay(Vec2(x, y)), cam->farClipPlane))
            empty = Vec2(x, y);
      ASSERT_GE(empty.x, 0) << "no empty spot to tap";
      ObjectFollower& follower = *ObjectFollower::instance;
      const Vec3 before = follower.transform().position();
      Tap(empty);
      EXPECT_EQ(follower.target.get(), &scene->interaction.tutorial.targets[2]->transform());
      EXPECT_GT(glm::length(follower.transform().position() - before), 5.0f) << "the camera did not jump";
      for (const auto& p : scene->core.panels) EXPECT_FALSE(p.root->activeSelf());
    }
    ASSERT_TRUE(RunUntil(State::truckReached, 120, &player));
    arrival[run] = world().time().gameTime - start;
  }
  EXPECT_NEAR(arrival[1], arrival[0], 1.5 / 60);
}

// At the three window shapes, with each panel open in turn, every shown button is on the
// screen and a press at its centre reaches it; in landscape the panels go to the side.
TEST_F(PresentationTest, NoButtonIsCoveredAtAnyWindowShape) {
  for (Vec2 window : {Vec2(540, 960), Vec2(800, 400), Vec2(1920, 1080)}) {
    const Vec2 screen = view::UiScreenFor(window);
    Load({{"TutorialShown", 1}, {"ShipArea", 1}, {"PlaneArea", 1}, {"PowerHouseArea", 1}}, screen);
    SCOPED_TRACE("window " + std::to_string(int(window.x)) + " x " + std::to_string(int(window.y)));
    EXPECT_EQ(scene->core.canvas->GetComponent<OrientationLayout>()->landscape(), window.x > window.y);
    for (size_t k = 0; k < 5; ++k) {
      OpenPanel(k);
      int buttons = 0;
      for (Button* b : world().FindObjectsOfType<Button>()) {
        const Rect r = RectTransform::ScreenRectOf(b->gameObject());
        SCOPED_TRACE("panel " + std::to_string(k) + ", " + b->gameObject().name);
        EXPECT_TRUE(r.min.x >= 0 && r.min.y >= 0 && r.max.x <= screen.x && r.max.y <= screen.y) << "off the screen";
        EXPECT_EQ(world().module<UiSystem>().ButtonAt(r.center()), b);
        ++buttons;
      }
      EXPECT_GE(buttons, 6);  // three upgrades, close, merge, max speed
      // The panel clears the bottom row of buttons; in landscape it stands at the right side.
      const Rect panel = RectTransform::ScreenRectOf(*scene->core.panels[k].root);
      EXPECT_GE(panel.min.y, RectTransform::ScreenRectOf(scene->factory.maxSpeedButton->gameObject()).max.y);
      if (window.x > window.y) {
        EXPECT_GT(panel.min.x, screen.x * 0.3f);
      }
    }
  }
}

// A side scene in a window says what it is and leads back with its button or Escape.
TEST_F(PresentationTest, SideScenesHaveATitleAHintAndAWayBack) {
  for (bool escape : {false, true}) {
    WorldOptions o;
    o.shownInWindow = true;
    MakeWorld(std::move(o));
    auto balance = std::make_shared<GameBalance>();
    ASSERT_EQ(LoadBalance(DefaultBalancePath(), *balance), "");
    RegisterSideScenes(world().scenes());
    RegisterMainScene(world().scenes(), balance);
    world().LoadSceneNow(1);
    StepFrames(1);
    GameObject* title = world().FindByPath("HeaderCanvas/Title");
    ASSERT_TRUE(title);
    EXPECT_EQ(title->GetComponent<Text>()->text, "Fries Line");
    EXPECT_FALSE(world().FindByPath("HeaderCanvas/Hint")->GetComponent<Text>()->text.empty());
    if (escape) {
      world().input().FeedKeyDown(Key::Escape);
      StepFrames(1);
      world().input().FeedKeyUp(Key::Escape);
    } else {
      ASSERT_TRUE(world().FindByPath("HeaderCanvas/BackButton")->GetComponent<Button>()->Press());
    }
    StepFrames(2);
    EXPECT_EQ(world().scenes().activeIndex(), kMainSceneIndex);
  }
}

}  // namespace
}  // namespace fy
