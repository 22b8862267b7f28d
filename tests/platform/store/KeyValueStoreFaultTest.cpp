// Faults around the save that must lose nothing: a disk that is full at start, an empty save
// or backup, a second name of the save, a lock that cannot be taken, rows a foreign tool
// wrote with the wrong types.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/log/Log.h"
#include "platform/store/FaultyDisk.h"
#include "platform/store/KeyValueStore.h"
#include "platform/store/StoreTestSupport.h"

namespace fy {
namespace {

using testing::FaultyDisk;
using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

/// Runs `sql` on the file at `path` as a foreign tool would; fails the test when it fails.
void RunSql(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  // A failed ASSERT_ returns from RunSql only; the calling test goes on with the file unchanged.
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  // sqlite3_exec runs every statement in a semicolon-separated string, which lets a caller pass an
  // UPDATE and a DELETE together.
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
  // The message is allocated by SQLite and must be freed by it; on success the pointer is null and
  // this does nothing.
  sqlite3_free(error);
  sqlite3_close(db);
}

/// A count of rows, read by a foreign tool.
int CountRows(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  sqlite3_stmt* st = nullptr;
  // Stays -1 when the statement cannot be prepared or gives no row, a value that no count can
  // have. The first column of the first row is returned, so callers also use this to read a single
  // number.
  int n = -1;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
    n = sqlite3_column_int(st, 0);
  // Finalized before the close, because sqlite3_close refuses a connection that still has
  // statements. Finalizing a null statement does nothing.
  sqlite3_finalize(st);
  sqlite3_close(db);
  return n;
}

/// A save that held coins 100 when its second session opened (so its backups hold 100),
/// and 200 when it closed.
void TwoSessions(const std::string& path) {
  // Each store is a temporary that closes at the end of its statement, so these are two separate
  // sessions, one after the other.
  KeyValueStore::Open(path)->SetInt("Coin", 100);
  KeyValueStore::Open(path)->SetInt("Coin", 200);
}

// Follows one session through a full disk: the save is read, changes wait in memory, and they
// reach the file once writing works. The save and its reference bytes are made before the disk
// starts to fail.
TEST(StoreFullDisk, AGoodSaveIsPlayedFromMemoryNeverMovedAsideAndWrittenOnceTheDiskHasRoom) {
  TempDir dir;
  const std::string path = dir.File("save.db");
  TwoSessions(path);
  const std::string original = ReadBytes(path);

  FaultyDisk disk;
  disk.Fail();
  LogCapture log;
  std::string problem;
  auto store = KeyValueStore::Open(path, &problem);
  ASSERT_TRUE(store) << problem;
  // Proves that the fault was really hit; otherwise a store that opened normally could satisfy
  // some of the checks below.
  EXPECT_GT(disk.failures(), 0);
  EXPECT_NE(problem.find("save file '" + path + "' could not be used ("), std::string::npos) << problem;
  EXPECT_NE(problem.find("); it was left as it is, its progress was read, and changes are kept in memory"),
            std::string::npos)
      << problem;
  // 200 is the value in the save itself. A 100 here would mean that a backup had been used
  // although the save was good.
  EXPECT_EQ(store->GetInt("Coin"), 200);
  EXPECT_NE(store->writeProblem(), "");
  store->SetInt("Coin", 300);
  // Nothing calls Flush in this test: EndFrame alone must retry. The times passed keep rising, and
  // the frame at 5.0 is the first one after the disk is mended.
  store->EndFrame(1.0);
  store->EndFrame(2.5);  // still full: tried again, nothing moved
  for (const std::string& name : dir.Names()) EXPECT_EQ(name.find("corrupt"), std::string::npos) << name;
  // Byte for byte the same after an open and two frames with a change pending, so no failed
  // attempt left a partial write in the main file.
  EXPECT_TRUE(ReadBytes(path) == original);
  EXPECT_NE(store->UnsavedReport(), "");

  disk.Mend();
  store->EndFrame(5.0);
  EXPECT_EQ(store->writeProblem(), "");
  EXPECT_EQ(store->UnsavedReport(), "");
  store.reset();
  log.Clear();
  auto reopened = KeyValueStore::Open(path, &problem);
  ASSERT_TRUE(reopened);
  EXPECT_EQ(problem, "");
  // 300 was set while the disk was full, so this shows that the change held in memory was the one
  // written.
  EXPECT_EQ(reopened->GetInt("Coin"), 300);
  EXPECT_FALSE(std::filesystem::exists(path + ".corrupt-1"));
}

// Three values are in play: the session started from 200, holds 300 in memory, and finds 999 in
// the file. The file must win, because writing 300 would wipe out a change the session never saw.
TEST(StoreFullDisk, ASaveThatChangedWhileUnreachableIsNotWrittenOver) {
  TempDir dir;
  const std::string path = dir.File("save.db");
  TwoSessions(path);
  FaultyDisk disk;
  disk.Fail();
  LogCapture log;
  auto store = KeyValueStore::Open(path);
  ASSERT_TRUE(store);
  store->SetInt("Coin", 300);
  disk.Mend();
  // Another program changes the save before this session can reach it again.
  RunSql(path, "UPDATE kv SET v = 999 WHERE k = 'Coin'; DELETE FROM meta;");
  store->Flush();
  EXPECT_NE(store->writeProblem(), "");
  EXPECT_EQ(log.CountContaining("it no longer holds what this session started from"), 1);
  // Closing is one more chance to write, so the file is read only after the store is gone.
  store.reset();
  EXPECT_EQ(CountRows(path, "SELECT v FROM kv WHERE k = 'Coin'"), 999);
}

// An empty file alone looks like a new game; the backups beside it show that there was progress.
// Starting afresh here would silently discard it.
TEST(StoreEmptyFiles, AnEmptySaveWithBackupsIsRestoredNotANewGame) {
  TempDir dir;
  const std::string path = dir.File("save.db");
  TwoSessions(path);
  WriteBytes(path, "");
  LogCapture log;
  std::string problem;
  auto store = KeyValueStore::Open(path, &problem);
  ASSERT_TRUE(store);
  // 100, not 200: the backup was taken when the second session opened, before it changed the
  // value.
  EXPECT_EQ(store->GetInt("Coin"), 100);
  EXPECT_NE(problem.find("(it is empty, but backups of it exist); it was moved to '" + path + ".corrupt-1'"),
            std::string::npos)
      << problem;
  EXPECT_NE(store->notice(), "");
  EXPECT_TRUE(std::filesystem::exists(path + ".corrupt-1"));
}

// With no backup to go by, the empty file is used in place, but the log still says so in case the
// player expected progress.
TEST(StoreEmptyFiles, AnEmptySaveWithoutBackupsStartsANewGameSayingSo) {
  TempDir dir;
  const std::string path = dir.File("save.db");
  WriteBytes(path, "");
  LogCapture log;
  auto store = KeyValueStore::Open(path);
  ASSERT_TRUE(store);
  EXPECT_EQ(store->size(), 0u);
  EXPECT_EQ(log.CountContaining("is empty and has no backup; a new save was started in it"), 1);
}

TEST(StoreEmptyFiles, AnEmptyNewestBackupIsPassedOver) {
  TempDir dir;
  const std::string path = dir.File("save.db");
  TwoSessions(path);
  const std::string folder = KeyValueStore::BackupFolderFor(path);
  // The year 9999 puts this name after any real session backup, so it is the first one tried.
  WriteBytes(folder + "/session-99991231-235959-01.db", "");
  // 8192 bytes of 'Z' carry no SQLite header, so the save is unusable and the store must turn to
  // its backups.
  WriteBytes(path, std::string(8192, '\x5A'));
  LogCapture log;
  std::string problem;
  auto store = KeyValueStore::Open(path, &problem);
  ASSERT_TRUE(store);
  EXPECT_EQ(store->GetInt("Coin"), 100);
  EXPECT_EQ(log.CountContaining("session-99991231-235959-01.db' is empty; an older one is tried"), 1);
}

TEST(StoreEmptyFiles, OnlyEmptyBackupsAreNoRestoreAndSaySo) {
  TempDir dir;
  const std::string path = dir.File("save.db");
  TwoSessions(path);
  const std::string folder = KeyValueStore::BackupFolderFor(path);
  // The backups keep their names and lose their contents, so the store finds candidates but not
  // one it can use.
  for (const auto& e : std::filesystem::directory_iterator(folder)) WriteBytes(e.path().string(), "");
  WriteBytes(path, std::string(8192, '\x5A'));
  LogCapture log;
  std::string problem;
  auto store = KeyValueStore::Open(path, &problem);
  ASSERT_TRUE(store);
  EXPECT_EQ(store->size(), 0u);
  EXPECT_NE(problem.find(", none of its backups could be used, and a new save was started"), std::string::npos)
      << problem;
  // The player must not be told of a restore that did not take place.
  EXPECT_EQ(problem.find("restored"), std::string::npos) << problem;
}

// SQLite names the write-ahead log after the path it was given, so one file opened under two names
// could get two logs and be corrupted. Both names are tried, since a hard link has no original.
TEST(StoreSecondName, AHardLinkedSaveIsRefusedUnderEitherName) {
  TempDir dir;
  const std::string path = dir.File("save.db");
  KeyValueStore::Open(path)->SetInt("Coin", 5);
  ASSERT_EQ(::link(path.c_str(), dir.File("other.db").c_str()), 0);
  const std::string original = ReadBytes(path);
  LogCapture log;
  for (const std::string& name : {path, dir.File("other.db")}) {
    std::string problem;
    // Open returns a null store for each name, and the message gives the link count, here 2.
    EXPECT_FALSE(KeyValueStore::Open(name, &problem)) << name;
    EXPECT_NE(problem.find("has 2 names (hard links)"), std::string::npos) << problem;
  }
  EXPECT_TRUE(ReadBytes(path) == original);
}

// A symbolic link is refused by its own name, and the message points to the real path so that the
// player can open that instead.
TEST(StoreSecondName, ASymlinkedSaveIsRefused) {
  TempDir dir;
  const std::string path = dir.File("save.db");
  KeyValueStore::Open(path)->SetInt("Coin", 5);
  ASSERT_EQ(::symlink(path.c_str(), dir.File("link.db").c_str()), 0);
  LogCapture log;
  std::string problem;
  EXPECT_FALSE(KeyValueStore::Open(dir.File("link.db"), &problem));
  EXPECT_NE(problem.find("is a symbolic link to '" + path + "'"), std::string::npos) << problem;
  // A save that is held refuses the second name while the first holds it, too.
  auto held = KeyValueStore::Open(path);
  // The refused attempt must leave nothing held: the real name still opens.
  EXPECT_TRUE(held);
}

TEST(StoreSecondName, ALockFileThatCannotBeTakenRefusesTheSave) {
  TempDir dir;
  const std::string path = dir.File("save.db");
  KeyValueStore::Open(path)->SetInt("Coin", 5);
  std::filesystem::remove(path + ".lock");
  // A directory cannot be opened for writing as a file, so the lock cannot be taken. The save
  // itself is good, which leaves the lock as the only ground for refusal.
  std::filesystem::create_directory(path + ".lock");
  const std::string original = ReadBytes(path);
  LogCapture log;
  std::string problem;
  EXPECT_FALSE(KeyValueStore::Open(path, &problem));
  EXPECT_NE(problem.find("cannot be locked: its lock file '" + path + ".lock'"), std::string::npos) << problem;
  EXPECT_NE(problem.find("it was left alone and no save was opened"), std::string::npos) << problem;
  EXPECT_TRUE(ReadBytes(path) == original);
}

// One way a foreign tool can add a row for 'Level' that the store cannot take as its own, while
// the good 'Coin' row stays beside it.
struct ForeignRow {
  const char* name;
  const char* insert;  // SQL a foreign tool ran on the save
};
void PrintTo(const ForeignRow& r, std::ostream* os) { *os << r.name; }

class StoreForeignRow : public ::testing::TestWithParam<ForeignRow> {};

// The first session must skip the foreign row, warn once and then store its own 'Level'. The
// sessions after it must find an ordinary save with nothing left to report.
TEST_P(StoreForeignRow, ReadsAsMissingWithOneWarningAndIsReplacedByTheGamesOwnValue) {
  TempDir dir;
  const std::string path = dir.File("save.db");
  KeyValueStore::Open(path)->SetInt("Coin", 5);
  RunSql(path, GetParam().insert);
  LogCapture log;
  {
    auto store = KeyValueStore::Open(path);
    ASSERT_TRUE(store);
    EXPECT_FALSE(store->HasKey("Level"));
    // The default of -1 comes back, so neither the 7 nor a value converted from the foreign row
    // leaks through.
    EXPECT_EQ(store->GetInt("Level", -1), -1);
    EXPECT_EQ(log.CountContaining("they read as missing and are removed from the file"), 1);
    store->SetInt("Level", 3);
  }
  // Two more sessions, so that a warning which returns only on a later open is caught too.
  for (int session = 0; session < 2; ++session) {
    log.Clear();
    std::string problem;
    auto store = KeyValueStore::Open(path, &problem);
    ASSERT_TRUE(store);
    EXPECT_EQ(problem, "");
    // GoogleTest evaluates the streamed text only when the check fails, so lines()[0] is not
    // touched while the list is empty.
    EXPECT_EQ(log.lines().size(), 0u) << log.lines()[0].text;
    EXPECT_EQ(store->GetInt("Level"), 3);
    EXPECT_EQ(store->GetInt("Coin"), 5);
  }
  // Exactly Coin and Level. In the BlobKey case SQLite treats the blob 'Level' and the text
  // 'Level' as different keys, so a foreign row left behind would make this 3.
  EXPECT_EQ(CountRows(path, "SELECT count(*) FROM kv"), 2);
}

// The four cases are a key of the wrong type, a fractional value, a blob value, and an integer too
// wide for 32 bits. 4294967296 is 2^32, which would turn into 0 if it were simply cut to 32 bits.
INSTANTIATE_TEST_SUITE_P(Store, StoreForeignRow,
                         ::testing::Values(ForeignRow{"BlobKey", "INSERT INTO kv VALUES(CAST('Level' AS BLOB), 7)"},
                                           ForeignRow{"RealValue", "INSERT INTO kv VALUES('Level', 7.5)"},
                                           ForeignRow{"BlobValue", "INSERT INTO kv VALUES('Level', X'07')"},
                                           ForeignRow{"WideInteger", "INSERT INTO kv VALUES('Level', 4294967296)"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StoreBackupLeftovers, ABackupCutShortIsRemovedAtTheNextOpen) {
  TempDir dir;
  const std::string path = dir.File("save.db");
  TwoSessions(path);
  const std::string folder = KeyValueStore::BackupFolderFor(path);
  // Has the form of a session backup name plus .tmp, as an interrupted backup would leave it. The
  // file below shares only the ending, so cleaning up by .tmp alone would delete something the
  // player put there.
  WriteBytes(folder + "/session-20260101-000000-01.db.tmp", std::string(4096, 'x'));
  WriteBytes(folder + "/kept-by-hand.db.tmp", "mine");
  KeyValueStore::Open(path);
  EXPECT_FALSE(std::filesystem::exists(folder + "/session-20260101-000000-01.db.tmp"));
  EXPECT_TRUE(std::filesystem::exists(folder + "/kept-by-hand.db.tmp"));
}

// Printed raw, the newline would split one log line in two, and ESC [2J would clear the terminal
// that shows it.
TEST(StoreMessages, APathWithANewlineOrEscIsPrintedEscaped) {
  TempDir dir;
  // The hex escape ends at '[', which is not a hex digit, so the name holds the single byte 0x1B
  // followed by "[2J".
  const std::string path = dir.File("bad\n\x1b[2Jname.db");
  std::filesystem::create_directory(path);  // a folder: refused, and said so
  LogCapture log;
  std::string problem;
  EXPECT_FALSE(KeyValueStore::Open(path, &problem));
  EXPECT_EQ(problem.find('\n'), std::string::npos) << problem;
  EXPECT_EQ(problem.find('\x1b'), std::string::npos) << problem;
  // Only the two control bytes are escaped; the printable "[2J" after them stays as it is.
  EXPECT_NE(problem.find("bad\\x0A\\x1B[2Jname.db"), std::string::npos) << problem;
}

// The text '5' looks the same as the number 5 when printed, so a checksum over printed values
// alone would miss the change. The stored type has to count as well.
TEST(StoreChecksum, AValueWhoseTypeChangedIsDamage) {
  TempDir dir;
  const std::string path = dir.File("save.db");
  KeyValueStore::Open(path)->SetInt("Coin", 5);
  RunSql(path, "UPDATE kv SET v = '5' WHERE k = 'Coin'");
  LogCapture log;
  std::string problem;
  auto store = KeyValueStore::Open(path, &problem);
  EXPECT_NE(problem.find("its contents do not match their checksum"), std::string::npos) << problem;
}

}  // namespace
}  // namespace fy
