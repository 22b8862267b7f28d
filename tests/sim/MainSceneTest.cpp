/*
 * Loads the main scene before each fixture test and checks it three ways: by playing a timed
 * script frame by frame while a recorder gathers what happened, by resolving the listed target
 * paths, and by testing truck routes against intake boxes. A separate parameterised suite checks
 * the script parser alone and needs no world, as it compares only the returned text. An empty text
 * means success throughout. Where a script meets the scene, parsing comes first and the target
 * check second, because that check works on the parsed actions.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "content/MainScene.h"
#include "platform/analytics/Analytics.h"
#include "platform/core/GameObject.h"
#include "platform/motion/PathFollower.h"
#include "platform/physics/BoxCollider.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Button.h"
#include "sim/SimRecorder.h"
#include "sim/SimScript.h"
#include "support/MainSceneLoad.h"
#include "support/WorldTest.h"

namespace fy {
namespace {

/// The main scene on the shipped balance, loaded through its build index as the game does.
class MainSceneTest : public testing::WorldTest {
 protected:
  // The base goes first because the load needs world(). A fatal failure here makes GoogleTest skip
  // the test body, so the tests can dereference `scene` without checking it.
  void SetUp() override {
    WorldTest::SetUp();
    ASSERT_EQ(testing::LoadMainScene(world(), scene), "");
  }
  // Undoes SetUp in reverse, dropping the scene's references before the base tears down. It also
  // runs after a failed load, when resetting the empty optional does nothing.
  void TearDown() override {
    scene.reset();
    WorldTest::TearDown();
  }

  // Joins the text of the error lines, one per row, for failure messages: errorCount() alone would
  // say how many there were but not which. Empty when nothing was logged as an error.
  std::string Errors() {
    std::string out;
    for (const auto& l : log.lines())
      if (l.level == LogLevel::Error) out += l.text + "\n";
    return out;
  }

  // Empty until SetUp, where the callback given to RegisterMainScene fills it.
  std::optional<MainScene> scene;
};

// The opening's last action is at 79 seconds, which leaves 41 seconds of the run for its effects
// to show in the recorder's counts.
TEST_F(MainSceneTest, PlaysTheTutorialLoopThroughTheCameraFor120Seconds) {
  std::vector<ScriptAction> actions;
  ASSERT_EQ(ParseScript(testing::kTutorialOpening, "tutorial", actions), "");
  ASSERT_EQ(CheckScriptTargets(world(), actions, "tutorial"), "");
  auto* sink = dynamic_cast<MemoryAnalyticsSink*>(&world().analytics().sink());
  SimRecorder recorder(world(), *scene, sink);
  ScriptPlayer player(actions, world().time().gameTime);
  // Taken after loading, so the loop runs 120 seconds of game time from here, whatever the clock
  // already shows.
  const double start = world().time().gameTime;
  // One frame per turn keeps the order fixed: input that is due goes in, the world steps, and the
  // recorder then looks at the result. Stepping several frames at once would hide the states
  // between them from the recorder.
  while (world().time().gameTime - start < 120) {
    player.BeforeFrame(world());
    StepFrames(1);
    recorder.AfterFrame();
  }
  EXPECT_EQ(log.errorCount(), 0) << Errors();
  EXPECT_TRUE(player.done());
  EXPECT_GT(recorder.blocksStacked, 6) << "the crusher stacks beyond the tutorial's free blocks";
  EXPECT_GE(recorder.unloads[0], 1) << "a vehicle truck unloads at the factory";
  EXPECT_GE(recorder.vehicles, 1);
  EXPECT_TRUE(recorder.tutorialEnded);
  // Accumulates with |=, so one matching purchase is enough and later events cannot clear it.
  bool upgraded = false;
  for (const SimEvent& e : recorder.events) upgraded |= e.kind == "purchase" && e.what == "CrusherLevel0";
  EXPECT_TRUE(upgraded) << recorder.Summary();
}

TEST_F(MainSceneTest, EveryTargetHasAPathThatNamesItAlone) {
  // The targets come from the loaded scene itself, so one added later is checked here without
  // changing the test.
  const std::vector<SimTarget> targets = ListTargets(world(), *scene);
  EXPECT_EQ(log.errorCount(), 0) << Errors();
  std::vector<std::string> paths;
  for (const SimTarget& t : targets) {
    GameObject* obj = world().FindByPath(t.path);
    // Fatal, because the button check below dereferences the object.
    ASSERT_NE(obj, nullptr) << t.path;
    if (t.action == "press") {
      EXPECT_NE(obj->GetComponent<Button>(), nullptr) << t.path;
    }
    paths.push_back(t.path);
  }
  // Only presence is required: further targets do not fail the test, but renaming or dropping one
  // of these does.
  for (const char* expected :
       {"CrusherYard/CrusherSlot1/Tap", "CrusherYard/BuySpot2", "CarFactory/Tap", "ShipLine", "PlaneLine", "PowerHouse",
        "Canvas/CrusherPanel/CloseButton", "Canvas/PlanePanel/LevelButton", "Canvas/MergeButton"})
    EXPECT_NE(std::find(paths.begin(), paths.end(), expected), paths.end()) << expected;
}

// A point where the closed route passes through the box, sampled every half unit.
bool RouteCrosses(const std::vector<Vec3>& route, const BoxCollider& box) {
  const Vec3 c = box.worldCenter();
  // Half the box's size on each axis in world scale, to be compared with distances from its
  // centre.
  const Vec3 half = box.size.get() * 0.5f * box.transform().lossyScale();
  for (size_t i = 0; i < route.size(); ++i) {
    // The modulo closes the loop: with four points, i = 3 gives the segment from route[3] back to
    // route[0].
    const Vec3 a = route[i], b = route[(i + 1) % route.size()];
    // The added 1 keeps the spacing under half a unit and the divisor above zero when two points
    // coincide. A segment of 3 units gives 6 + 1 = 7 steps, about 0.43 apart.
    const int steps = static_cast<int>(glm::distance(a, b) * 2) + 1;
    for (int k = 0; k <= steps; ++k) {
      // Samples 1.5 units above the route line. Both counts are cast to float because integer
      // division would give 0 for each k below `steps`.
      const Vec3 p = a + (b - a) * (static_cast<float>(k) / static_cast<float>(steps)) + Vec3(0, 1.5f, 0);
      // Absolute offsets let one comparison per axis cover both sides of the centre.
      const Vec3 d = glm::abs(p - c);
      // The rotated roots (the plane hangar) keep boxes symmetric in x and z.
      if (d.y <= half.y && ((d.x <= half.x && d.z <= half.z) || (d.x <= half.z && d.z <= half.x))) return true;
    }
  }
  // Also the answer for an empty route, whose loop never runs.
  return false;
}

// The first four checks pair each truck type with its intake. The last two swap a pair, since a
// road running through both boxes would pass the first four as well.
TEST_F(MainSceneTest, EachIntakeLiesOnItsOwnTrucksRoad) {
  const auto route = [&](int type) { return scene->yard.trucks[static_cast<size_t>(type)].follower->points; };
  EXPECT_TRUE(RouteCrosses(route(0), *scene->factory.intakeTrigger)) << "vehicle trucks -> factory";
  EXPECT_TRUE(RouteCrosses(route(1), *scene->ship.trigger)) << "cargo trucks -> ship dock";
  EXPECT_TRUE(RouteCrosses(route(2), *scene->power.trigger)) << "power-house trucks -> power house";
  EXPECT_TRUE(RouteCrosses(route(3), *scene->plane.trigger)) << "plane trucks -> plane hangar";
  EXPECT_FALSE(RouteCrosses(route(1), *scene->power.trigger)) << "the cargo road keeps clear of the power house";
  EXPECT_FALSE(RouteCrosses(route(2), *scene->ship.trigger)) << "the power-house road keeps clear of the ship dock";
}

// One script and the exact message expected for it. `name` becomes part of the test's name, so it
// must be unique in its table and hold only letters, digits and underscores.
struct ScriptCase {
  const char* name;
  const char* text;
  const char* error;  // "" when the script is fine
};

class ScriptParseTest : public ::testing::TestWithParam<ScriptCase> {};

// Compares the whole message, so a change to the parser's wording has to be made in the table too.
TEST_P(ScriptParseTest, NamesTheLine) {
  std::vector<ScriptAction> actions;
  EXPECT_EQ(ParseScript(GetParam().text, "s.sim", actions), GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScriptParseTest,
    ::testing::Values(
        ScriptCase{
            "Fine",
            "# intro\n\nat 1 tap A/B  # note\nat 2 press C\nat 2 key space\nat 3 hold A/B 0.5\nat 4 swipe -300 120\n",
            ""},
        ScriptCase{"NoAt", "at 1 tap A\ntap A\n", "s.sim:2: expected 'at <seconds> <action>', found 'tap'"},
        ScriptCase{"BadTime", "at soon tap A\n",
                   "s.sim:1: expected a time in seconds of 0 or more (plain decimal, at most 604800), found 'soon'"},
        ScriptCase{"HexTime", "at 0x10 tap A\n",
                   "s.sim:1: expected a time in seconds of 0 or more (plain decimal, at most 604800), found '0x10'"},
        ScriptCase{"ExponentTime", "at 1e3 tap A\n",
                   "s.sim:1: expected a time in seconds of 0 or more (plain decimal, at most 604800), found '1e3'"},
        ScriptCase{"NegativeTime", "at -1 tap A\n",
                   "s.sim:1: expected a time in seconds of 0 or more (plain decimal, at most 604800), found '-1'"},
        ScriptCase{"InfiniteTime", "at inf tap A\n",
                   "s.sim:1: expected a time in seconds of 0 or more (plain decimal, at most 604800), found 'inf'"},
        ScriptCase{"TimeBeyondTheLongestRun", "at 604801 tap A\n",
                   "s.sim:1: expected a time in seconds of 0 or more (plain decimal, at most 604800), found '604801'"},
        ScriptCase{"EndlessHold", "at 1 hold A/B 1e308\n",
                   "s.sim:1: hold wants seconds above 0 and at most 60, found '1e308'"},
        ScriptCase{"LongHold", "at 1 hold A/B 61\n", "s.sim:1: hold wants seconds above 0 and at most 60, found '61'"},
        ScriptCase{"BinaryIsEscaped", "at 1 \x1b[2J\x07\n",
                   "s.sim:1: unknown action '\\x1B[2J\\x07' (tap, press, key, hold or swipe)"},
        ScriptCase{
            "LongWordIsCut",
            "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\n",
            "s.sim:1: expected 'at <seconds> <action>', found 'xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx...'"},
        ScriptCase{"Backwards", "at 5 tap A\nat 4 tap A\n", "s.sim:2: time 4 is before the line above it"},
        ScriptCase{"UnknownAction", "\n\nat 1 wave A\n",
                   "s.sim:3: unknown action 'wave' (tap, press, key, hold or swipe)"},
        ScriptCase{"BadSwipe", "at 1 swipe left\n", "s.sim:1: swipe wants a drag in pixels, e.g. 'swipe -300 0'"},
        ScriptCase{"HexSwipe", "at 1 swipe 0x10 0\n", "s.sim:1: swipe wants a drag in pixels, e.g. 'swipe -300 0'"},
        ScriptCase{"ExponentSwipe", "at 1 swipe 0 1e3\n", "s.sim:1: swipe wants a drag in pixels, e.g. 'swipe -300 0'"},
        ScriptCase{"SwipePastTheScreen", "at 1 swipe -4001 0\n",
                   "s.sim:1: swipe wants a drag in pixels, e.g. 'swipe -300 0'"},
        ScriptCase{"BadKey", "at 1 key q\n", "s.sim:1: key wants 'space' or 'r'"},
        ScriptCase{"HoldWithoutTime", "at 1 hold A\n", "s.sim:1: hold wants an object path and seconds"},
        ScriptCase{"TapWithoutPath", "at 1 tap\n",
                   "s.sim:1: tap wants one object path, e.g. 'tap CarFactory/Building'"}),
    [](const auto& info) { return std::string(info.param.name); });

// Parsing accepts both paths because it is given no world; only CheckScriptTargets can tell that
// the second one leads nowhere.
TEST_F(MainSceneTest, AnUnknownPathIsAnErrorNamingItsLine) {
  std::vector<ScriptAction> actions;
  ASSERT_EQ(ParseScript("at 1 tap CarFactory/Tap\nat 2 tap CarFactory/Nowhere\n", "s.sim", actions), "");
  EXPECT_EQ(CheckScriptTargets(world(), actions, "s.sim"),
            "s.sim:2: no object at 'CarFactory/Nowhere' (see --list-targets)");
  // Keeps the first script's actions out of the second check.
  actions.clear();
  // This path was accepted for a tap above, so the error here comes from the missing button and
  // not from the path.
  ASSERT_EQ(ParseScript("at 1 press CarFactory/Tap\n", "s.sim", actions), "");
  EXPECT_EQ(CheckScriptTargets(world(), actions, "s.sim"), "s.sim:1: 'CarFactory/Tap' is no button");
}

}  // namespace
}  // namespace fy
