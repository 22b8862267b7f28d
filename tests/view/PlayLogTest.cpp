/*
 * Logs one info and one error line, once quiet and once verbose, then looks for both in the log
 * file and in the captured stderr. A separate test tries to set aside a save that does not exist.
 * It expects an empty name and no problem text.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/log/Log.h"
#include "view/PlayFiles.h"

namespace fy {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

struct LogCase {
  bool verbose;
  bool infoOnStderr;
};

class PlayLogTest : public ::testing::TestWithParam<LogCase> {};

// In the window the game's lines go to the log file; stderr gets them with --verbose, and
// the errors always.
TEST_P(PlayLogTest, LinesGoToTheFileAndErrorsToStderr) {
  // The process id keeps concurrent runs apart. The folder is removed and not made again here, so
  // the log file can appear only if the code under test creates the folder.
  const fs::path dir = fs::path(::testing::TempDir()) / ("forgeyard_log_" + std::to_string(getpid()));
  fs::remove_all(dir);
  const std::string path = view::LogPathBeside((dir / "save.db").string());
  EXPECT_EQ(fs::path(path).filename(), "forgeyard.log");
  ::testing::internal::CaptureStderr();
  {
    // The log is destroyed at the end of this scope, before the file is read, so lines written out
    // on closing count too.
    view::PlayLog log(path, GetParam().verbose);
    Log::Info("Did Hit");
    Log::Error("something broke");
  }
  const std::string err = ::testing::internal::GetCapturedStderr();
  const std::string file = ReadAll(path);
  EXPECT_NE(file.find("info: Did Hit\n"), std::string::npos) << file;
  EXPECT_NE(file.find("error: something broke\n"), std::string::npos) << file;
  EXPECT_NE(err.find("something broke"), std::string::npos) << err;
  EXPECT_EQ(err.find("Did Hit") != std::string::npos, GetParam().infoOnStderr) << err;
  fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Verbosity, PlayLogTest, ::testing::Values(LogCase{false, false}, LogCase{true, true}));

TEST(SaveAsideTest, NoSaveYetIsNothingToPutAside) {
  std::string problem;
  EXPECT_EQ(view::SetSaveAside((fs::path(::testing::TempDir()) / "forgeyard_no_such_save.db").string(), &problem), "");
  EXPECT_EQ(problem, "");
}

}  // namespace
}  // namespace fy
