#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace {

struct RunResult {
  int status = -1;
  std::string out;  // stdout and stderr together
};

RunResult Forgeyard(const std::string& args) {
  RunResult r;
  const std::string cmd = std::string(FY_APP_PATH) + " " + args + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  std::array<char, 512> buf{};
  while (fgets(buf.data(), buf.size(), p)) r.out += buf.data();
  const int rc = pclose(p);
  r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  return r;
}

struct CliCase {
  const char* args;
  int status;
  const char* mentions;
};

class CommandLineTest : public ::testing::TestWithParam<CliCase> {};

TEST_P(CommandLineTest, ExitStatusAndMessage) {
  const CliCase c = GetParam();
  const RunResult r = Forgeyard(c.args);
  EXPECT_EQ(r.status, c.status) << r.out;
  EXPECT_NE(r.out.find(c.mentions), std::string::npos) << r.out;
}

INSTANTIATE_TEST_SUITE_P(Cases, CommandLineTest,
                         ::testing::Values(CliCase{"--help", 0, "usage: forgeyard"},
                                           CliCase{"--version", 0, "forgeyard "},
                                           CliCase{"", 2, "no command given"},
                                           CliCase{"dance", 2, "unknown command 'dance'"},
                                           CliCase{"sim --seed", 2, "--seed needs a value"},
                                           CliCase{"sim --seed abc", 2, "--seed"},
                                           CliCase{"sim --bogus", 2, "unknown option '--bogus'"}));

}  // namespace
