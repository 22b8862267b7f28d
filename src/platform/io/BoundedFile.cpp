#include "platform/io/BoundedFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace fy {

std::string ReadBoundedFile(const std::string& path, size_t maxBytes, const char* what, std::string* text,
                            bool* missing) {
  text->clear();
  if (missing) *missing = false;
  // Non-blocking, so that opening a FIFO with no writer returns at once instead of waiting.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    if (missing) *missing = errno == ENOENT || errno == ENOTDIR;
    return std::string("cannot be read: ") + std::strerror(errno);
  }
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st;
  if (::fstat(fd, &st) != 0) return std::string("cannot be read: ") + std::strerror(errno);
  if (!S_ISREG(st.st_mode)) return "is not a regular file";
  if (st.st_size < 0 || static_cast<unsigned long long>(st.st_size) > maxBytes)
    return "is " + std::to_string(st.st_size) + " bytes; " + what + " is at most " + std::to_string(maxBytes);
  // The file may grow while it is read: never more than one byte past the limit is taken.
  std::string bytes(static_cast<size_t>(st.st_size) + 1, '\0');
  size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::string("cannot be read: ") + std::strerror(errno);
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  if (got > maxBytes) return std::string("grew while it was read; ") + what + " is at most " + std::to_string(maxBytes);
  bytes.resize(got);
  *text = std::move(bytes);
  return "";
}

}  // namespace fy
