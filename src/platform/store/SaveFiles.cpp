/*
 * File-level groundwork for opening, replacing and setting aside a save, with no SQLite call of
 * its own. Renames refuse to overwrite, and errno carries the cause from the rename helper to the
 * code that moves a save aside, which tells a taken name from a real failure by it. The other
 * helpers turn paths into names SQLite reads literally, or check a path before it is opened.
 */
#include "platform/store/SaveFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/log/Excerpt.h"
#include "platform/log/Log.h"

namespace fy::kv {

// Uses lstat, so a dangling symbolic link still counts as a taken name. Any lstat failure reads as
// absent.
bool Exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

bool RenameNoReplace(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // The file system cannot rename without replacing: check first (a narrow race, but only
  // against another program creating our aside name at the same instant).
  if (Exists(to)) {
    // Set by hand so that both routes report a taken name alike; MoveAside goes on to the next
    // number only on EEXIST.
    errno = EEXIST;
    return false;
  }
  return std::rename(from.c_str(), to.c_str()) == 0;
}

bool MoveAside(const std::string& path, std::string* aside, std::string* why) {
  for (int n = 1; n < 1000000; ++n) {
    const std::string candidate = path + ".corrupt-" + std::to_string(n);
    // A number is used only if the sibling names are free too: a leftover "save.db.corrupt-1-wal"
    // alone pushes the save to "save.db.corrupt-2", so it is never paired with another file's log.
    bool taken = Exists(candidate);
    for (const char* s : kSiblingSuffixes) taken = taken || Exists(candidate + s);
    if (taken) continue;
    if (!RenameNoReplace(path, candidate)) {
      if (errno == EEXIST) continue;  // someone took the name meanwhile
      *why = std::strerror(errno);
      return false;
    }
    *aside = candidate;
    for (const char* s : kSiblingSuffixes) {
      if (!Exists(path + s)) continue;
      if (!RenameNoReplace(path + s, candidate + s))
        Log::Error("save file sibling '" + path + s + "' could not be moved to '" + candidate + s + "' (" +
                   std::strerror(errno) + "); it was left in place");
    }
    return true;
  }
  *why = "every aside name is taken";
  return false;
}

// A bare ":memory:" would open a memory database; "./:memory:" names a file.
std::string SqliteFileName(const std::string& path) { return path.find('/') == std::string::npos ? "./" + path : path; }

std::string ReadOnlyUri(const std::string& path, bool mayBeImmutable) {
  std::string uri = "file:";
  // Bytes with a meaning in a URI must be escaped, or a '?' in the path would start the
  // parameters: "a b?.db" ends as "a%20b%3F.db".
  for (const unsigned char c : std::filesystem::absolute(path).string()) {
    if (std::isalnum(c) || std::strchr("/-._~", c)) {
      uri += static_cast<char>(c);
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      uri += hex;
    }
  }
  // An empty -wal holds nothing beyond the file itself (an open that could go no further
  // leaves one), so the file is all there is to read.
  struct stat wal;
  const bool walHoldsNothing = ::lstat((path + "-wal").c_str(), &wal) != 0 || wal.st_size == 0;
  // With immutable=1 SQLite skips locking and ignores the log, so commits still in a non-empty
  // -wal would go unseen.
  return uri + (mayBeImmutable && walHoldsNothing ? "?immutable=1" : "?mode=ro");
}

std::string Quoted(std::string_view s) { return "'" + Excerpt(s, 1000) + "'"; }

std::string QuotedExcerpt(std::string_view s) { return "'" + Excerpt(s) + "'"; }

std::string SecondNameProblem(const std::string& path) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) return {};
  if (S_ISLNK(st.st_mode)) {
    std::error_code ec;
    const std::string target = std::filesystem::weakly_canonical(path, ec).string();
    return "is a symbolic link" + (ec ? std::string() : " to " + QuotedExcerpt(target)) +
           ": another game could hold the same file under its other name, so pass the file itself";
  }
  if (S_ISREG(st.st_mode) && st.st_nlink > 1)
    return "has " + std::to_string(st.st_nlink) +
           " names (hard links): another game could hold the same file under another name, so pass a file with one";
  return {};
}

// The folder must be writable too, since SQLite creates its journal or log beside the file.
bool Writable(const std::string& path) {
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  const std::string dir = parent.empty() ? std::string(".") : parent.string();
  return ::access(path.c_str(), W_OK) == 0 && ::access(dir.c_str(), W_OK) == 0;
}

}  // namespace fy::kv
