/*
 * Plays a two-step script in the windowed game with a save file, then opens that save in a
 * headless run and checks that the purchase is in it.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "support/RunCommand.h"
#include "support/TempDir.h"

namespace fy {
namespace {

using testing::RunResult;
using testing::TempDir;

TEST(PlayScriptTest, TheWindowPlaysAScriptAlongAndItsPurchaseIsSaved) {
  if (FY_ENGINE_ONLY) GTEST_SKIP() << "needs the game scenes";
  TempDir dir;
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before the game reads it.
  std::ofstream(dir.File("buy.sim")) << "at 0.5 tap CrusherYard/CrusherSlot1/Tap\n"
                                        "at 1.5 press Canvas/CrusherPanel/LevelButton\n";
  const std::string save = dir.File("S.db");
  const RunResult play =
      testing::RunCommand("env SDL_VIDEODRIVER=offscreen " + std::string(FY_APP_PATH) + " play --frames 150 --script " +
                          dir.File("buy.sim") + " --save " + save + " 2>&1");
  // Only this status together with this message skips; any other failure reaches the assertion
  // below.
  if (play.status == 1 && play.out.find("cannot open the game window") != std::string::npos)
    GTEST_SKIP() << "this machine gives no GL context: " << play.out;
  ASSERT_EQ(play.status, 0) << play.out;
  // Read the save back headless: the first crusher was upgraded by the script's press.
  const RunResult read = testing::Forgeyard("sim --continue --save " + save + " --seconds 0.1 --json --lean");
  ASSERT_EQ(read.status, 0) << read.out;
  // Parsing starts at the first brace, so text printed ahead of the JSON is ignored.
  const nlohmann::json j = nlohmann::json::parse(read.out.substr(read.out.find('{')));
  EXPECT_EQ(j["store"]["CrusherLevel0"], "1") << j["store"].dump();
}

}  // namespace
}  // namespace fy
