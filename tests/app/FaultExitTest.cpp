// The executable on faulty outside files: refused at once with a line naming what is wrong,
// a failed write is a non-zero exit, and an output path never destroys a file the run uses.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "platform/store/StoreTestSupport.h"
#include "support/RunCommand.h"

namespace fy {
namespace {

using testing::Forgeyard;
using testing::ReadBytes;
using testing::RunResult;
using testing::TempDir;
using testing::WriteBytes;

// A bound on the whole run, so that a loader that waits on a FIFO fails instead of hanging.
const std::string kBounded = "timeout 20 ";

// The file must be refused by its size alone, with the path and the exact byte count in the
// message.
TEST(FaultExit, AHugeSparseBalanceFileIsRefusedBeforeItIsRead) {
  if (FY_ENGINE_ONLY) GTEST_SKIP() << "needs the game scenes";
  TempDir dir;
  const std::string path = dir.File("b.json");
  WriteBytes(path, "");
  // Extends the empty file to 3 x 2^30 = 3221225472 bytes without writing them; this is the number
  // the message must show.
  ASSERT_EQ(::truncate(path.c_str(), 3LL << 30), 0);
  // Under a 4 GB address space, reading it whole would abort. (AddressSanitizer's shadow
  // memory needs more address space than that: there the run is bounded in time only.)
#if defined(__SANITIZE_ADDRESS__)
  const std::string limit;
#else
  const std::string limit = "prlimit --as=4000000000 ";
#endif
  // `timeout` leads the command, so it bounds everything after it. When time runs out it exits
  // with 124, which the status check below reports.
  const RunResult r =
      testing::RunCommand(kBounded + limit + FY_APP_PATH + " sim --seconds 1 --balance " + path + " 2>&1");
  EXPECT_EQ(r.status, 2) << r.out;
  EXPECT_NE(r.out.find(path + ": is 3221225472 bytes; a balance file is at most"), std::string::npos) << r.out;
}

TEST(FaultExit, AFifoOrADeviceIsRefusedAtOnceAsBalanceOrScript) {
  if (FY_ENGINE_ONLY) GTEST_SKIP() << "needs the game scenes";
  TempDir dir;
  const std::string fifo = dir.File("fifo");
  // Opening a FIFO to read normally waits for a writer, and none ever comes here. /dev/zero is the
  // other trap: it opens at once but never ends.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& args : {"--balance " + fifo, "--script " + fifo, std::string("--script /dev/zero")}) {
    const RunResult r = testing::RunCommand(kBounded + FY_APP_PATH + " sim --seconds 1 " + args + " 2>&1");
    EXPECT_EQ(r.status, 2) << args << "\n" << r.out;
    EXPECT_NE(r.out.find(": is not a regular file"), std::string::npos) << args << "\n" << r.out;
  }
}

TEST(FaultExit, APathWithANewlineOrEscReachesStderrEscaped) {
  TempDir dir;
  // The name holds a real newline and an ESC sequence that clears a terminal. The hex escape ends
  // at '[', which is no hex digit.
  const std::string path = dir.File("a\nb\x1b[2Jc.db");
  // The file has to exist: the refusal to overwrite it is the message that quotes the path.
  WriteBytes(path, "");
  // The single quotes make the shell pass the newline on as part of the path; bare, it would end
  // the command.
  const RunResult r =
      testing::RunCommand(std::string(FY_APP_PATH) + " sim --scene fries --seconds 1 --save '" + path + "' 2>&1");
  EXPECT_EQ(r.status, 2) << r.out;
  EXPECT_NE(r.out.find("a\\x0Ab\\x1B[2Jc.db exists; pass --continue"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find('\x1b'), std::string::npos) << r.out;
  // The one newline left is the end of the message, so the path added none.
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
}

TEST(FaultExit, AnEventsFileThatCannotBeWrittenIsANonZeroExit) {
  // On Linux each write to /dev/full fails as if the disk were full, though opening it works.
  const RunResult r = Forgeyard("sim --scene fries --seconds 5 --events /dev/full");
  // A run that started and then failed exits with 1; refused arguments give 2.
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_NE(r.out.find("the events file /dev/full could not be written (No space left on device)"), std::string::npos)
      << r.out;
}

TEST(FaultExit, AFullStandardOutputIsANonZeroExit) {
  // The shell applies redirections from left to right: stderr first joins the captured output,
  // then stdout alone moves to /dev/full. In the other order the message would go there too.
  const RunResult r = testing::RunCommand(std::string(FY_APP_PATH) + " sim --scene fries --seconds 2 2>&1 >/dev/full");
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_NE(r.out.find("could not be written to standard output (No space left on device)"), std::string::npos)
      << r.out;
}

TEST(FaultExit, AnEventsPathNamingTheSaveIsRefusedAndTheSaveKept) {
  TempDir dir;
  const std::string save = dir.File("S.db");
  ASSERT_EQ(Forgeyard("sim --scene fries --seconds 2 --save " + save).status, 0);
  ASSERT_EQ(::symlink(save.c_str(), dir.File("other-name").c_str()), 0);
  // Taken after the first run has filled the save, so that any write by the refused runs below
  // would show.
  const std::string before = ReadBytes(save);
  // Four ways to reach the save's files: its own path, a symbolic link, the name with "-wal"
  // added, and a path with "/./" in it. Comparing the strings would catch only the first.
  for (const std::string& events : {save, dir.File("other-name"), save + "-wal", dir.path() + "/./S.db"}) {
    const RunResult r = Forgeyard("sim --scene fries --seconds 2 --continue --save " + save + " --events " + events);
    EXPECT_EQ(r.status, 2) << events << "\n" << r.out;
    EXPECT_NE(r.out.find("which this run uses; writing it would destroy it"), std::string::npos) << r.out;
  }
  // A plain comparison inside EXPECT_TRUE keeps a failure from printing the binary contents.
  EXPECT_TRUE(ReadBytes(save) == before);
  // A file of its own beside the save is fine.
  EXPECT_EQ(
      Forgeyard("sim --scene fries --seconds 2 --continue --save " + save + " --events " + dir.File("e.jsonl")).status,
      0);
}

TEST(FaultExit, TheWindowQuittingWithChangesNotOnDiskSaysSoAndExitsNonZero) {
  TempDir dir;
  const std::string save = dir.File("S.db");
  // Creates the save first, so that the other process has a file to lock.
  ASSERT_EQ(Forgeyard("sim --scene fries --seconds 1 --save " + save).status, 0);
  // Another program holds the whole save locked while the window plays and quits.
  testing::LockingProcess other(save);
  // Without the lock held, the window could save as usual and the run would not show the failure.
  ASSERT_TRUE(other.locked());
  // SDL's offscreen driver lets the window open without a display.
  const RunResult r = testing::RunCommand("env SDL_VIDEODRIVER=offscreen " + std::string(FY_APP_PATH) +
                                          " play --scene fries --frames 20 --save " + save + " 2>&1");
  if (r.status == 1 && r.out.find("cannot open the game window") != std::string::npos)
    GTEST_SKIP() << "this machine gives no GL context: " << r.out;
  EXPECT_EQ(r.status, 1) << r.out;
  // The report and the exit status of 1 are expected even with a count of 0 changed values.
  EXPECT_NE(r.out.find("forgeyard: 0 changed value(s) from the last"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("are not on disk: save file '" + save + "' could not be used"), std::string::npos) << r.out;
}

TEST(FaultExit, AReportIntoAFolderHoldingAnotherIsRefusedUnlessReplacedOrAddedTo) {
  if (FY_ENGINE_ONLY) GTEST_SKIP() << "needs the game scenes";
  TempDir dir;
  const std::string out = dir.File("report");
  // The shell does not create folders for a redirection, so runs/ must be there before the command
  // below.
  std::filesystem::create_directories(out + "/runs");
  const RunResult earlier = testing::RunCommand(
      std::string(FY_APP_PATH) + " sim --seed 2 --seconds 30 --player cheapest --json > " + out + "/runs/earlier.json");
  ASSERT_EQ(earlier.status, 0);
  // Seed 1 here against seed 2 in the earlier run, so the two are different runs.
  const std::string report = "report --seeds 1 --player cheapest --seconds 30 --jobs 1 --out " + out;
  const RunResult refused = Forgeyard(report);
  EXPECT_EQ(refused.status, 2) << refused.out;
  EXPECT_NE(refused.out.find("--out " + out + " holds another report (1 run(s)); pass --replace"), std::string::npos)
      << refused.out;
  // The refusal must come before the page is written.
  EXPECT_FALSE(std::filesystem::exists(out + "/index.html"));

  // Each run has its own file beside the page.
  const auto runsBeside = [&] {
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator(out + "/runs")) n += e.path().extension() == ".json";
    return n;
  };
  // One seed and one player make one run; with earlier.json that is 2 files. --replace then drops
  // both and leaves its own single one.
  const RunResult added = Forgeyard(report + " --add");
  ASSERT_EQ(added.status, 0) << added.out;
  EXPECT_EQ(runsBeside(), 2);
  const RunResult replaced = Forgeyard(report + " --replace");
  ASSERT_EQ(replaced.status, 0) << replaced.out;
  EXPECT_EQ(runsBeside(), 1);
  EXPECT_FALSE(std::filesystem::exists(out + "/runs/earlier.json"));
}

}  // namespace
}  // namespace fy
