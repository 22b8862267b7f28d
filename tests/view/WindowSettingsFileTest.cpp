// The settings file is outside input: read only when it is a small regular file, and a
// byte order mark an editor put in front does not cost the first line.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/store/StoreTestSupport.h"
#include "view/WindowSettings.h"

namespace fy::view {
namespace {

using fy::testing::TempDir;
using fy::testing::WriteBytes;

TEST(WindowSettingsFile, AFifoIsRefusedAtOnceWithTheDefaults) {
  TempDir dir;
  const std::string path = dir.File("settings.txt");
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);  // no writer: reading it would wait for ever
  std::string problem;
  EXPECT_EQ(WindowSettings::Load(path, &problem), WindowSettings());
  EXPECT_EQ(problem, path + ": is not a regular file (defaults kept)");
}

TEST(WindowSettingsFile, AFileOverItsLimitIsNotRead) {
  TempDir dir;
  const std::string path = dir.File("settings.txt");
  WriteBytes(path, "soundVolume = 0.1\n" + std::string(64 * 1024, '#'));
  std::string problem;
  EXPECT_EQ(WindowSettings::Load(path, &problem).soundVolume, WindowSettings().soundVolume);
  EXPECT_NE(problem.find("a settings file is at most 65536"), std::string::npos) << problem;
  WriteBytes(path, "soundVolume = 0.1\n" + std::string(64 * 1024 - 18, '#'));
  EXPECT_FLOAT_EQ(WindowSettings::Load(path, &problem).soundVolume, 0.1f);
  EXPECT_EQ(problem, "");
}

TEST(WindowSettingsFile, AByteOrderMarkBeforeTheFirstLineIsSkipped) {
  std::string problem;
  const WindowSettings s =
      WindowSettings::Parse("\xEF\xBB\xBFsoundVolume = 0.25\r\nshadows = off\n", "s.txt", &problem);
  EXPECT_EQ(problem, "");
  EXPECT_FLOAT_EQ(s.soundVolume, 0.25f);
  EXPECT_FALSE(s.shadows);
  // Only at the very start: further in it is an unknown setting, named printably.
  WindowSettings::Parse("shadows = off\n\xEF\xBB\xBFsoundVolume = 0.25\n", "s.txt", &problem);
  EXPECT_EQ(problem, "s.txt:2: unknown setting '\\xEF\\xBB\\xBFsoundVolume' (default kept)");
}

}  // namespace
}  // namespace fy::view
