// The bounded reader under every loader: kind and size are checked before a byte is read.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/io/BoundedFile.h"
#include "platform/store/StoreTestSupport.h"

namespace fy {
namespace {

using testing::TempDir;
using testing::WriteBytes;

constexpr size_t kLimit = 100;

// Returns an empty string on success and otherwise the reason for refusal, into which the limit
// and the words "a test file" are worked.
std::string Read(const std::string& path, std::string* text, bool* missing = nullptr) {
  return ReadBoundedFile(path, kLimit, "a test file", text, missing);
}

TEST(BoundedFile, ReadsAFileUpToItsLimitAndRefusesOneBytePast) {
  TempDir dir;
  std::string text;
  WriteBytes(dir.File("at"), std::string(kLimit, 'a'));
  EXPECT_EQ(Read(dir.File("at"), &text), "");
  EXPECT_EQ(text, std::string(kLimit, 'a'));
  WriteBytes(dir.File("past"), std::string(kLimit + 1, 'a'));
  EXPECT_EQ(Read(dir.File("past"), &text), "is 101 bytes; a test file is at most 100");
  // The text still held 100 characters from the read before, so this shows that a refusal empties
  // it rather than leaving old content.
  EXPECT_EQ(text, "");
  WriteBytes(dir.File("empty"), "");
  EXPECT_EQ(Read(dir.File("empty"), &text), "");
}

TEST(BoundedFile, ASparseHugeFileIsRefusedWithoutReadingIt) {
  TempDir dir;
  const std::string path = dir.File("huge");
  WriteBytes(path, "");
  // Extends the file to 3 x 2^30 = 3221225472 bytes without writing data. The LL suffix keeps the
  // shift from overflowing an int, and the size itself is past the signed 32-bit range.
  ASSERT_EQ(::truncate(path.c_str(), 3LL << 30), 0);
  std::string text;
  EXPECT_EQ(Read(path, &text), "is 3221225472 bytes; a test file is at most 100");
}

TEST(BoundedFile, AFifoADeviceAndAFolderAreRefusedAtOnce) {
  TempDir dir;
  ASSERT_EQ(::mkfifo(dir.File("fifo").c_str(), 0600), 0);  // no writer: a blocking open would hang
  std::string text;
  EXPECT_EQ(Read(dir.File("fifo"), &text), "is not a regular file");
  // This device never reaches an end of file, so its kind has to be what refuses it.
  EXPECT_EQ(Read("/dev/zero", &text), "is not a regular file");
  EXPECT_EQ(Read(dir.path(), &text), "is not a regular file");
}

TEST(BoundedFile, AMissingFileSaysSo) {
  TempDir dir;
  std::string text;
  bool missing = false;
  EXPECT_EQ(Read(dir.File("none"), &text, &missing), "cannot be read: No such file or directory");
  EXPECT_TRUE(missing);
  WriteBytes(dir.File("there"), "x");
  // The flag is still true from the first call, so a successful read must set it back to false.
  EXPECT_EQ(Read(dir.File("there"), &text, &missing), "");
  EXPECT_FALSE(missing);
}

}  // namespace
}  // namespace fy
