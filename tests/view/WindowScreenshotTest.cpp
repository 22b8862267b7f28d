#include <gtest/gtest.h>
#include <stb_image.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "support/RunCommand.h"

namespace {

using fy::testing::RunResult;

// The game's window run through the shell, its output and errors together.
RunResult RunCommand(const std::string& command) { return fy::testing::RunCommand(command + " 2>&1"); }

bool NoGlContext(const RunResult& r) {
  return r.status == 1 && r.out.find("cannot open the game window") != std::string::npos;
}

std::string PlayCommand(const std::string& args) {
  return "env SDL_VIDEODRIVER=offscreen " + std::string(FY_APP_PATH) + " play --scene fries " + args;
}

// The window on a machine without a display: SDL's offscreen driver makes a GL context
// through EGL (Mesa llvmpipe), and the picture is read back from the back buffer.
TEST(WindowScreenshotTest, PlayWritesAPictureOfTheScene) {
  const std::filesystem::path dir =
      std::filesystem::path(::testing::TempDir()) / ("forgeyard_view_" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::string png = (dir / "fries.png").string();
  const std::string save = (dir / "save.db").string();

  const RunResult r = RunCommand(PlayCommand("--frames 30 --screenshot " + png + " --save " + save));
  if (NoGlContext(r)) GTEST_SKIP() << "this machine gives no GL context: " << r.out;
  ASSERT_EQ(r.status, 0) << r.out;

  int w = 0, h = 0, channels = 0;
  unsigned char* pixels = stbi_load(png.c_str(), &w, &h, &channels, 3);
  ASSERT_NE(pixels, nullptr) << "not a readable PNG: " << png;
  EXPECT_EQ(w, 540);  // the default portrait window
  EXPECT_EQ(h, 960);

  // Flat-shaded boxes give few distinct colours, but a drawn scene has several that each
  // cover a fair share of the picture; a blank or failed frame has one.
  std::map<unsigned, int> coverage;
  for (int i = 0; i < w * h; ++i) {
    const unsigned char* p = pixels + i * 3;
    ++coverage[static_cast<unsigned>(p[0]) << 16 | static_cast<unsigned>(p[1]) << 8 | p[2]];
  }
  int sizeable = 0;
  for (const auto& [colour, count] : coverage) sizeable += count * 100 >= w * h;
  EXPECT_GE(sizeable, 3) << "the picture is (nearly) one flat colour: " << coverage.size() << " colours in all";

  // The picture's first row is its top and its channels are in order: the top left corner
  // is the kitchen's side wall, turned from the sun and lit by the blue sky alone (more blue
  // than red), the bottom left the floor tiles out in the sun (far brighter).
  const unsigned char* top = pixels;
  const unsigned char* bottom = pixels + static_cast<size_t>((h - 1) * w) * 3;
  EXPECT_GE(top[2], top[0] + 8) << "top left pixel " << int(top[0]) << "," << int(top[1]) << "," << int(top[2]);
  for (int c = 0; c < 3; ++c)
    EXPECT_GE(bottom[c], top[c] + 60) << "channel " << c << ": the bottom left (" << int(bottom[c])
                                      << ") is no brighter than the top left (" << int(top[c]) << ")";
  stbi_image_free(pixels);
  std::filesystem::remove_all(dir);
}

// A picture that cannot be written is a failed run, not a silent success.
TEST(WindowScreenshotTest, AnUnwritableScreenshotFailsTheRun) {
  const std::filesystem::path dir =
      std::filesystem::path(::testing::TempDir()) / ("forgeyard_view_bad_" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::string png = (dir / "missing" / "shot.png").string();
  const RunResult r =
      RunCommand(PlayCommand("--frames 2 --screenshot " + png + " --save " + (dir / "save.db").string()));
  if (NoGlContext(r)) GTEST_SKIP() << "this machine gives no GL context: " << r.out;
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_NE(r.out.find("cannot write the screenshot '" + png + "'"), std::string::npos) << r.out;
  EXPECT_FALSE(std::filesystem::exists(png));
  std::filesystem::remove_all(dir);
}

// A save that cannot be made (its folder would sit under a plain file) is played in memory,
// and the window says so across the top for as long as it lasts.
TEST(WindowScreenshotTest, ASaveThatIsNotWrittenShowsARedBanner) {
  const std::filesystem::path dir =
      std::filesystem::path(::testing::TempDir()) / ("forgeyard_view_banner_" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "plain") << "not a folder";
  const std::string png = (dir / "banner.png").string();
  const RunResult r =
      RunCommand(PlayCommand("--frames 30 --screenshot " + png + " --save " + (dir / "plain" / "save.db").string()));
  if (NoGlContext(r)) GTEST_SKIP() << "this machine gives no GL context: " << r.out;
  // Progress that never reached a save is a failed run, said at the end.
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_NE(r.out.find("are not on disk: save file '"), std::string::npos) << r.out;
  int w = 0, h = 0, channels = 0;
  unsigned char* pixels = stbi_load(png.c_str(), &w, &h, &channels, 3);
  ASSERT_NE(pixels, nullptr) << "not a readable PNG: " << png;
  // The banner's red where the sky was, above the top fifth of a row of text; the sky below.
  const auto reddish = [&](int x, int y) {
    const unsigned char* p = pixels + (y * w + x) * 3;
    return p[0] > 140 && p[1] < 70 && p[2] < 90;
  };
  EXPECT_TRUE(reddish(0, 0) && reddish(w - 1, 2)) << "no banner at the top";
  EXPECT_FALSE(reddish(0, h / 3)) << "the banner covers the scene";
  stbi_image_free(pixels);
  std::filesystem::remove_all(dir);
}

}  // namespace
