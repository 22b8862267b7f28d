// Backups of the save: kept as sessions open it, checked by the checksum of the contents,
// and restored, newest good one first, when the save is damaged.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "platform/log/Log.h"
#include "platform/store/KeyValueStore.h"
#include "platform/store/StoreTestSupport.h"

namespace fy {
namespace {

using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

std::vector<std::string> BackupNames(const std::string& path) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(KeyValueStore::BackupFolderFor(path)))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

/// A save that held coins 100 when its second session opened (that session's backup), and
/// 200 when it closed.
void TwoSessions(const std::string& path) {
  KeyValueStore::Open(path)->SetInt("Coin", 100);
  auto second = KeyValueStore::Open(path);
  second->SetInt("Coin", 200);
  second->SetString("Name", "Forge yard ABCDEFGH");
}

struct Damage {
  const char* name;
  void (*spoil)(const std::string& path);
  const char* reason;
};
void PrintTo(const Damage& d, std::ostream* os) { *os << d.name; }

class StoreRestore : public ::testing::TestWithParam<Damage> {};

TEST_P(StoreRestore, ADamagedSaveIsMovedAsideAndTheNewestGoodBackupRestored) {
  TempDir dir;
  const std::string path = dir.File("save.db");
  TwoSessions(path);
  // A newer backup that is itself damaged is passed over.
  WriteBytes(KeyValueStore::BackupFolderFor(path) + "/session-99991231-235959-01.db", "not a database at all");
  GetParam().spoil(path);
  const std::string original = ReadBytes(path);

  LogCapture log;
  std::string problem;
  auto store = KeyValueStore::Open(path, &problem);
  ASSERT_TRUE(store);
  EXPECT_EQ(log.errorCount(), 1);
  EXPECT_EQ(problem.rfind("save file '" + path + "' could not be used (" + GetParam().reason + "); it was moved to '" +
                              path + ".corrupt-1' and the backup of ",
                          0),
            0u)
      << problem;
  EXPECT_NE(problem.find(" UTC was restored from '" + KeyValueStore::BackupFolderFor(path) + "/"), std::string::npos)
      << problem;
  EXPECT_EQ(log.CountContaining("could not be used either (it is not a SQLite database); an older one is tried"), 1);
  EXPECT_EQ(store->GetInt("Coin"), 100);
  EXPECT_EQ(store->notice().rfind("The save was damaged; progress was restored from the backup of ", 0), 0u)
      << store->notice();
  EXPECT_TRUE(ReadBytes(path + ".corrupt-1") == original);

  // The restored save is a good save from then on.
  store->SetInt("Coin", 150);
  store.reset();
  log.Clear();
  auto reopened = KeyValueStore::Open(path, &problem);
  EXPECT_EQ(problem, "");
  EXPECT_EQ(reopened->GetInt("Coin"), 150);
  EXPECT_EQ(reopened->notice(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Store, StoreRestore,
    ::testing::Values(Damage{"Garbage", [](const std::string& p) { WriteBytes(p, std::string(8192, '\x5A')); },
                             "it is not a SQLite database"},
                      // A value changed behind the game's back: the file is sound, its contents are not.
                      Damage{"ChangedValue",
                             [](const std::string& p) {
                               std::string bytes = ReadBytes(p);
                               const size_t at = bytes.find("ABCDEFGH");
                               ASSERT_NE(at, std::string::npos);
                               bytes[at + 7] = 'X';
                               WriteBytes(p, bytes);
                             },
                             "it is damaged: its contents do not match their checksum"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StoreBackups, TheLastThreeSessionsAndOneADayAreKept) {
  TempDir dir;
  const std::string path = dir.File("save.db");
  LogCapture log;
  for (int session = 0; session < 6; ++session) KeyValueStore::Open(path)->SetInt("Coin", session);
  const std::vector<std::string> names = BackupNames(path);
  ASSERT_EQ(names.size(), 4u) << ::testing::PrintToString(names);
  EXPECT_EQ(names[0].rfind("day-", 0), 0u);
  for (size_t i = 1; i < 4; ++i) EXPECT_EQ(names[i].rfind("session-", 0), 0u) << names[i];
  // The newest session backup holds the save as the last session opened it.
  auto newest = KeyValueStore::OpenToRead(KeyValueStore::BackupFolderFor(path) + "/" + names[3]);
  ASSERT_TRUE(newest);
  EXPECT_EQ(newest->GetInt("Coin"), 4);
  EXPECT_EQ(log.errorCount(), 0);
}

TEST(StoreBackups, AChecksumMismatchOfATamperedSaveWithoutBackupsStartsANewSave) {
  TempDir dir;
  const std::string path = dir.File("save.db");
  KeyValueStore::Open(path)->SetString("Name", "ABCDEFGH");
  std::string bytes = ReadBytes(path);
  bytes[bytes.find("ABCDEFGH")] = 'Z';
  WriteBytes(path, bytes);
  LogCapture log;
  std::string problem;
  auto store = KeyValueStore::Open(path, &problem);
  EXPECT_NE(problem.find("(it is damaged: its contents do not match their checksum); it was moved to '" + path +
                         ".corrupt-1' and a new save was started"),
            std::string::npos)
      << problem;
  EXPECT_EQ(store->size(), 0u);
}

}  // namespace
}  // namespace fy
