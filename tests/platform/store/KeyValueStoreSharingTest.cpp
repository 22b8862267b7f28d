// One game per save, and a save that another program holds or that cannot be written: the
// game never waits for it, never loses what it could not write, and says so.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/log/Log.h"
#include "platform/store/KeyValueStore.h"
#include "platform/store/StoreTestSupport.h"
#include "support/RunCommand.h"

namespace fy {
namespace {

using testing::LockingProcess;
using testing::ReadBytes;
using testing::TempDir;

using testing::RunResult;

const std::string kAsNobody = "setpriv --reuid=65534 --regid=65534 --clear-groups ";

/// Runs the game with `args`; as root, as the user nobody, so that file modes hold.
[[maybe_unused]] RunResult Forgeyard(const std::string& args) {
  const std::string asOther = ::geteuid() == 0 ? kAsNobody : "";
  return testing::RunCommand(asOther + FY_APP_PATH + " " + args + " 2>&1");
}

/// Why the game cannot run as the user nobody here (a checkout in a folder only its owner
/// may enter, say a clone under /root), or empty when it can (or need not: not root).
std::string WhyTheGameCannotRunAsNobody() {
  if (::geteuid() != 0) return "";
  static const std::string why = [] {
    // The main scene: it reads the shipped balance file and models from the checkout too.
    const RunResult r = testing::RunCommand(kAsNobody + FY_APP_PATH + " sim --seconds 0.1 2>&1");
    return r.status == 0 ? std::string()
                         : "the user nobody (65534) cannot run " + std::string(FY_APP_PATH) +
                               " from this checkout (its folder is closed to other users): " + r.out;
  }();
  return why;
}

TEST(StoreSharing, ASecondOpenOfTheSameSaveIsRefused) {
  TempDir dir;
  const std::string path = dir.File("save.db");
  LogCapture log;
  auto first = KeyValueStore::Open(path);
  ASSERT_TRUE(first);
  first->SetInt("coins", 5);
  first->Flush();

  const std::string holder = "forgeyard_tests (pid " + std::to_string(::getpid()) + ")";
  EXPECT_NE(KeyValueStore::InUseBy(path).find("is in use by " + holder), std::string::npos)
      << KeyValueStore::InUseBy(path);
  std::string problem;
  EXPECT_EQ(KeyValueStore::Open(path, &problem), nullptr);
  EXPECT_EQ(problem, "save file '" + path + "' is in use by " + holder + "; it was left alone and no save was opened");
  EXPECT_EQ(log.errorCount(), 1);

  first.reset();  // the lock goes with the store
  EXPECT_EQ(KeyValueStore::InUseBy(path), "");
  auto second = KeyValueStore::Open(path);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->GetInt("coins"), 5);
}

TEST(StoreSharing, ABusySaveDoesNotHoldFramesUpAndTheChangesLandOnceItIsFree) {
  TempDir dir;
  const std::string path = dir.File("save.db");
  LogCapture log;
  auto store = KeyValueStore::Open(path);
  store->SetInt("frame", 0);
  store->Flush();
  const uint64_t before = store->commitCount();

  double t = 0;
  {
    // What another connection in a write transaction holds: the WAL write lock, the first
    // lock byte of the -shm index (at 120 in SQLite's WAL index layout).
    LockingProcess other(path + "-shm", 120, 1);
    ASSERT_TRUE(other.locked());
    // 300 frames of 1/60 s try ~20 commits; each waited a second while the file was busy.
    const auto start = std::chrono::steady_clock::now();
    for (int frame = 1; frame <= 300; ++frame) {
      store->SetInt("frame", frame);
      store->EndFrame(t += 1.0 / 60);
    }
    store->Flush();
    const double spent = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(spent, 1.0) << "frames waited for the busy save";
    EXPECT_EQ(store->commitCount(), before);
    EXPECT_EQ(store->unsavedCount(), 1u);
    EXPECT_EQ(store->writeProblem(), "another program holds it busy");
    EXPECT_NE(store->UnsavedReport().find("1 changed value(s) from the last 5.0 s of play are not on disk"),
              std::string::npos)
        << store->UnsavedReport();
    EXPECT_EQ(log.CountContaining("is busy (another program holds it); changes are kept in memory and retried"), 1);
  }
  for (int frame = 301; frame <= 330; ++frame) {
    store->SetInt("frame", frame);
    store->EndFrame(t += 1.0 / 60);
  }
  EXPECT_GT(store->commitCount(), before);
  EXPECT_EQ(store->writeProblem(), "");
  store.reset();
  EXPECT_EQ(KeyValueStore::Open(path)->GetInt("frame"), 330);
  EXPECT_EQ(log.errorCount(), 0);
}

#if !FY_ENGINE_ONLY
TEST(StoreSharing, ASecondGameOnTheSameSaveRefusesToStart) {
  if (std::string why = WhyTheGameCannotRunAsNobody(); !why.empty()) GTEST_SKIP() << why;
  TempDir dir;
  const std::string path = dir.File("save.db");
  ::chmod(dir.path().c_str(), 0777);  // the game may run as another user (see Forgeyard)
  auto running = KeyValueStore::Open(path);
  running->SetInt("Coin", 77);
  running->Flush();
  const RunResult r = Forgeyard("sim --save " + path + " --continue --seconds 1");
  EXPECT_EQ(r.status, 2) << r.out;
  EXPECT_EQ(r.out, "forgeyard: save file '" + path + "' is in use by forgeyard_tests (pid " +
                       std::to_string(::getpid()) + "); close that game first, or pass another --save\n");
  EXPECT_EQ(running->GetInt("Coin"), 77);
}

TEST(StoreSharing, AReadOnlySaveIsReadNotMovedAsideAndTheSimSaysWhatIsNotOnDisk) {
  if (std::string why = WhyTheGameCannotRunAsNobody(); !why.empty()) GTEST_SKIP() << why;
  TempDir dir;
  const std::string path = dir.File("save.db");
  {
    auto store = KeyValueStore::Open(path);
    store->SetInt("Coin", 500);
  }
  std::filesystem::remove(path + ".lock");
  const std::string original = ReadBytes(path);
  ::chmod(path.c_str(), 0444);
  ::chmod(dir.path().c_str(), 0555);
  const RunResult r = Forgeyard("sim --save " + path + " --continue --seconds 5");
  ::chmod(dir.path().c_str(), 0700);
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_NE(r.out.find("save file '" + path + "' cannot be written (it or its folder is read-only); it was read"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("s of play are not on disk: save file '" + path + "' (it or its folder is read-only)"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(r.out.find("could not be used"), std::string::npos) << r.out;
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"save.db"});
  EXPECT_TRUE(ReadBytes(path) == original);
}
#endif

}  // namespace
}  // namespace fy
