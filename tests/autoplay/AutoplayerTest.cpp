#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>

#include "autoplay/Autoplayer.h"
#include "autoplay/OfferBook.h"
#include "autoplay/PaybackStrategy.h"
#include "autoplay/PlayerHands.h"
#include "autoplay/PlayerSettings.h"
#include "autoplay/ScreenView.h"
#include "content/MainScene.h"
#include "platform/analytics/Analytics.h"
#include "platform/camera/Camera.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "sim/SimRecorder.h"
#include "support/TempDir.h"

namespace fy {
namespace {

/// The shipped main scene with an autoplayer and a recorder, stepped frame by frame.
struct AutoplayedGame {
  LogCapture log;
  std::unique_ptr<World> world;
  std::optional<MainScene> scene;
  std::unique_ptr<SimRecorder> recorder;
  std::unique_ptr<Autoplayer> player;
  double start = 0;

  AutoplayedGame(const std::string& settings, uint64_t seed, const std::string& balancePath = DefaultBalancePath()) {
    WorldOptions options;
    options.seed = seed;
    options.analyticsSink = std::make_unique<MemoryAnalyticsSink>();
    world = std::make_unique<World>(std::move(options));
    auto balance = std::make_shared<GameBalance>();
    EXPECT_EQ(LoadBalance(balancePath, *balance), "");
    RegisterMainScene(world->scenes(), balance, [&](const MainScene& s) { scene = s; });
    world->LoadSceneNow(kMainSceneIndex);
    PlayerSettings p;
    EXPECT_EQ(ParsePlayerSettings(settings, p), "");
    recorder = std::make_unique<SimRecorder>(*world, *scene, nullptr);
    player = std::make_unique<Autoplayer>(*world, *scene, p, seed);
    start = world->time().gameTime;
  }
  double seconds() const { return world->time().gameTime - start; }
  /// Plays until `until` says stop or `bound` game seconds have passed.
  template <typename Until>
  void Play(double bound, Until until) {
    while (seconds() < bound && !until()) {
      player->BeforeFrame();
      world->StepFrames(1);
      recorder->AfterFrame();
      player->AfterFrame();
    }
  }
};

/// Every action by the player's rules: presses only on shown, pressable buttons (and
/// accepted); taps inside the screen, each reaching what it aimed at, and a tap aimed at
/// nothing (to speed the line up) reaching no tappable object.
void ExpectFairPlay(const AutoplayedGame& g) {
  std::set<std::string> targets;
  for (const SimTarget& t : ListTargets(*g.world, *g.scene)) targets.insert(t.path);
  int taps = 0, presses = 0;
  for (const PlayerAction& a : g.player->actions()) {
    const std::string where = a.kind + " '" + a.target + "' at " + std::to_string(a.t) + " s";
    EXPECT_TRUE(a.allowed) << where;
    if (a.kind == "press") {
      ++presses;
      EXPECT_EQ(a.outcome, "accepted") << where;
    } else if (a.kind == "tap") {
      ++taps;
      if (a.target.empty())
        EXPECT_EQ(targets.count(a.outcome), 0u) << where << " landed on " << a.outcome;
      else
        EXPECT_EQ(a.outcome, a.target) << where;
    } else {
      EXPECT_EQ(a.kind, "swipe");
      EXPECT_EQ(targets.count(a.outcome), 0u) << where << ": a swipe starting on " << a.outcome << " would tap it";
    }
  }
  EXPECT_GT(taps, 0);
  EXPECT_GT(presses, 0);
}

struct AreasCase {
  const char* strategy;
  /// Game seconds within which the strategy buys every area on the shipped balance.
  double bound;
};

class AutoplayerAreasTest : public ::testing::TestWithParam<AreasCase> {};

// One long run per buying strategy: it plays the tutorial, then buys its way to every area.
TEST_P(AutoplayerAreasTest, BuysEveryAreaWithinItsBoundByFairPlay) {
#if defined(__SANITIZE_ADDRESS__)
  if (!std::getenv("FY_LONG_TESTS")) GTEST_SKIP() << "up to two game hours; set FY_LONG_TESTS=1 to run under ASan";
#endif
  const AreasCase c = GetParam();
  AutoplayedGame g(c.strategy, 1);
  g.Play(c.bound, [&] { return g.player->allAreasAt() >= 0; });
  std::printf("%s bought every area at %.0f s (bound %.0f s) with %zu actions\n", c.strategy, g.player->allAreasAt(),
              c.bound, g.player->actions().size());
  EXPECT_GE(g.player->allAreasAt(), 0) << g.recorder->Summary() << g.player->Summary();
  EXPECT_EQ(g.log.errorCount(), 0);
  EXPECT_TRUE(g.recorder->tutorialEnded);
  ExpectFairPlay(g);
}

// Bounds about a quarter above what seed 1 takes: cheapest spends on cheap robot speed
// levels for a long time, saver goes straight for the areas.
INSTANTIATE_TEST_SUITE_P(Strategies, AutoplayerAreasTest,
                         ::testing::Values(AreasCase{"cheapest", 7200}, AreasCase{"payback", 3600},
                                           AreasCase{"saver", 3000}),
                         [](const auto& info) { return std::string(info.param.strategy); });

TEST(AutoplayerTest, TheTutorialPlayerEndsTheTutorialThenOnlyTapsForSpeed) {
  AutoplayedGame g("tutorial:apm=60", 3);
  g.Play(400, [] { return false; });
  EXPECT_TRUE(g.recorder->tutorialEnded);
  EXPECT_EQ(g.log.errorCount(), 0);
  ExpectFairPlay(g);
  // The tutorial's own crusher upgrade is its only purchase.
  int purchases = 0;
  for (const SimEvent& e : g.recorder->events) purchases += e.kind == "purchase" || e.kind == "unlock";
  EXPECT_EQ(purchases, 1) << g.recorder->Summary();
  int speedTaps = 0;
  for (const PlayerAction& a : g.player->actions()) speedTaps += a.kind == "tap" && a.target.empty();
  EXPECT_GT(speedTaps, 20);
  EXPECT_FALSE(g.player->finished());
}

TEST(AutoplayerTest, ReactionAndApmSpaceTheActions) {
  AutoplayedGame g("cheapest:apm=12,reaction=1,jitter=0.2", 2);
  g.Play(300, [] { return false; });
  const auto& acts = g.player->actions();
  ASSERT_GT(acts.size(), 5u);
  // 12 a minute is 5 player seconds apart, less the jitter of a fifth, however fast the
  // game clock runs.
  for (size_t k = 1; k < acts.size(); ++k) EXPECT_GE(acts[k].real - acts[k - 1].real, 4.0 - 1e-6) << "action " << k;
  EXPECT_LE(static_cast<double>(acts.size()), acts.back().real / 60 * 12 + 1);
  EXPECT_GT(g.seconds(), acts.back().real + 30) << "the line was never sped up: the test shows nothing";
}

TEST(AutoplayerTest, ACoveredButtonIsNotPressed) {
  AutoplayedGame g("cheapest", 1);
  g.Play(5, [] { return false; });
  ScreenView view(*g.world, *g.scene);
  std::string button;
  for (const SimTarget& t : ListTargets(*g.world, *g.scene))
    if (t.action == "press" && view.Pressable(t.path)) button = t.path;
  ASSERT_NE(button, "") << "no pressable button to cover";
  const size_t seen = g.recorder->events.size();
  // A canvas above every other, one widget over the whole screen.
  GameObject& cover = g.world->CreateGameObject("Cover");
  cover.AddComponent<Canvas>().sortingOrder = 1000;
  g.world->CreateGameObject("Sheet", &cover.transform()).AddComponent<Image>();
  PlayerHands hands(*g.world, view, g.world->time().gameTime);
  EXPECT_FALSE(hands.Press(button));
  ASSERT_EQ(hands.actions().size(), 1u);
  EXPECT_FALSE(hands.actions()[0].allowed);
  EXPECT_EQ(hands.actions()[0].outcome, "covered");
  g.world->StepFrames(1);
  g.recorder->AfterFrame();
  EXPECT_FALSE(view.Pressable(button));  // as the next frame shows it
  for (size_t k = seen; k < g.recorder->events.size(); ++k)
    EXPECT_NE(g.recorder->events[k].kind, "press") << "pressed " << g.recorder->events[k].Text("target");
  // Uncovered, the same press goes through the screen point.
  cover.SetActive(false);
  g.world->StepFrames(1);
  EXPECT_TRUE(view.Pressable(button));
  hands.Press(button);
  EXPECT_TRUE(hands.actions().back().allowed);
  EXPECT_NE(hands.actions().back().outcome, "covered");
}

TEST(AutoplayerTest, APlayerThatCanReachNothingIsFlaggedStuck) {
  AutoplayedGame g("cheapest", 2);
  GameObject& cover = g.world->CreateGameObject("Cover");
  cover.AddComponent<Canvas>().sortingOrder = 1000;
  g.world->CreateGameObject("Sheet", &cover.transform()).AddComponent<Image>();
  g.Play(150, [] { return false; });
  EXPECT_LT(g.player->stuckAt(), 0) << "stuck before its three player minutes were up";
  g.Play(600, [&] { return g.player->stuckAt() >= 0; });
  EXPECT_GE(g.player->stuckAt(), 0);
  EXPECT_LT(g.player->stuckAt(), 10) << "it wanted to act from the first look";
}

TEST(AutoplayerTest, TheFirstSeedsTutorialPlayerKeepsPlaying) {
  // It once found every spot around the line covered and stood still for the rest of the hour.
  AutoplayedGame g("tutorial", 1);
  g.Play(900, [] { return false; });
  EXPECT_LT(g.player->stuckAt(), 0);
  int late = 0;
  for (const PlayerAction& a : g.player->actions()) late += a.t > 300;
  EXPECT_GT(late, 60);
}

TEST(AutoplayerTest, KeepsSwipingWhenTheMiddleOfTheScreenShowsNoGround) {
  // The payback player once found no free ground around the middle after a swipe and never
  // acted again; a sheet over all of the middle but a rim of the playable screen does the same.
  AutoplayedGame g("tutorial", 2);
  g.Play(300, [] { return false; });
  GameObject& cover = g.world->CreateGameObject("Cover");
  cover.AddComponent<Canvas>().sortingOrder = 1000;
  GameObject& sheet = g.world->CreateGameObject("Sheet", &cover.transform());
  sheet.AddComponent<Image>();
  RectTransform& rt = RectTransform::Of(sheet);
  rt.SetAnchor(Vec2(0, 0));
  rt.SetPivot(Vec2(0, 0));
  rt.SetAnchoredPosition(Vec2(100, 400));
  rt.SetSize(Vec2(880, 900));
  const size_t before = g.player->actions().size();
  g.Play(900, [] { return false; });
  EXPECT_LT(g.player->stuckAt(), 0);
  // Each swipe starts on the rim's ground, off the sheet, and ends inside the playable screen.
  const ScreenView view(*g.world, *g.scene);
  int swipes = 0;
  for (size_t i = before; i < g.player->actions().size(); ++i) {
    const PlayerAction& a = g.player->actions()[i];
    if (a.kind != "swipe") continue;
    ++swipes;
    const std::string where = "swipe " + std::to_string(swipes) + " at " + std::to_string(a.t) + " s";
    EXPECT_TRUE(view.InPlayArea(a.from)) << where;
    EXPECT_TRUE(view.InPlayArea(a.to)) << where;
    EXPECT_FALSE(g.world->module<UiSystem>().IsPointerOverUi(a.from)) << where << " starts on the sheet";
    EXPECT_LE(glm::length(a.to - a.from), 650.5f) << where << ": longer than the longest drag";
    EXPECT_GT(glm::length(a.to - a.from), 0) << where;
  }
  EXPECT_GT(swipes, 60) << "of " << g.player->actions().size() - before << " actions";
  ExpectFairPlay(g);
}

/// Sets every price of a balance to 1 coin (a free 0 stays free).
void Cheapen(nlohmann::json& j) {
  for (auto& [key, v] : j.items()) {
    std::string k = key;
    for (char& c : k) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const bool price =
        k.find("price") != std::string::npos || k.find("coinsto") != std::string::npos || k == "coinsrequired";
    if (price && v.is_number())
      v = 1;
    else if (price && v.is_array())
      for (auto& x : v) x = x.is_number() && x.get<double>() == 0 ? 0 : 1;
    else if (v.is_object() || v.is_array())
      Cheapen(v);
  }
}

/// The shipped balance with every price at 1 coin, written into `dir`; its path.
std::string CheapBalanceFile(const testing::TempDir& dir) {
  std::ifstream in(DefaultBalancePath());
  nlohmann::json balance = nlohmann::json::parse(in);
  Cheapen(balance);
  const std::string path = dir.File("cheap.json");
  std::ofstream(path) << balance.dump();
  return path;
}

TEST(AutoplayerTest, EndsByItselfOnceEverythingIsBought) {
  const testing::TempDir dir;
  const std::string path = CheapBalanceFile(dir);
  AutoplayedGame g("cheapest", 1, path);
  g.Play(1800, [&] { return g.player->finished(); });
  ASSERT_TRUE(g.player->finished()) << g.recorder->Summary() << g.player->Summary();
  std::printf("everything bought at %.0f s with %zu actions\n", g.seconds(), g.player->actions().size());
  EXPECT_EQ(g.log.errorCount(), 0);
  ExpectFairPlay(g);
  // Six crushers, every area, and the planes' crane at its top: the hardest panel to reach.
  const auto keys = g.recorder->StoreKeys();
  EXPECT_EQ(keys.at("UnlockedCrushers"), "6");
  EXPECT_EQ(keys.at("PlaneArea"), "1");
  EXPECT_NE(keys.at("PlaneCraneLevel"), "0");
}

TEST(PurchaseValuerTest, ACopyEarnsWhatTheGameEarnsAndTheCoinMultiplierDoublesIt) {
#if defined(__SANITIZE_ADDRESS__)
  if (!std::getenv("FY_LONG_TESTS"))
    GTEST_SKIP() << "a forked copy per purchase; set FY_LONG_TESTS=1 to run under ASan";
#endif
  const testing::TempDir dir;
  const std::string path = CheapBalanceFile(dir);
  AutoplayedGame g("cheapest:fork=30", 4, path);
  const auto valued = [&](const std::string& offer) -> const PurchaseValue* {
    for (const PurchaseValue& v : g.player->values())
      if (v.offer == offer) return &v;
    return nullptr;
  };
  g.Play(900, [&] { return valued("income") != nullptr; });
  const PurchaseValue* income = valued("income");
  ASSERT_NE(income, nullptr) << g.player->Summary();
  // Every payout of the copy with the multiplier is twice the other copy's, coin for coin
  // but for the rounding of each payout.
  ASSERT_GT(income->earnedWithout, 100);
  EXPECT_NEAR(income->earnedWith, 2 * income->earnedWithout, 0.03 * income->earnedWithout);
  EXPECT_NEAR(income->gainPerMinute, income->earnedWithout * 60 / 30, 0.03 * income->gainPerMinute);
  EXPECT_GT(income->paybackSeconds, 0);

  // A copy that nobody plays earns what the game itself earns over the same seconds.
  const double copy = PurchaseValuer::EarnedByIdleCopy(*g.world, 60);
  long long last = g.recorder->coins, earned = 0;
  const double end = g.world->time().gameTime + 60;
  while (g.world->time().gameTime + 1e-9 < end) {
    g.world->StepFrames(1);
    g.recorder->AfterFrame();
    if (g.recorder->coins > last) earned += g.recorder->coins - last;
    last = g.recorder->coins;
  }
  EXPECT_EQ(copy, static_cast<double>(earned));
}

struct SettingsCase {
  const char* text;
  const char* problem;  // "" when it parses
};

class PlayerSettingsTest : public ::testing::TestWithParam<SettingsCase> {};

TEST_P(PlayerSettingsTest, ParsesOrNamesWhatIsWrong) {
  PlayerSettings settings;
  const std::string problem = ParsePlayerSettings(GetParam().text, settings);
  if (*GetParam().problem == '\0')
    EXPECT_EQ(problem, "");
  else
    EXPECT_NE(problem.find(GetParam().problem), std::string::npos) << problem;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlayerSettingsTest,
    ::testing::Values(SettingsCase{"cheapest", ""}, SettingsCase{"saver:apm=30", ""},
                      SettingsCase{"payback:apm=20,reaction=0.5,jitter=0", ""},
                      SettingsCase{"nobody", "unknown player 'nobody'"}, SettingsCase{"cheapest:apm=0", "apm"},
                      SettingsCase{"cheapest:apm=fast", "apm"}, SettingsCase{"cheapest:jitter=1", "jitter"},
                      SettingsCase{"cheapest:speed=3", "unknown player setting 'speed'"},
                      SettingsCase{"cheapest:merge=never", ""}, SettingsCase{"cheapest:merge=always", ""},
                      SettingsCase{"payback:fork=120", ""}, SettingsCase{"payback:fork=-1", "fork"},
                      SettingsCase{"cheapest:merge=sometimes", "merge wants never, full or always"}));

TEST(PaybackStrategyTest, ReadsWhatAnEffectLineMultiplies) {
  struct {
    const char* line;
    double factor;  // -1: the line shows no change
  } cases[] = {{"Line speed 1.0 -> 1.5 (cap 3.0)", 1.5},
               {"Line speed 2.5 -> 3.5 (cap 3.0)", 3.0 / 2.5},
               {"Line speed 3.0 -> 3.5 (cap 3.0)", 1.0},
               {"+1 robot, a car pays 400 -> 650", 650.0 / 400},
               {"Fuel burns 6.0 s -> 7.0 s a unit", 6.0 / 7},
               {"Crane step 2.0 s -> 1.6 s", 2.0 / 1.6},
               {"Power pays 10 -> 12 a unit", 1.2},
               {"Scrap flow x1.00 -> x1.03", 1.03},
               {"All income x1 -> x2", 2.0},
               {"Model only: look 1 -> 2", 1.0},
               {"Crane step 0.4 s -> 0.0 s", -1},
               {"Speed 12.5->25", 2.0},
               {"Line speed 1.0 -> 2.0 (cap 0)", 2.0},  // no cap to speak of
               {"-> 2", -1},
               {"Line speed 0 -> 1", -1},
               {"A car pays 900 (max)", -1},
               {"", -1}};
  for (const auto& c : cases) {
    const std::optional<double> f = PaybackStrategy::EffectFactor(c.line);
    if (c.factor < 0) {
      EXPECT_FALSE(f) << "'" << c.line << "'";
    } else {
      ASSERT_TRUE(f) << "'" << c.line << "'";
      EXPECT_NEAR(*f, c.factor, 1e-9) << "'" << c.line << "'";
    }
  }
}

/// A panel offer as a player who has looked at its panel knows it.
Offer Seen(const std::string& id, long long price, const std::string& effect) {
  Offer o;
  o.id = id;
  o.kind = id == "income" ? Offer::Kind::Income : Offer::Kind::Upgrade;
  o.building = id == "income" ? "" : id.substr(0, id.find('.'));
  o.price = price;
  o.offered = true;
  o.effect = effect;
  return o;
}

/// A payback player that has seen 100 coins a second come in and nothing bought yet.
PaybackStrategy EarningHundredASecond() {
  PaybackStrategy p;
  for (int t = 0; t <= 100; t += 10) p.Observe(t, 100LL * t);
  EXPECT_NEAR(p.IncomeRate(100), 100, 1e-9);
  return p;
}

TEST(PaybackStrategyTest, ValuesUnmeasuredOffersByTheirEffectLines) {
  OfferBook book;  // every other offer not seen yet: no price, not for sale
  // Looks only and a longer burn for the same pay are cheap, and worth nothing.
  ASSERT_TRUE(book.Learn(Seen("crusher1.level", 10, "Model only: look 1 -> 2")));
  book.Learn(Seen("power.speed", 20, "Fuel burns 6.0 s -> 7.0 s a unit"));
  PaybackStrategy p = EarningHundredASecond();
  EXPECT_EQ(p.Gain(*book.Find("crusher1.level"), 100), 0);
  EXPECT_EQ(p.Gain(*book.Find("power.speed"), 100), 0);
  EXPECT_EQ(p.Choose({book, 1000, 100}).kind, Choice::Kind::Wait) << "bought a purchase that adds nothing";

  // A faster line pays back in its price over what the 50 % more adds of its share.
  book.Learn(Seen("factory.speed", 600, "Line speed 1.0 -> 1.5 (cap 3.0)"));
  const double line = p.Gain(*book.Find("factory.speed"), 100);
  EXPECT_GT(line, 0);
  EXPECT_EQ(p.Choose({book, 1000, 100}).offer, "factory.speed");
  // Doubling all income is worth more than half again of one line's: at the same price it wins.
  book.Learn(Seen("income", 600, "All income x1 -> x2"));
  EXPECT_NEAR(p.Gain(*book.Find("income"), 100), 100, 1e-9);
  EXPECT_GT(p.Gain(*book.Find("income"), 100), 2 * line);
  EXPECT_EQ(p.Choose({book, 1000, 100}).offer, "income");
  // A line past its cap adds nothing.
  book.Learn(Seen("factory.speed", 1, "Line speed 3.0 -> 3.5 (cap 3.0)"));
  EXPECT_EQ(p.Gain(*book.Find("factory.speed"), 100), 0);
}

TEST(PlayerHandsTest, ATapCountsInsideTheScreenToItsEdgesAndASwipeTakesAThirdOfASecond) {
  AutoplayedGame g("tutorial", 1);
  const ScreenView view(*g.world, *g.scene);
  PlayerHands hands(*g.world, view, g.world->time().gameTime);
  const Vec2 size = view.size();
  struct {
    Vec2 at;
    bool allowed;
  } cases[] = {{{0, 0}, true},
               {size, true},
               {{-0.5f, size.y * 0.5f}, false},
               {{size.x + 0.5f, size.y * 0.5f}, false},
               {{size.x * 0.5f, -0.5f}, false},
               {{size.x * 0.5f, size.y + 0.5f}, false}};
  for (const auto& c : cases) {
    hands.Tap("", c.at);
    EXPECT_EQ(hands.actions().back().allowed, c.allowed) << c.at.x << ", " << c.at.y;
    EXPECT_TRUE(hands.busy());
    hands.BeforeFrame();  // lifts the finger
    EXPECT_FALSE(hands.busy());
    g.world->StepFrames(1);
  }
  // A swipe drags for 20 frames, lifts, and settles a frame before the hands are free.
  hands.Swipe(size * 0.5f, size * 0.5f + Vec2(0, 100));
  int frames = 0;
  while (hands.busy() && frames < 100) {
    hands.BeforeFrame();
    g.world->StepFrames(1);
    ++frames;
  }
  EXPECT_EQ(frames, 22);
  EXPECT_EQ(hands.actions().back().kind, "swipe");
}

TEST(ScreenViewTest, WithNoCameraNothingIsOnTheScreenToTap) {
  AutoplayedGame g("tutorial", 1);
  const ScreenView view(*g.world, *g.scene);
  const Vec2 middle = view.size() * 0.5f;
  ASSERT_NE(view.LandsOn(middle), "") << "the middle of the first view shows the yard";
  for (Camera* c : g.world->FindObjectsOfType<Camera>()) c->gameObject().SetActive(false);
  ASSERT_EQ(Camera::main(), nullptr);
  EXPECT_EQ(view.LandsOn(middle), "");
  EXPECT_TRUE(view.IsFreeGround(middle));
  Vec2 at;
  EXPECT_FALSE(view.TapPoint("CarFactory/Tap", at));
  EXPECT_FALSE(view.Project("CarFactory/Tap", at));
}

TEST(ScreenViewTest, ReadsAmountsAsLabelsShowThem) {
  struct {
    const char* text;
    long long amount;
  } cases[] = {{"250", 250},      {"25000$", 25000}, {"12K", 12000}, {"3.38K$", 3380},
               {"1.5M", 1500000}, {"-", -1},         {"", -1},       {"Lvl", -1}};
  for (const auto& c : cases) EXPECT_EQ(ScreenView::ParseAmount(c.text), c.amount) << "'" << c.text << "'";
}

}  // namespace
}  // namespace fy
