#pragma once
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "support/TempDir.h"

namespace fy::testing {

/// What a finished command left: its exit status (-1 when it could not start or did not
/// exit normally) and what it wrote to its standard output.
struct RunResult {
  int status = -1;
  std::string out;
};

/// Runs `command` through the shell and waits for it. Only standard output is caught: add
/// " 2>&1" to the command to catch its errors with it.
inline RunResult RunCommand(const std::string& command) {
  RunResult r;
  FILE* p = ::popen(command.c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf{};
  while (std::fgets(buf.data(), buf.size(), p)) r.out += buf.data();
  const int rc = ::pclose(p);
  r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  return r;
}

/// Runs the game's binary with `args`; `out` holds its output and its errors together.
inline RunResult Forgeyard(const std::string& args) {
  return RunCommand(std::string(FY_APP_PATH) + " " + args + " 2>&1");
}

/// What a finished run of the game's binary left, its output and its errors apart.
struct SplitRun {
  int status = -1;
  std::string out;  // standard output only
  std::string err;
};

/// Runs the game's binary with `args`, catching its standard error apart from its output.
inline SplitRun ForgeyardSplit(const std::string& args) {
  const TempDir dir;
  const std::string errPath = dir.File("stderr");
  const RunResult ran = RunCommand(std::string(FY_APP_PATH) + " " + args + " 2>" + errPath);
  SplitRun r{ran.status, ran.out, {}};
  std::ifstream e(errPath);
  r.err.assign(std::istreambuf_iterator<char>(e), {});
  return r;
}

}  // namespace fy::testing
