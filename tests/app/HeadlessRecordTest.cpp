// The headless game is the game's rules: a change to looks, controls or tools leaves every run
// below printing exactly what it printed before. Each run's standard output is pinned by its
// length and a digest in tests/golden/headless.txt (the tutorial's summary also as text, for a
// readable difference). A change that is meant to alter the rules updates them:
//   FY_UPDATE_GOLDEN=1 ./build/release/tests/forgeyard_tests --gtest_filter='HeadlessRecord*'
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "support/RunCommand.h"

namespace {

const std::string kGolden = std::string(FY_TESTS_DIR) + "/golden/";

struct HeadlessRun {
  const char* name;
  std::string args;
};

std::string Digest(const std::string& bytes) {
  uint64_t h = 0xcbf29ce484222325ull;  // FNV-1a: the same on every machine
  for (const unsigned char c : bytes) h = (h ^ c) * 0x100000001b3ull;
  char out[17];
  std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(h));
  return out;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

/// name -> "digest bytes", from the lines "name digest bytes" ('#' starts a comment).
std::map<std::string, std::string> ReadRecord() {
  std::map<std::string, std::string> out;
  std::istringstream lines(ReadFile(kGolden + "headless.txt"));
  for (std::string line; std::getline(lines, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string name, digest, bytes;
    if (fields >> name >> digest >> bytes) out[name] = digest + " " + bytes;
  }
  return out;
}

bool Updating() { return std::getenv("FY_UPDATE_GOLDEN") != nullptr; }

class HeadlessRecordTest : public ::testing::TestWithParam<HeadlessRun> {};

TEST_P(HeadlessRecordTest, PrintsWhatItPrintedBefore) {
  const HeadlessRun& run = GetParam();
  const fy::testing::SplitRun r = fy::testing::ForgeyardSplit(run.args);
  if (FY_ENGINE_ONLY) GTEST_SKIP() << "the engine alone has no game to run";
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string now = Digest(r.out) + " " + std::to_string(r.out.size());
  if (Updating()) {
    std::map<std::string, std::string> record = ReadRecord();
    record[run.name] = now;
    std::ofstream file(kGolden + "headless.txt", std::ios::trunc);
    file << "# name digest bytes: what each headless run of HeadlessRecordTest prints\n";
    for (const auto& [name, value] : record) file << name << " " << value << "\n";
    if (std::string(run.name) == "tutorial") std::ofstream(kGolden + "tutorial.txt", std::ios::trunc) << r.out;
    return;
  }
  if (std::string(run.name) == "tutorial") {
    EXPECT_EQ(r.out, ReadFile(kGolden + "tutorial.txt")) << "the tutorial's summary changed";
  }
  EXPECT_EQ(now, ReadRecord()[run.name])
      << "`forgeyard " << run.args << "` no longer prints what it did: the game's rules changed. If that is "
      << "meant, rerun with FY_UPDATE_GOLDEN=1 and commit tests/golden/ with the change";
}

INSTANTIATE_TEST_SUITE_P(
    Runs, HeadlessRecordTest,
    ::testing::Values(HeadlessRun{"tutorial", std::string("sim --script ") + FY_DATA_DIR + "/tutorial.sim"},
                      HeadlessRun{"seed7", "sim --seed 7 --json"},
                      HeadlessRun{"progress", std::string("sim --seed 3 --seconds 900 --json "
                                                          "--lean --script ") +
                                                  FY_DATA_DIR + "/progress.sim"},
                      HeadlessRun{"fries", "sim --scene fries --json"},
                      HeadlessRun{"fight", "sim --scene fight --json"},
                      HeadlessRun{"trash", "sim --scene trash --json"}),
    [](const ::testing::TestParamInfo<HeadlessRun>& info) { return std::string(info.param.name); });

}  // namespace
