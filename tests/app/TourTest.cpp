#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/RunCommand.h"
#include "support/TempDir.h"

namespace fy {
namespace {

using testing::RunResult;
using testing::TempDir;

TEST(TourTest, PicturesEveryPlaceFromASaveItSetsUpCleanly) {
  if (FY_ENGINE_ONLY) GTEST_SKIP() << "needs the game scenes";
  TempDir dir;
  const RunResult r = testing::RunCommand("env SDL_VIDEODRIVER=offscreen " + std::string(FY_APP_PATH) +
                                          " play --tour " + dir.path() + " 2>&1");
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
    if (line.rfind("tour: ", 0) != 0) continue;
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
}

}  // namespace
}  // namespace fy
