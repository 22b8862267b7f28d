// The desktop's lock of a save.
// A save is held with flock() on "<save>.lock", which holds "<program> (pid N)" of its
// holder. The lock is on a file of its own because closing any descriptor of the database
// file itself would drop the POSIX locks SQLite holds on it. The lock file is never removed:
// unlinking a lock file races with a program that has just opened it.

#include "platform/store/SaveLock.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace fy {

#ifndef __EMSCRIPTEN__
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
#endif

SaveLock::~SaveLock() {
  if (fd_ >= 0) ::close(fd_);
}

SaveLock::SaveLock(SaveLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

SaveLock& SaveLock::operator=(SaveLock&& other) noexcept {
  std::swap(fd_, other.fd_);
  return *this;
}

bool SaveLock::Take(const std::string& path, SaveLock* lock, std::string* refusal) {
#ifdef __EMSCRIPTEN__
  // The page holds a lock of its own for its one save; there is no second program here.
  (void)path, (void)lock, (void)refusal;
  return true;
#else
  const std::string lockPath = LockPathFor(path);
  SaveLock taken;
  taken.fd_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
  int error = taken.fd_ < 0 ? errno : 0;
  // A lock file of another owner, or one in a read-only place, can still be locked through a
  // read-only descriptor.
  if (error == EACCES || error == EROFS) {
    taken.fd_ = ::open(lockPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    // None there and none can be made: a read-only folder. No other game can write the save
    // there either, and it is then only read.
    if (taken.fd_ < 0 && errno == ENOENT) return true;
  }
  // No folder to hold it: there is no save to share either (opening it says what is wrong).
  if (error == ENOENT || error == ENOTDIR) return true;
  if (taken.fd_ < 0) {
    *refusal = "cannot be locked: its lock file '" + lockPath + "' could not be opened (" + std::strerror(error) + ")";
    return false;
  }
  struct stat st;
  if (::fstat(taken.fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
    *refusal = "cannot be locked: its lock file '" + lockPath + "' is not a regular file";
    return false;
  }
  if (::flock(taken.fd_, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    *refusal = error == EWOULDBLOCK ? "is in use by " + HolderText(taken.fd_)
                                    : "cannot be locked: its lock file '" + lockPath + "' could not be locked (" +
                                          std::strerror(error) + ")";
    return false;
  }
  const std::string me = std::string(program_invocation_short_name) + " (pid " + std::to_string(::getpid()) + ")\n";
  if (::ftruncate(taken.fd_, 0) != 0 ||
      ::pwrite(taken.fd_, me.data(), me.size(), 0) != static_cast<ssize_t>(me.size())) {
    // The lock holds all the same; only the name a second game would show is missing.
  }
  *lock = std::move(taken);
  return true;
#endif
}

std::string SaveLock::HolderOf(const std::string& path) {
#ifdef __EMSCRIPTEN__
  (void)path;
  return {};
#else
  SaveLock probe;
  probe.fd_ = ::open(LockPathFor(path).c_str(), O_RDONLY | O_CLOEXEC);
  if (probe.fd_ < 0 || ::flock(probe.fd_, LOCK_SH | LOCK_NB) == 0 || errno != EWOULDBLOCK) return {};
  return HolderText(probe.fd_);
#endif
}

}  // namespace fy
