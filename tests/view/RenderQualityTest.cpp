// Auto quality's choice from a fake frame clock, the quality levels' table, and the
// quality setting through the settings file and the pause menu.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "view/PauseMenu.h"
#include "view/RenderQuality.h"
#include "view/WindowSettings.h"

namespace fy::view {
namespace {

// Frames at each level take what `cost` says, until a level is chosen (or `limit` frames).
Quality RunAuto(AutoQuality& a, const std::function<double(Quality, int)>& cost, int limit = 1000) {
  // `cost` gets the level in force before the frame is counted, and a frame number that runs on
  // across level changes. The limit ends the loop if no level is ever chosen.
  for (int frame = 0; frame < limit && !a.chosen(); ++frame) a.Frame(cost(a.level(), frame));
  return a.level();
}

TEST(AutoQualityTest, PicksTheHighestLevelThatHolds60Fps) {
  struct Case {
    const char* name;
    double high, medium, low;  // seconds a frame
    Quality want;
  };
  // The cases sit right at the boundary: a frame of exactly this length still holds the level, one
  // 0.1% longer drops it.
  const double limit = AutoQuality::kSlowestFrame;
  const Case cases[] = {
      {"fast machine", 0.008, 0.006, 0.004, Quality::High},
      {"high just holds", limit, 0.006, 0.004, Quality::High},
      {"high just misses", limit * 1.001, 0.006, 0.004, Quality::Medium},
      {"only low holds", 0.040, 0.025, 0.012, Quality::Low},
      {"nothing holds: the lowest", 0.090, 0.070, 0.050, Quality::Low},
  };
  for (const Case& c : cases) {
    AutoQuality a;
    EXPECT_EQ(a.level(), Quality::High) << c.name << ": it starts at the top";
    // The clock depends only on the level, so each step down at once changes the measured time, as
    // on a real machine.
    const Quality got = RunAuto(a, [&](Quality q, int) {
      return q == Quality::High ? c.high : q == Quality::Medium ? c.medium : c.low;
    });
    EXPECT_TRUE(a.chosen()) << c.name;
    EXPECT_EQ(got, c.want) << c.name;
    // The reason is checked too, so the text given for the choice cannot disagree with the level
    // chosen.
    EXPECT_NE(a.reason().find(std::string("chose ") + NameOf(c.want)), std::string::npos) << a.reason();
  }
}

TEST(AutoQualityTest, HoldsItsChoiceAndIgnoresTheSettlingFramesAndStragglers) {
  AutoQuality a;
  int frames = 0;
  // The frames right after a change are slow (maps made, models uploaded) and one frame in
  // ten is held up by the machine: neither may decide the level.
  const Quality got = RunAuto(a, [&](Quality, int frame) {
    ++frames;
    // The frame's place within one level's run of settling frames followed by timed ones.
    const int sinceStart = frame % (AutoQuality::kSettleFrames + AutoQuality::kTimedFrames);
    if (sinceStart < AutoQuality::kSettleFrames) return 0.5;
    // With one frame in ten at 0.2 s and the rest at 0.010 s, the mean is about 0.029 s, or 34
    // fps, which would fail 60 fps. The typical frame is 100 fps, and that is the figure the
    // reason must report, so a plain average would not pass.
    return sinceStart % 10 == 0 ? 0.2 : 0.010;
  });
  EXPECT_EQ(got, Quality::High);
  EXPECT_EQ(frames, AutoQuality::kSettleFrames + AutoQuality::kTimedFrames) << "one level timed, once";
  // Once chosen, even frames of a whole second do not reopen the question.
  for (int i = 0; i < 500; ++i) EXPECT_EQ(a.Frame(1.0), Quality::High) << "a chosen level is held";
  EXPECT_NE(a.reason().find("high 100 fps"), std::string::npos) << a.reason();
}

TEST(AutoQualityTest, StepsDownOneLevelAtATime) {
  AutoQuality a;
  std::string seen;
  RunAuto(a, [&](Quality q, int) {
    // Adds a level's first letter only when it differs from the last one, so the many frames at
    // one level leave one letter. "hml" then shows that no level was skipped or visited twice.
    if (seen.empty() || seen.back() != NameOf(q)[0]) seen += NameOf(q)[0];
    return 0.1;
  });
  EXPECT_EQ(seen, "hml");
  // Low fails as well at 0.1 s a frame but is still chosen, there being nothing below it, and the
  // reason has to say so.
  EXPECT_NE(a.reason().find("no level holds 60 fps"), std::string::npos) << a.reason();
}

// Compares the levels with each other rather than with fixed numbers, so the table can be tuned as
// long as its order holds.
TEST(QualityLevelsTest, EachLevelCostsLessThanTheOneAbove) {
  const QualityLook low = LookOf(Quality::Low), medium = LookOf(Quality::Medium), high = LookOf(Quality::High);
  EXPECT_FALSE(low.shadows);
  EXPECT_TRUE(medium.shadows && high.shadows);
  EXPECT_LT(medium.shadowMapSize, high.shadowMapSize);
  EXPECT_LT(low.renderScale, medium.renderScale);
  EXPECT_LT(medium.renderScale, high.renderScale);
  EXPECT_EQ(high.renderScale, 1.0f);
  EXPECT_LE(medium.multisampling, high.multisampling);
  for (Quality q : {Quality::Auto, Quality::Low, Quality::Medium, Quality::High}) {
    Quality back = Quality::Auto;
    // The return value matters most for Auto, where `back` already holds the expected answer
    // before the call.
    ASSERT_TRUE(QualityNamed(NameOf(q), back));
    EXPECT_EQ(back, q);
  }
  // A failed lookup must leave the output as it was, and names match by exact case, so "High" is
  // refused.
  Quality untouched = Quality::Low;
  EXPECT_FALSE(QualityNamed("ultra", untouched));
  EXPECT_FALSE(QualityNamed("High", untouched));
  EXPECT_EQ(untouched, Quality::Low);
}

TEST(QualitySettingTest, GoesRoundInThePauseMenuAndSurvivesTheSettingsFile) {
  namespace fs = std::filesystem;
  const fs::path file = fs::path(::testing::TempDir()) / ("forgeyard_quality_" + std::to_string(getpid()) + ".txt");
  WindowSettings s;
  EXPECT_EQ(s.quality, Quality::Auto) << "the default measures the machine";
  PauseMenu menu;
  menu.Open();
  std::string order;
  // Four presses go once round and end on auto again, so each of the four values is also saved and
  // loaded on the way.
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(menu.Press(PauseMenu::kQuality, s), PauseMenu::Action::SettingsChanged);
    order += std::string(NameOf(s.quality)) + " ";
    std::string problem;
    ASSERT_TRUE(s.Save(file.string(), &problem)) << problem;
    EXPECT_EQ(WindowSettings::Load(file.string(), &problem), s);
    EXPECT_EQ(problem, "");
  }
  EXPECT_EQ(order, "low medium high auto ");

  // Opening the stream empties the file left by the last save, so only these two lines are loaded.
  std::ofstream(file) << "quality = ultra\nshadows = off\n";
  std::string problem;
  const WindowSettings bad = WindowSettings::Load(file.string(), &problem);
  EXPECT_EQ(bad.quality, Quality::Auto);
  EXPECT_FALSE(bad.shadows) << "the other lines still apply";
  EXPECT_NE(problem.find(":1: quality wants auto, low, medium or high"), std::string::npos) << problem;
  fs::remove(file);
}

}  // namespace
}  // namespace fy::view
