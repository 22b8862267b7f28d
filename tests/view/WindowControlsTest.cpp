/*
 * Drives the window's controls with hand-made SDL events against a world on a real save file, and
 * checks pausing, commits, area jumps, the reset and the settings file. Key and Click build events
 * and pass them through Send to the controls, and WindowFrames then lets game time and the button
 * layout move on. The controls are built on the current world, so they have to go before that
 * world is replaced or torn down. Tests that restart call StartWorld again on the same save path.
 */
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/AreaJumps.h"
#include "app/AreaRow.h"
#include "interaction/InteractionScene.h"
#include "view/PlayFiles.h"
#include "view/WindowControls.h"

namespace fy {
namespace {

namespace fs = std::filesystem;
using testing::InteractionScene;
using view::PauseMenu;
using view::WindowControls;

// The window is half the world screen in each direction, so one window point covers two screen
// units.
const Vec2 kWindow(540, 960);
const Vec2 kScreen(1080, 1920);

/// The main-scene stand-in on a save file in a private folder, in a later run, driven
/// through the window's controls with events made as SDL makes them.
class WindowControlsTest : public InteractionScene {
 protected:
  void SetUp() override {
    InteractionScene::SetUp();
    // Process id and test name keep parallel runs apart; clearing the folder first drops what an
    // earlier run with the same id left.
    dir = fs::path(::testing::TempDir()) / ("forgeyard_controls_" + std::to_string(getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    savePath = (dir / "save.db").string();
    settingsPath = view::WindowSettings::PathBeside(savePath);
    StartWorld();
  }
  void TearDown() override {
    controls.reset();
    InteractionScene::TearDown();
    fs::remove_all(dir);
  }
  /// A world on the save, as the game starts it, with the window's controls and area row.
  void StartWorld() {
    // The old controls go before MakeWorld replaces the world they were built on; on the first
    // call there are none and this does nothing.
    controls.reset();
    WorldOptions o;
    o.savePath = savePath;
    MakeWorld(std::move(o));
    BuildScene(/*completed=*/true);
    StepFrames(2);
    view::WindowHooks hooks;
    app::HookAreaRow(hooks, areas);
    // Fullscreen requests are only recorded, so the tests need no real window.
    hooks.setFullscreen = [this](bool on) { fullscreenCalls.push_back(on); };
    controls = std::make_unique<WindowControls>(world(), settings, settingsPath, std::move(hooks));
  }

  void Send(const SDL_Event& e) { controls->Handle(e, kWindow, kScreen); }
  void Key(SDL_Keycode key) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    Send(e);
    e.type = SDL_KEYUP;
    Send(e);
  }
  /// A click on the centre of the window button `id`; false when there is none.
  bool Click(int id) {
    for (const auto& b : controls->buttons().buttons()) {
      if (b.id != id) continue;
      // The centre is copied out and the loop left right after the events, since handling a press
      // can change the button list being walked.
      const Vec2 c = (b.min + b.max) * 0.5f;
      SDL_Event e{};
      e.type = SDL_MOUSEBUTTONDOWN;
      e.button.button = SDL_BUTTON_LEFT;
      // SDL counts y down from the top, the world screen up from the bottom: a centre at (200,
      // 250) becomes window point (100, 835).
      e.button.x = static_cast<int>(c.x * kWindow.x / kScreen.x);
      e.button.y = static_cast<int>((kScreen.y - c.y) * kWindow.y / kScreen.y);
      Send(e);
      e.type = SDL_MOUSEBUTTONUP;
      Send(e);
      return true;
    }
    // No failure is raised here, so a test can also assert that a button is absent.
    return false;
  }
  /// Frames as the window runs them.
  void WindowFrames(int n) {
    for (int i = 0; i < n; ++i) {
      controls->EndEvents();
      controls->Frame(1.0 / 60);
      // Layout comes last, so the next Click looks among buttons that match the state after the
      // frame.
      controls->Layout(world().screenSize());
    }
  }

  fs::path dir;
  std::string savePath, settingsPath;
  // The controls write their changes into this object, which outlives them and is handed on to the
  // next ones by StartWorld.
  view::WindowSettings settings;
  AreaJumps areas;
  std::vector<bool> fullscreenCalls;
  std::unique_ptr<WindowControls> controls;
};

TEST_F(WindowControlsTest, PauseStopsGameTimeAndCommits) {
  world().store().SetInt("Probe", 1);
  // Counted after the write, so a higher count later can only come from the pause.
  const uint64_t commits = world().store().commitCount();
  Key(SDLK_ESCAPE);
  ASSERT_TRUE(controls->paused());
  EXPECT_GT(world().store().commitCount(), commits) << "pausing commits the save";
  const double t = world().time().gameTime;
  WindowFrames(120);
  EXPECT_EQ(world().time().gameTime, t) << "no game time passes while paused";

  ASSERT_TRUE(Click(PauseMenu::kResume));
  EXPECT_FALSE(controls->paused());
  WindowFrames(60);
  // 60 frames of 1/60 s make one second; the tolerance takes up the rounding of the sum.
  EXPECT_NEAR(world().time().gameTime - t, 1.0, 1e-6);

  // The pause button does the same as Esc; Esc in the menu resumes.
  ASSERT_TRUE(Click(WindowControls::kPauseButton));
  EXPECT_TRUE(controls->paused());
  Key(SDLK_ESCAPE);
  EXPECT_FALSE(controls->paused());
}

TEST_F(WindowControlsTest, FocusLossPausesAndCommits) {
  world().store().SetInt("Probe", 2);
  const uint64_t commits = world().store().commitCount();
  controls->FocusLost();
  EXPECT_GT(world().store().commitCount(), commits);
  EXPECT_TRUE(controls->paused());
}

TEST_F(WindowControlsTest, ThePausedWorldHearsNoPresses) {
  Key(SDLK_ESCAPE);
  ASSERT_TRUE(controls->paused());
  // The crusher is a spot whose tap opens a panel in play, so a press that leaked through the
  // pause would show after resuming.
  const Vec2 at = ScreenPointOf(*taps.crusher);
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = static_cast<int>(at.x / 2);
  e.button.y = static_cast<int>((kScreen.y - at.y) / 2);
  Send(e);
  e.type = SDL_MOUSEBUTTONUP;
  Send(e);
  Key(SDLK_ESCAPE);
  WindowFrames(3);
  EXPECT_FALSE(AnyPanelShown());
}

TEST_F(WindowControlsTest, AreaButtonsLandOnEachViewingPoint) {
  for (int k = 0; k < AreaJumps::kAreas; ++k) {
    ASSERT_TRUE(Click(k)) << "area button " << k;
    // 80 frames, about 1.3 s, give the camera rig time to arrive before its position is compared.
    WindowFrames(80);
    const Vec3 rigAt = rig.rig->transform().position(), view = rig.positions[static_cast<size_t>(k)]->position();
    EXPECT_NEAR(rigAt.x, view.x, 1e-3f) << "area " << k;
    EXPECT_NEAR(rigAt.z, view.z, 1e-3f) << "area " << k;
    EXPECT_FALSE(AnyPanelShown()) << "a jump is no tap on what lies under the button";
  }
}

TEST_F(WindowControlsTest, TheRowGivesWayToAnOpenPanel) {
  TapOn(*taps.crusher);
  // The row follows the panel only at a layout, so frames have to run after the tap and again
  // after the close.
  WindowFrames(2);
  ASSERT_TRUE(PanelShown(0));
  EXPECT_FALSE(Click(0)) << "no area row over an open panel";
  ASSERT_TRUE(Close(0));
  WindowFrames(1);
  EXPECT_TRUE(Click(1));
}

TEST_F(WindowControlsTest, LockedAreasShowTheirPrice) {
  EXPECT_EQ(AreaJumps::ShortPrice(950), "950");
  // A whole number of thousands drops its decimal, while 12500 keeps it as 12.5K.
  EXPECT_EQ(AreaJumps::ShortPrice(20000), "20K");
  EXPECT_EQ(AreaJumps::ShortPrice(1500000), "1.5M");
  EXPECT_EQ(AreaJumps::ShortPrice(12500), "12.5K");
}

TEST_F(WindowControlsTest, ResetKeepsABackupAndStartsFresh) {
  world().store().SetInt("Probe", 42);
  Key(SDLK_ESCAPE);
  ASSERT_TRUE(Click(PauseMenu::kReset));
  EXPECT_TRUE(controls->menu().confirmingReset());
  EXPECT_FALSE(controls->resetRequested()) << "nothing happens before the confirmation";
  ASSERT_TRUE(Click(PauseMenu::kResetCancel));
  EXPECT_FALSE(controls->menu().confirmingReset());
  ASSERT_TRUE(Click(PauseMenu::kReset));
  ASSERT_TRUE(Click(PauseMenu::kResetConfirm));
  // The controls only raise a request; the steps below carry the reset out.
  ASSERT_TRUE(controls->resetRequested());

  // What the game does next: the world goes, its save is set aside, a fresh one starts.
  controls.reset();
  // Replacing the world lets go of the save file before it is moved aside.
  MakeWorld();
  std::string problem;
  const std::string backup = view::SetSaveAside(savePath, &problem);
  ASSERT_EQ(problem, "");
  ASSERT_FALSE(backup.empty());
  EXPECT_NE(backup.find("save-backup-"), std::string::npos) << backup;
  EXPECT_FALSE(fs::exists(savePath));
  {
    // The inner scope closes the backup before the next world starts.
    auto old = KeyValueStore::Open(backup, &problem);
    ASSERT_TRUE(old) << problem;
    EXPECT_EQ(old->GetInt("Probe"), 42) << "the backup holds the old progress";
  }
  StartWorld();
  EXPECT_FALSE(world().store().HasKey("Probe")) << "the new world starts fresh";

  // A second reset keeps both backups.
  world().store().SetInt("Probe", 7);
  controls.reset();
  MakeWorld();
  const std::string second = view::SetSaveAside(savePath, &problem);
  // Both resets happen within moments of each other, and the names must differ even so.
  EXPECT_NE(second, backup);
  EXPECT_TRUE(fs::exists(backup) && fs::exists(second));
}

TEST_F(WindowControlsTest, SettingsSurviveARestart) {
  Key(SDLK_ESCAPE);
  ASSERT_TRUE(Click(PauseMenu::kSoundDown));
  ASSERT_TRUE(Click(PauseMenu::kSoundDown));
  ASSERT_TRUE(Click(PauseMenu::kMusicUp));
  ASSERT_TRUE(Click(PauseMenu::kShadows));
  ASSERT_TRUE(Click(PauseMenu::kMultisampling));
  Key(SDLK_F11);
  EXPECT_EQ(fullscreenCalls, std::vector<bool>{true});
  const view::WindowSettings changed = settings;
  EXPECT_FLOAT_EQ(changed.soundVolume, 0.6f);
  EXPECT_FLOAT_EQ(changed.musicVolume, 0.5f);
  EXPECT_FALSE(changed.shadows);
  EXPECT_EQ(changed.multisampling, 2);
  EXPECT_TRUE(changed.fullscreen);

  std::string problem;
  // The file is read while the controls still live, so the changes must have been written as they
  // were made, not at shutdown.
  EXPECT_EQ(view::WindowSettings::Load(settingsPath, &problem), changed);
  EXPECT_EQ(problem, "");
  EXPECT_FALSE(world().store().HasKey("soundVolume")) << "settings are no keys of the game's store";
}

TEST(WindowSettingsTest, ABadLineKeepsItsDefaultAndNamesTheLine) {
  const fs::path file = fs::path(::testing::TempDir()) / ("forgeyard_settings_" + std::to_string(getpid()) + ".txt");
  std::ofstream(file) << "musicVolume = 0.2\nsoundVolume = loud\nshadows = off\nwhat\n";
  std::string problem;
  const view::WindowSettings s = view::WindowSettings::Load(file.string(), &problem);
  EXPECT_FLOAT_EQ(s.musicVolume, 0.2f);
  EXPECT_FLOAT_EQ(s.soundVolume, view::WindowSettings{}.soundVolume);
  EXPECT_FALSE(s.shadows);
  EXPECT_NE(problem.find(":2: soundVolume wants a number in 0..1"), std::string::npos) << problem;
  // A missing file gives the plain defaults.
  EXPECT_EQ(view::WindowSettings::Load((file.string() + ".missing"), &problem), view::WindowSettings{});
  fs::remove(file);
}

}  // namespace
}  // namespace fy
