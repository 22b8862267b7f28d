// The fuzz targets' committed corpus (fuzz/corpus: the reproducers of every crash and hang
// found so far, and the shipped files as seeds), replayed through the same checks in the
// normal build, so that a fixed input stays fixed without clang or libFuzzer.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../../fuzz/FuzzEntries.h"

namespace fy {
namespace {

namespace fs = std::filesystem;

std::vector<fs::path> CorpusFiles(const char* target) {
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(fs::path(FY_DATA_DIR) / ".." / "fuzz" / "corpus" / target))
    if (e.is_regular_file()) files.push_back(e.path());
  std::sort(files.begin(), files.end());
  return files;
}

std::string Bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(FuzzCorpus, EveryBalanceInputIsAnsweredSoundly) {
  const std::vector<fs::path> files = CorpusFiles("balance");
  ASSERT_GE(files.size(), 10u);
  for (const fs::path& f : files) {
    const std::string bytes = Bytes(f);
    EXPECT_EQ(fuzz::CheckBalanceInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), "") << f;
  }
}

TEST(FuzzCorpus, EveryScriptInputIsAnsweredSoundly) {
  const std::vector<fs::path> files = CorpusFiles("script");
  ASSERT_GE(files.size(), 5u);
  for (const fs::path& f : files) {
    const std::string bytes = Bytes(f);
    EXPECT_EQ(fuzz::CheckScriptInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), "") << f;
  }
}

TEST(FuzzCorpus, EverySettingsInputIsAnsweredSoundly) {
  const std::vector<fs::path> files = CorpusFiles("settings");
  ASSERT_GE(files.size(), 5u);
  for (const fs::path& f : files) {
    const std::string bytes = Bytes(f);
    EXPECT_EQ(fuzz::CheckSettingsInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), "") << f;
  }
}

TEST(FuzzCorpus, EverySaveFileOpensSoundly) {
  const std::vector<fs::path> files = CorpusFiles("store");
  ASSERT_GE(files.size(), 5u);
  for (const fs::path& f : files) {
    const std::string bytes = Bytes(f);
    EXPECT_EQ(fuzz::CheckStoreOpenInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), "") << f;
  }
}

}  // namespace
}  // namespace fy
