// The checkpoint the browser build runs after each commit: the database file alone must
// hold every commit, since the page persists files one by one and may keep the file without
// its write-ahead log.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/log/Log.h"
#include "platform/store/KeyValueStore.h"
#include "platform/store/StoreTestSupport.h"

namespace fy {
namespace {

using testing::TempDir;

// What a copy of the database file alone (no -wal, no -shm beside it) reads for `key`.
int ReadFromFileAlone(const std::string& save, const TempDir& elsewhere, const std::string& key) {
  const std::string copy = elsewhere.File("copy.db");
  std::filesystem::copy_file(save, copy, std::filesystem::copy_options::overwrite_existing);
  auto store = KeyValueStore::OpenToRead(copy);
  return store ? store->GetInt(key, -1) : -2;
}

TEST(KeyValueStoreCheckpoint, TheFileAloneHoldsEveryCommitAfterACheckpoint) {
  TempDir dir, other;
  LogCapture log;
  const std::string save = dir.File("save.db");
  auto store = KeyValueStore::Open(save);
  ASSERT_TRUE(store);
  store->SetInt("coins", 41);
  store->Flush();
  // Committed, but only into the log: the file alone does not have it yet.
  ASSERT_GT(std::filesystem::file_size(save + "-wal"), 0u);
  EXPECT_NE(ReadFromFileAlone(save, other, "coins"), 41);

  EXPECT_TRUE(store->Checkpoint());
  EXPECT_EQ(std::filesystem::file_size(save + "-wal"), 0u);
  EXPECT_EQ(ReadFromFileAlone(save, other, "coins"), 41);

  // The next commit goes to the emptied log again, and the next checkpoint moves it too.
  store->SetInt("coins", 42);
  store->Flush();
  EXPECT_TRUE(store->Checkpoint());
  EXPECT_EQ(ReadFromFileAlone(save, other, "coins"), 42);
  EXPECT_EQ(store->GetInt("coins"), 42);
}

TEST(KeyValueStoreCheckpoint, MemoryAndReadOnlyStoresHaveNothingToMove) {
  TempDir dir;
  LogCapture log;
  auto memory = KeyValueStore::OpenInMemory();
  memory->SetInt("coins", 3);
  memory->Flush();
  EXPECT_TRUE(memory->Checkpoint());

  const std::string save = dir.File("save.db");
  {
    auto writer = KeyValueStore::Open(save);
    ASSERT_TRUE(writer);
    writer->SetInt("coins", 5);
  }
  const std::string before = testing::ReadBytes(save);
  auto reader = KeyValueStore::OpenToRead(save);
  ASSERT_TRUE(reader);
  EXPECT_TRUE(reader->Checkpoint());
  EXPECT_EQ(testing::ReadBytes(save), before);  // a reader never writes
  EXPECT_EQ(reader->GetInt("coins"), 5);
}

}  // namespace
}  // namespace fy
