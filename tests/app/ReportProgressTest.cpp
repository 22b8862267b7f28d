/*
 * Runs a one-run report under a pseudo-terminal and checks the time left in each redraw of its
 * progress line, before and after that run ends.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "support/RunCommand.h"
#include "support/TempDir.h"

namespace fy {
namespace {

using testing::RunResult;
using testing::TempDir;

TEST(ReportProgressTest, OnATerminalTheTimeLeftIsUnknownUntilARunHasEnded) {
  if (FY_ENGINE_ONLY) GTEST_SKIP() << "needs the game scenes";
  // Without script(1) the output would be a pipe, not a terminal.
  if (testing::RunCommand("command -v script >/dev/null").status != 0) GTEST_SKIP() << "no script(1) for a terminal";
  TempDir dir;
  // script(1) gives the report a terminal, where it redraws its progress line in place.
  const RunResult r = testing::RunCommand("script -qec '" + std::string(FY_APP_PATH) +
                                          " report --seeds 1 --player tutorial --seconds 30 --jobs 1 --out " +
                                          dir.File("out") + "' /dev/null 2>&1");
  // The -e flag makes script(1) return the report's own exit status, which this check relies on.
  ASSERT_EQ(r.status, 0) << r.out;
  int before = 0, after = 0;
  std::istringstream lines(r.out);
  // Redraws are separated by carriage returns, not newlines. Splitting there leaves other output
  // among the pieces, so those without the progress bar are skipped.
  for (std::string line; std::getline(lines, line, '\r');) {
    if (line.find("report: [") == std::string::npos) continue;
    if (line.find("0/1 runs") != std::string::npos) {
      ++before;
      EXPECT_NE(line.find(", ? left"), std::string::npos) << line;
    } else if (line.find("1/1 runs") != std::string::npos) {
      ++after;
      EXPECT_NE(line.find(", 0 s left"), std::string::npos) << line;
    }
  }
  EXPECT_GT(before, 0) << r.out;
  // The finished state is drawn exactly once.
  EXPECT_EQ(after, 1) << r.out;
}

}  // namespace
}  // namespace fy
