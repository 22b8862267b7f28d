// The desktop's lock of a save.
// A save is held with flock() on "<save>.lock", which holds "<program> (pid N)" of its
// holder. The lock is on a file of its own because closing any descriptor of the database
// file itself would drop the POSIX locks SQLite holds on it. The lock file is never removed:
// unlinking a lock file races with a program that has just opened it.

#include "platform/store/SaveLock.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <utility>

namespace fy {

namespace {

std::string LockPathFor(const std::string& path) { return path + ".lock"; }

/// What a holder wrote in its lock file, printable and short; a stand-in when it is empty.
std::string HolderText(int fd) {
  char buf[128];
  const ssize_t n = ::pread(fd, buf, sizeof buf, 0);
  std::string text;
  for (ssize_t i = 0; i < n && buf[i] != '\n'; ++i) text += buf[i] >= 0x20 && buf[i] < 0x7F ? buf[i] : '?';
  return text.empty() ? std::string("another program") : text;
}

}  // namespace

SaveLock::~SaveLock() {
  if (fd_ >= 0) ::close(fd_);
}

SaveLock::SaveLock(SaveLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

SaveLock& SaveLock::operator=(SaveLock&& other) noexcept {
  std::swap(fd_, other.fd_);
  return *this;
}

bool SaveLock::Take(const std::string& path, SaveLock* lock, std::string* holder) {
  SaveLock taken;
  taken.fd_ = ::open(LockPathFor(path).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (taken.fd_ < 0) return true;
  if (::flock(taken.fd_, LOCK_EX | LOCK_NB) != 0) {
    if (errno != EWOULDBLOCK) return true;  // a file system without flock: nothing to hold
    *holder = HolderText(taken.fd_);
    return false;
  }
  const std::string me = std::string(program_invocation_short_name) + " (pid " + std::to_string(::getpid()) + ")\n";
  if (::ftruncate(taken.fd_, 0) != 0 ||
      ::pwrite(taken.fd_, me.data(), me.size(), 0) != static_cast<ssize_t>(me.size())) {
    // The lock holds all the same; only the name a second game would show is missing.
  }
  *lock = std::move(taken);
  return true;
}

std::string SaveLock::HolderOf(const std::string& path) {
  SaveLock probe;
  probe.fd_ = ::open(LockPathFor(path).c_str(), O_RDONLY | O_CLOEXEC);
  if (probe.fd_ < 0 || ::flock(probe.fd_, LOCK_SH | LOCK_NB) == 0 || errno != EWOULDBLOCK) return {};
  return HolderText(probe.fd_);
}

}  // namespace fy
