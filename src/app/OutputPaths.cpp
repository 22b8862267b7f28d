/*
 * Guards what a run writes: it finds out whether an output path would land on a file in use, lists
 * the files that belong to a save, makes text fit for a terminal and checks that standard output
 * was really written. SaveFiles supplies names that can be passed to OutputClash as the files in
 * use.
 */
#include "app/OutputPaths.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/log/Excerpt.h"
#include "platform/store/KeyValueStore.h"

namespace fy::app {

namespace {

namespace fs = std::filesystem;

/// True when `a` and `b` are one file: the same device and inode when both exist, else the
/// same path once links and dots are resolved; or `a` inside the folder `b`.
bool SameOrInside(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  // stat follows links, so a symlink or a hard link to the save counts as the save itself.
  if (::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino)
    return true;
  std::error_code ec;
  // The weak form also resolves a path whose last parts do not exist yet, as is usual for an
  // output.
  const fs::path ca = fs::weakly_canonical(a, ec);
  if (ec) return false;
  const fs::path cb = fs::weakly_canonical(b, ec);
  if (ec) return false;
  if (ca == cb) return true;
  // The slash keeps "/a/saves2/x" from counting as inside "/a/saves".
  const std::string folder = cb.string() + "/";
  return fs::is_directory(cb, ec) && ca.string().starts_with(folder);
}

}  // namespace

std::string OutputClash(const std::string& output, const std::vector<std::string>& inUse) {
  for (const std::string& used : inUse) {
    if (used.empty() || !SameOrInside(output, used)) continue;
    return "'" + Excerpt(output, 200) + "' is '" + Excerpt(used, 200) +
           "', which this run uses; writing it would destroy it, so pass another path";
  }
  return "";
}

std::vector<std::string> SaveFiles(const std::string& savePath) {
  return {savePath,           savePath + "-wal",
          savePath + "-shm",  savePath + "-journal",
          savePath + ".lock", KeyValueStore::BackupFolderFor(savePath)};
}

std::string Printable(const std::string& line) {
  std::string out;
  out.reserve(line.size());
  for (const char c : line) {
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x20 && u != 0x7F) {
      out += c;
      continue;
    }
    char hex[5];
    std::snprintf(hex, sizeof hex, "\\x%02X", u);
    out += hex;
  }
  return out;
}

int CheckedStdout(int status) {
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return status;
  // Kept at once, since the calls that follow may change errno.
  const int error = errno;
  std::fprintf(stderr, "forgeyard: the output could not be written to standard output (%s)\n", std::strerror(error));
  return status == 0 ? 1 : status;
}

}  // namespace fy::app
