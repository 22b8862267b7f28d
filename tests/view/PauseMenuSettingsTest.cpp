/*
 * Presses the pause menu's buttons by id against a WindowSettings and checks both the changed
 * field and the text the menu then lays out, then sends settings through Save and Load on real
 * files. The menu holds only its own state (closed, open, asking about a reset), so a test must
 * call Open before a press counts, while the settings object is passed in on each call. Outcomes
 * the menu does not carry out itself, such as quitting or toggling fullscreen, come back as an
 * Action. The file half covers round trips, single lines at and past their limits, and a path that
 * cannot be written.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "view/PauseMenu.h"
#include "view/ScreenButtons.h"
#include "view/WindowSettings.h"

// The pause menu's values and the settings file: every value at its ends and past them, and
// each one through the file and back.

namespace fy::view {
namespace {

namespace fs = std::filesystem;
using Action = PauseMenu::Action;

// Shared by the layouts here; the tests look at button ids and detail texts, not at positions, so
// the exact size matters little.
const Vec2 kScreen(1080, 1920);

// The process id keeps test processes that run at once out of each other's files. Within one
// process the same `name` gives the same path, so cases that share a name rely on running one
// after another.
fs::path TempFile(const std::string& name) {
  return fs::path(::testing::TempDir()) / ("forgeyard_menu_" + std::to_string(getpid()) + "_" + name);
}

/// The open menu's button with `id`, or nullptr.
const ScreenButtons::Button* Find(const ScreenButtons& b, int id) {
  // The pointer returned points into `b`, so it is good only while `b` lives and is not laid out
  // again.
  for (const ScreenButtons::Button& button : b.buttons())
    if (button.id == id) return &button;
  return nullptr;
}

/// The value shown between a stepper's - and +: the shape after the `down` button.
std::string StepperValue(const PauseMenu& menu, const WindowSettings& s, int down) {
  // A fresh list for each call, so the text read back reflects the settings as they are now and
  // not an earlier layout.
  ScreenButtons b;
  menu.Layout(b, kScreen, s);
  const auto& all = b.buttons();
  // `k + 1 < size` keeps the look at the next shape inside the list, and also holds for an empty
  // list, where `size - 1` would wrap round.
  for (size_t k = 0; k + 1 < all.size(); ++k)
    if (all[k].id == down) return all[k + 1].detail;
  // Not a percentage, so a missing stepper shows up as a failed comparison with a readable text.
  return "(no stepper)";
}

// `button` points into the local `b`, so the text is handed back as a string of its own. A missing
// button gives a marker text instead of a null dereference.
std::string Detail(const PauseMenu& menu, const WindowSettings& s, int id) {
  ScreenButtons b;
  menu.Layout(b, kScreen, s);
  const ScreenButtons::Button* button = Find(b, id);
  return button ? button->detail : "(no button)";
}

// One volume row of the menu. The pointer to member lets one test body read and write either
// volume through `s.*value`.
struct Stepper {
  const char* name;
  int down, up;
  float WindowSettings::*value;
};

class VolumeStepperTest : public ::testing::TestWithParam<Stepper> {};

// Twelve presses are more than either default needs: sound starts at 0.8 and takes eight steps of
// a tenth to reach 0, music starts at 0.4 and takes four. The remaining presses check that the
// value stays at the end, and that such a press still reports SettingsChanged.
TEST_P(VolumeStepperTest, RunsFromMuteToFullAndStaysAtEachEnd) {
  const Stepper& st = GetParam();
  PauseMenu menu;
  menu.Open();
  WindowSettings s;
  // Down from the default reaches silence exactly, and a press more keeps it there.
  for (int k = 0; k < 12; ++k) EXPECT_EQ(menu.Press(st.down, s), Action::SettingsChanged);
  // Compared exactly on purpose: repeated subtraction of a tenth in floats can leave a tiny
  // remainder, which must not survive at the end of the range.
  EXPECT_EQ(s.*st.value, 0.0f);
  EXPECT_EQ(StepperValue(menu, s, st.down), "0%");
  // One press up is one step.
  menu.Press(st.up, s);
  EXPECT_FLOAT_EQ(s.*st.value, PauseMenu::kVolumeStep);
  EXPECT_EQ(StepperValue(menu, s, st.down), "10%");
  // One step is already made, so nine more give ten tenths, which again must be exactly 1.
  for (int k = 0; k < 9; ++k) menu.Press(st.up, s);
  EXPECT_EQ(s.*st.value, 1.0f);
  EXPECT_EQ(StepperValue(menu, s, st.down), "100%");
  EXPECT_EQ(menu.Press(st.up, s), Action::SettingsChanged);
  EXPECT_EQ(s.*st.value, 1.0f) << "past full";
  menu.Press(st.down, s);
  // Counted from full, one step down is 0.9: the extra press at the top was not stored up.
  EXPECT_FLOAT_EQ(s.*st.value, 0.9f);
  EXPECT_EQ(StepperValue(menu, s, st.down), "90%");
}

// The expected settings are the defaults with one field lowered by a step. For the sound row that
// is 0.7 for sound with music still at 0.4, so a row wired to the wrong field fails on both
// volumes.
TEST_P(VolumeStepperTest, ChangesOnlyItsOwnVolume) {
  const Stepper& st = GetParam();
  PauseMenu menu;
  menu.Open();
  WindowSettings s;
  menu.Press(st.down, s);
  WindowSettings expected;
  expected.*st.value = WindowSettings{}.*st.value - PauseMenu::kVolumeStep;
  EXPECT_FLOAT_EQ(s.soundVolume, expected.soundVolume);
  EXPECT_FLOAT_EQ(s.musicVolume, expected.musicVolume);
  EXPECT_EQ(s.shadows, expected.shadows);
  EXPECT_EQ(s.multisampling, expected.multisampling);
}

// The lambda turns `name` into the suffix of the test's name, so names must be unique and hold
// only characters GoogleTest allows there.
INSTANTIATE_TEST_SUITE_P(
    Volumes, VolumeStepperTest,
    ::testing::Values(Stepper{"Sound", PauseMenu::kSoundDown, PauseMenu::kSoundUp, &WindowSettings::soundVolume},
                      Stepper{"Music", PauseMenu::kMusicDown, PauseMenu::kMusicUp, &WindowSettings::musicVolume}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PauseMenuTest, QualityRowsCycleThroughTheirValues) {
  PauseMenu menu;
  menu.Open();
  WindowSettings s;
  EXPECT_EQ(Detail(menu, s, PauseMenu::kShadows), "on");
  EXPECT_EQ(menu.Press(PauseMenu::kShadows, s), Action::SettingsChanged);
  EXPECT_FALSE(s.shadows);
  EXPECT_EQ(Detail(menu, s, PauseMenu::kShadows), "off");
  menu.Press(PauseMenu::kShadows, s);
  EXPECT_TRUE(s.shadows);

  EXPECT_EQ(Detail(menu, s, PauseMenu::kMultisampling), "off");
  std::vector<int> seen;
  // Starting from off (0), four presses walk the whole cycle 2, 4, 8 and back to 0.
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(menu.Press(PauseMenu::kMultisampling, s), Action::SettingsChanged);
    seen.push_back(s.multisampling);
  }
  EXPECT_EQ(seen, (std::vector<int>{2, 4, 8, 0})) << "after the most samples comes off";
  s.multisampling = 4;
  EXPECT_EQ(Detail(menu, s, PauseMenu::kMultisampling), "4x (on next start)");
  s.multisampling = 3;  // not a step of the menu (an old file, a hand edit)
  menu.Press(PauseMenu::kMultisampling, s);
  // A value outside the cycle has no next step, so the press falls back to off instead of picking
  // a neighbour such as 4.
  EXPECT_EQ(s.multisampling, 0);

  // A copy from before the press, so the comparison below shows that the menu only asks for the
  // toggle and leaves the settings alone.
  const WindowSettings before = s;
  EXPECT_EQ(menu.Press(PauseMenu::kFullscreen, s), Action::ToggleFullscreen);
  EXPECT_EQ(s, before) << "the window toggles fullscreen and stores it";
  // Set by hand, because the press above changed nothing; the row only shows what the settings
  // say.
  s.fullscreen = true;
  EXPECT_EQ(Detail(menu, s, PauseMenu::kFullscreen), "on");
}

// One menu is carried through all its states in turn, so the order of the steps matters: each
// block starts from the state the block before it left.
TEST(PauseMenuTest, ResumeQuitAndTheResetConfirmation) {
  PauseMenu menu;
  WindowSettings s;
  const WindowSettings defaults;
  EXPECT_EQ(menu.Press(PauseMenu::kSoundDown, s), Action::None) << "a closed menu takes no press";
  EXPECT_EQ(s, defaults);
  ScreenButtons closed;
  menu.Layout(closed, kScreen, s);
  EXPECT_TRUE(closed.buttons().empty());

  menu.Open();
  ScreenButtons open;
  menu.Layout(open, kScreen, s);
  for (int id :
       {PauseMenu::kResume, PauseMenu::kSoundDown, PauseMenu::kSoundUp, PauseMenu::kMusicDown, PauseMenu::kMusicUp,
        PauseMenu::kShadows, PauseMenu::kMultisampling, PauseMenu::kFullscreen, PauseMenu::kReset, PauseMenu::kQuit})
    EXPECT_NE(Find(open, id), nullptr) << "button " << id;
  EXPECT_EQ(Find(open, PauseMenu::kResetConfirm), nullptr);
  // An id that belongs to no button is ignored and leaves the menu open, as the Quit press that
  // follows shows.
  EXPECT_EQ(menu.Press(12345, s), Action::None);
  EXPECT_EQ(menu.Press(PauseMenu::kQuit, s), Action::Quit);

  // Reset does nothing by itself: it returns None and swaps the buttons for a question, so
  // progress is only given up on a second, separate press.
  EXPECT_EQ(menu.Press(PauseMenu::kReset, s), Action::None);
  EXPECT_TRUE(menu.confirmingReset());
  ScreenButtons asking;
  menu.Layout(asking, kScreen, s);
  EXPECT_NE(Find(asking, PauseMenu::kResetConfirm), nullptr);
  EXPECT_NE(Find(asking, PauseMenu::kResetCancel), nullptr);
  EXPECT_EQ(Find(asking, PauseMenu::kResume), nullptr);
  EXPECT_EQ(menu.Press(PauseMenu::kSoundDown, s), Action::None) << "only the two answers count while asking";
  EXPECT_EQ(s, defaults);
  EXPECT_EQ(menu.Press(PauseMenu::kResetCancel, s), Action::None);
  EXPECT_FALSE(menu.confirmingReset());
  EXPECT_TRUE(menu.isOpen());

  menu.Press(PauseMenu::kReset, s);
  // Back goes up one level at a time. While the question is showing it only drops the question;
  // from the plain menu, further down, it closes the menu and returns Resume.
  EXPECT_EQ(menu.Back(), Action::None) << "Esc backs out of the question first";
  EXPECT_TRUE(menu.isOpen());
  EXPECT_FALSE(menu.confirmingReset());
  menu.Press(PauseMenu::kReset, s);
  // Unlike Cancel, Confirm also closes the menu, which is why the next step has to open it again.
  EXPECT_EQ(menu.Press(PauseMenu::kResetConfirm, s), Action::ResetProgress);
  EXPECT_FALSE(menu.isOpen());

  menu.Open();
  EXPECT_EQ(menu.Back(), Action::Resume);
  EXPECT_FALSE(menu.isOpen());
  menu.Open();
  EXPECT_EQ(menu.Press(PauseMenu::kResume, s), Action::Resume);
  EXPECT_FALSE(menu.isOpen());
}

class SettingsRoundTripTest : public ::testing::TestWithParam<WindowSettings> {};

TEST_P(SettingsRoundTripTest, WhatIsSavedIsLoaded) {
  const fs::path file = TempFile("roundtrip.txt");
  // Starts as a non-empty text, so the check for "" below proves that success clears an old
  // message rather than merely leaving it.
  std::string problem = "unset";
  ASSERT_TRUE(GetParam().Save(file.string(), &problem)) << problem;
  EXPECT_EQ(WindowSettings::Load(file.string(), &problem), GetParam());
  EXPECT_EQ(problem, "");
  // Save writes to a ".tmp" name beside the target first; after a success that name must be gone.
  EXPECT_FALSE(fs::exists(file.string() + ".tmp"));
  fs::remove(file);
}

// Builds settings from the five values given; a field not named here keeps its default.
WindowSettings Made(float sound, float music, bool shadows, int samples, bool fullscreen) {
  WindowSettings s;
  s.soundVolume = sound, s.musicVolume = music, s.shadows = shadows;
  s.multisampling = samples, s.fullscreen = fullscreen;
  return s;
}

// Tenths such as 0.3 and 0.7 have no exact binary form, so these cases check that enough digits
// are written for the loaded settings to compare equal. The others cover the defaults and both
// ends of the ranges.
INSTANTIATE_TEST_SUITE_P(Values, SettingsRoundTripTest,
                         ::testing::Values(WindowSettings{}, Made(0, 0, false, 0, false), Made(1, 1, true, 8, true),
                                           Made(0.3f, 0.7f, false, 2, true), Made(0.1f, 0.9f, true, 4, false)));

// One settings line and what loading it must give. For a rejected line `expected` is the field's
// default, since a bad value must not change the field.
struct LineCase {
  const char* line;
  bool accepted;
  /// The field the line sets, as the file would write it back.
  std::function<std::string(const WindowSettings&)> field;
  const char* expected;  // the field's value after loading
};
// GoogleTest finds this by argument lookup and prints the line itself when a case fails, instead
// of the struct's raw bytes.
void PrintTo(const LineCase& c, std::ostream* os) { *os << c.line; }

// std::to_string writes six decimals, which is why the expected volumes read like "0.800000".
std::string Sound(const WindowSettings& s) { return std::to_string(s.soundVolume); }
std::string Music(const WindowSettings& s) { return std::to_string(s.musicVolume); }
std::string Shadows(const WindowSettings& s) { return s.shadows ? "on" : "off"; }
std::string Full(const WindowSettings& s) { return s.fullscreen ? "on" : "off"; }
std::string Samples(const WindowSettings& s) { return std::to_string(s.multisampling); }

class SettingsLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(SettingsLineTest, EdgesAreReadAndValuesPastThemKeepTheDefault) {
  const LineCase& c = GetParam();
  const fs::path file = TempFile("line.txt");
  // The comment and the blank line put the tested line at number 3, which the error prefix must
  // name, so both have to be skipped yet counted. The unnamed stream closes at the end of this
  // statement, so the text is on disk before Load reads it.
  std::ofstream(file) << "# a comment\n\n" << c.line << "\n";
  std::string problem;
  const WindowSettings s = WindowSettings::Load(file.string(), &problem);
  fs::remove(file);
  EXPECT_EQ(c.field(s), c.expected);
  if (c.accepted) {
    EXPECT_EQ(problem, "");
  } else {
    // `rfind(prefix, 0) == 0` means "starts with": the search may only match at position 0.
    EXPECT_EQ(problem.rfind(file.string() + ":3: ", 0), 0u) << problem;
    EXPECT_NE(problem.find("(default kept)"), std::string::npos) << problem;
  }
}

// Each limit appears with a value just inside and one outside. Lines with an unknown key or
// without "=" name no field that could change, so they check that sound keeps its default.
INSTANTIATE_TEST_SUITE_P(
    Lines, SettingsLineTest,
    ::testing::Values(
        LineCase{"soundVolume = 0", true, Sound, "0.000000"}, LineCase{"soundVolume = 1", true, Sound, "1.000000"},
        LineCase{"soundVolume = 1.01", false, Sound, "0.800000"},
        LineCase{"soundVolume = -0.01", false, Sound, "0.800000"},
        LineCase{"soundVolume = nan", false, Sound, "0.800000"}, LineCase{"soundVolume =", false, Sound, "0.800000"},
        LineCase{"musicVolume = 0", true, Music, "0.000000"}, LineCase{"musicVolume = 1", true, Music, "1.000000"},
        LineCase{"musicVolume = 1.5", false, Music, "0.400000"}, LineCase{"musicVolume = -1", false, Music, "0.400000"},
        LineCase{"musicVolume = 0.5x", false, Music, "0.400000"}, LineCase{"shadows = off", true, Shadows, "off"},
        LineCase{"shadows = false", true, Shadows, "off"}, LineCase{"shadows = 0", true, Shadows, "off"},
        LineCase{"shadows = maybe", false, Shadows, "on"}, LineCase{"fullscreen = on", true, Full, "on"},
        LineCase{"fullscreen = true", true, Full, "on"}, LineCase{"fullscreen = 1", true, Full, "on"},
        LineCase{"fullscreen = 2", false, Full, "off"}, LineCase{"multisampling = 8", true, Samples, "8"},
        LineCase{"multisampling = 2", true, Samples, "2"}, LineCase{"multisampling = 0", true, Samples, "0"},
        LineCase{"multisampling = 16", false, Samples, "0"}, LineCase{"multisampling = 3", false, Samples, "0"},
        LineCase{"multisampling = -2", false, Samples, "0"}, LineCase{"  multisampling   =   4  ", true, Samples, "4"},
        LineCase{"volume = 1", false, Sound, "0.800000"}, LineCase{"soundVolume 1", false, Sound, "0.800000"}));

TEST(WindowSettingsFileTest, OnlyTheFirstBadLineIsNamedAndTheRestStillApply) {
  const fs::path file = TempFile("two.txt");
  std::ofstream(file) << "soundVolume = 2\nmusicVolume = 0.1\nshadows = 7\nfullscreen = on\n";
  std::string problem;
  const WindowSettings s = WindowSettings::Load(file.string(), &problem);
  fs::remove(file);
  EXPECT_EQ(problem, file.string() + ":1: soundVolume wants a number in 0..1 (default kept)");
  EXPECT_FLOAT_EQ(s.musicVolume, 0.1f);
  EXPECT_TRUE(s.shadows);
  EXPECT_TRUE(s.fullscreen);
}

TEST(WindowSettingsFileTest, AFolderThatCannotBeWrittenIsSaidAndNothingIsLeft) {
  // A file where the settings' folder should be.
  const fs::path blocker = TempFile("blocker");
  std::ofstream(blocker) << "x";
  // The path runs through an ordinary file, so it cannot be created whatever rights the user has;
  // a read-only folder would not stop a superuser.
  const std::string path = (blocker / "settings.txt").string();
  std::string problem;
  EXPECT_FALSE(WindowSettings{}.Save(path, &problem));
  EXPECT_EQ(problem, "cannot write the settings file '" + path + ".tmp'");
  fs::remove(blocker);
  // Only the last part of the save's path is replaced; the folder stays.
  EXPECT_EQ(WindowSettings::PathBeside("/saves/one/save.db"), "/saves/one/settings.txt");
}

}  // namespace
}  // namespace fy::view
