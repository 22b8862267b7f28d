// Child program of the store's crash test: saves frame after frame until it is killed.
//   store_crash_writer SAVE_PATH
// Prints "ready" once the save is open, then, after every commit, the number of the frame
// it committed. Each frame sets the keys a..f to the frame number, so a save that holds
// different values under them was torn in the middle of a frame.
#include <sys/prctl.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <string>

#include "platform/store/KeyValueStore.h"

namespace {
void Say(const std::string& line) {
  const std::string text = line + "\n";
  // One write per line: a pipe write of under PIPE_BUF bytes is never split by a kill.
  if (::write(STDOUT_FILENO, text.data(), text.size()) < 0) std::_Exit(4);
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: store_crash_writer SAVE_PATH\n");
    return 2;
  }
  // Never outlive the test that launched us.
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (::getppid() == 1) return 5;

  std::string problem;
  auto store = fy::KeyValueStore::Open(argv[1], &problem);
  if (!store || !problem.empty()) return 3;
  Say("ready");

  const char* keys[] = {"a", "b", "c", "d", "e", "f"};
  double realTime = 0;
  for (int frame = store->GetInt("a") + 1, n = 0; n < 1000000; ++frame, ++n) {
    for (const char* k : keys) store->SetInt(k, frame);
    const uint64_t before = store->commitCount();
    realTime += 0.3;  // more than the quarter second between commits: every frame commits
    store->EndFrame(realTime);
    if (store->commitCount() != before) Say(std::to_string(frame));
  }
  return 0;  // not reached within any kill delay of the test
}
