// A writer process killed at random moments must leave a save that opens cleanly and holds
// whole frames only, never losing a frame it reported as committed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <string>
#include <thread>

#include "platform/log/Log.h"
#include "platform/store/KeyValueStore.h"
#include "platform/store/StoreTestSupport.h"

extern char** environ;

namespace fy {
namespace {

constexpr const char* kWriter = FY_TEST_TOOLS_DIR "/store_crash_writer";

/// The writer's stdout, read line by line.
class ChildOutput {
 public:
  explicit ChildOutput(int fd) : fd_(fd) {}
  ~ChildOutput() { ::close(fd_); }
  ChildOutput(const ChildOutput&) = delete;
  ChildOutput& operator=(const ChildOutput&) = delete;

  /// Reads until a whole line equal to `line` has arrived; false after `timeoutMs` or at EOF.
  bool WaitForLine(const std::string& line, int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (buffer_.find(line + "\n") == std::string::npos) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return false;
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
      if (ReadSome() <= 0) return false;
    }
    return true;
  }
  /// Reads what is left once the writer is dead.
  void ReadToEnd() {
    while (ReadSome() > 0) {
    }
  }
  /// The last whole line that is a frame number, or 0.
  int LastFrame() const {
    int last = 0;
    size_t start = 0;
    for (size_t end; (end = buffer_.find('\n', start)) != std::string::npos; start = end + 1) {
      const std::string line = buffer_.substr(start, end - start);
      if (!line.empty() && line.find_first_not_of("0123456789") == std::string::npos) last = std::stoi(line);
    }
    return last;
  }

 private:
  ssize_t ReadSome() {
    char chunk[4096];
    const ssize_t n = ::read(fd_, chunk, sizeof chunk);
    if (n > 0) buffer_.append(chunk, static_cast<size_t>(n));
    return n;
  }
  int fd_;
  std::string buffer_;
};

TEST(StoreCrash, AKilledWriterLeavesWholeFramesOnly) {
  ASSERT_EQ(::access(kWriter, X_OK), 0) << kWriter << " is not built";
  testing::TempDir dir;
  const std::string path = dir.File("save.db");
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> delayMs(1, 40);

  int stored = 0;  // frame held by the save after the previous run
  int runsThatCommitted = 0;
  for (int run = 0; run < 50; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    int out[2];
    ASSERT_EQ(::pipe2(out, O_CLOEXEC), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    char* argv[] = {const_cast<char*>(kWriter), const_cast<char*>(path.c_str()), nullptr};
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, kWriter, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    ChildOutput output(out[0]);
    ASSERT_EQ(spawned, 0);

    // Most kills land while frames are being committed; every fifth also may land while
    // the writer starts up, including the very first run, which creates the save.
    if (run % 5 != 0) {
      EXPECT_TRUE(output.WaitForLine("ready", 5000)) << "the writer did not open the save";
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs(rng)));
    ::kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the writer ended on its own with status " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    output.ReadToEnd();
    const int reported = output.LastFrame();

    LogCapture log;
    std::string problem;
    auto store = KeyValueStore::Open(path, &problem);
    ASSERT_TRUE(store);
    ASSERT_EQ(problem, "");
    ASSERT_EQ(log.errorCount(), 0);
    std::string why;
    ASSERT_TRUE(store->IntegrityCheck(&why)) << why;
    const int a = store->GetInt("a", -1);
    for (const char* k : {"b", "c", "d", "e", "f"}) {
      ASSERT_EQ(store->GetInt(k, -1), a) << "key " << k;
    }
    if (a == -1) {
      ASSERT_EQ(stored, 0) << "a save that held frames lost them all";
      continue;
    }
    ASSERT_GE(a, reported) << "a frame reported as committed is missing";
    ASSERT_GE(a, stored) << "the save went back in time";
    runsThatCommitted += a > stored;
    stored = a;
  }
  EXPECT_GE(runsThatCommitted, 10) << "too few kills landed while frames were being saved";
  for (const std::string& name : dir.Names()) EXPECT_EQ(name.find(".corrupt-"), std::string::npos) << name;
}

}  // namespace
}  // namespace fy
