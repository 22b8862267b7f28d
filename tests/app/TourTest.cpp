#include <gtest/gtest.h>
#include <stb_image.h>
#include <stb_image_write.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "support/RunCommand.h"
#include "support/TempDir.h"

namespace fy {
namespace {

using testing::RunResult;
using testing::TempDir;

TEST(TourTest, PicturesEveryPlaceFromASaveItSetsUpCleanly) {
  if (FY_ENGINE_ONLY) GTEST_SKIP() << "needs the game scenes";
  TempDir dir, old;
  // An earlier tour's folder holding only its yard picture, all magenta.
  const int w = 40, h = 60;
  const std::vector<unsigned char> magenta = [&] {
    std::vector<unsigned char> px;
    for (int k = 0; k < w * h; ++k) px.insert(px.end(), {255, 0, 255});
    return px;
  }();
  ASSERT_TRUE(stbi_write_png(old.File("yard.png").c_str(), w, h, 3, magenta.data(), w * 3));
  const RunResult r = testing::RunCommand("env SDL_VIDEODRIVER=offscreen " + std::string(FY_APP_PATH) +
                                          " play --tour " + dir.path() + " --before " + old.path() + " 2>&1");
  if (r.status == 1 && r.out.find("cannot open the game window") != std::string::npos)
    GTEST_SKIP() << "this machine gives no GL context: " << r.out;
  ASSERT_EQ(r.status, 0) << r.out;
  // The tour writes its own save with everything bought: every value it stores is one the
  // game takes as it is, so nothing is logged as clamped or refused.
  EXPECT_EQ(r.out.find("warning: "), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("error: "), std::string::npos) << r.out;

  int pictures = 0;
  std::istringstream lines(r.out);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("tour: ", 0) != 0 || line.rfind("tour: no ", 0) == 0) continue;
    const std::string path = line.substr(6);
    std::ifstream png(path, std::ios::binary);
    char magic[4] = {};
    png.read(magic, 4);
    EXPECT_EQ(std::string(magic + 1, 3), "PNG") << path;
    ++pictures;
  }
  // Five areas, three side scenes and the contact sheet.
  EXPECT_GE(pictures, 9) << r.out;
  EXPECT_TRUE(std::filesystem::exists(dir.File("contact_sheet.png")));

  // The before/after sheet: each place missing from the earlier tour is told of, the yard is
  // not, and the earlier yard stands on the sheet in the first place's left half.
  for (const char* place : {"yard", "factory", "powerhouse", "dock", "hangar", "fries", "fight", "trash"}) {
    const bool missing = std::string(place) != "yard";
    EXPECT_EQ(r.out.find("tour: no " + std::string(place) + ".png in " + old.path()) != std::string::npos, missing)
        << place << "\n"
        << r.out;
  }
  int sw = 0, sh = 0, channels = 0;
  const std::unique_ptr<unsigned char, void (*)(void*)> sheet(
      stbi_load(dir.File("before_after.png").c_str(), &sw, &sh, &channels, 3), stbi_image_free);
  ASSERT_TRUE(sheet) << "no before/after sheet\n" << r.out;
  int seen = 0, right = 0, low = 0;
  for (int y = 0; y < sh; ++y)
    for (int x = 0; x < sw; ++x) {
      const unsigned char* p = sheet.get() + (y * sw + x) * 3;
      if (p[0] < 250 || p[1] > 5 || p[2] < 250) continue;
      ++seen;
      right += x >= sw / 4;
      low += y >= sh / 4;
    }
  EXPECT_GT(seen, 1000) << "the earlier yard is on the sheet";
  EXPECT_EQ(right, 0) << "beyond the first place's before half";
  EXPECT_EQ(low, 0) << "below the first row";
}

}  // namespace
}  // namespace fy
