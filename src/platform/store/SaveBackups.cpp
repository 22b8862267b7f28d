// The backups of a save and restoring from them.
// "<save>.backups/" holds copies of the save as each session opened it: the last three
// sessions ("session-<UTC time>-<n>.db") and the first session of each of the last three
// days ("day-<UTC date>.db"). Each is written to a ".tmp" name and renamed, so a kill never
// leaves half a backup under a backup's name.
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <initializer_list>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/log/Log.h"
#include "platform/store/SaveFiles.h"
#include "platform/store/StoreSql.h"

namespace fy {

using namespace kv;

namespace {

/// The size of the file at `path` in bytes, or -1 when it cannot be told.
long long FileSize(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 ? static_cast<long long>(st.st_size) : -1;
}

constexpr size_t kBackupsKept = 3;

/// The file's modification time as "2026-12-25 14:03 UTC".
std::string WhenWritten(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return "an unknown time";
  struct tm t;
  ::gmtime_r(&st.st_mtime, &t);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M UTC", &t);
  return text;
}

/// Backup files in `folder` whose names start with one of `prefixes`, newest first. Other
/// files there (a copy kept by hand, a backup made before a reset) are never picked.
std::vector<std::string> BackupsIn(const std::string& folder, std::initializer_list<std::string_view> prefixes) {
  std::vector<std::pair<std::filesystem::file_time_type, std::string>> found;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(folder, ec)) {
    const std::string name = e.path().filename().string();
    const bool ours =
        std::any_of(prefixes.begin(), prefixes.end(), [&](std::string_view p) { return name.starts_with(p); });
    if (!e.is_regular_file(ec) || !ours || !name.ends_with(".db")) continue;
    found.emplace_back(e.last_write_time(ec), e.path().string());
  }
  // Names hold the time to the second and a sequence number, so they order ties.
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a > b; });
  std::vector<std::string> paths;
  for (auto& f : found) paths.push_back(std::move(f.second));
  return paths;
}

}  // namespace

std::unique_ptr<KeyValueStore::Impl> KeyValueStore::RestoreNewestBackup(const std::string& path, std::string* backup,
                                                                        std::string* when) {
  for (const std::string& candidate : BackupsIn(BackupFolderFor(path), {"session-", "day-"})) {
    // An empty backup (a copy cut short) would "restore" a new game: never one of ours.
    if (FileSize(candidate) <= 0) {
      Log::Warning("backup " + Quoted(candidate) + " is empty; an older one is tried");
      continue;
    }
    // A copy is opened, never the backup itself: opening converts and checkpoints.
    std::error_code ec;
    const std::string copy = path + ".restoring";
    std::filesystem::copy_file(candidate, copy, std::filesystem::copy_options::overwrite_existing, ec);
    if (ec || !RenameNoReplace(copy, path)) {
      std::filesystem::remove(copy, ec);
      continue;
    }
    std::string reason;
    OpenFailure failure = OpenFailure::none;
    auto impl = Impl::Create(SqliteFileName(path), path, &reason, &failure);
    if (impl && !impl->cache.empty()) {
      *backup = candidate;
      *when = WhenWritten(candidate);
      return impl;
    }
    if (impl) reason = "it holds no progress";
    impl.reset();
    Log::Warning("backup " + Quoted(candidate) + " could not be used either (" + reason + "); an older one is tried");
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) std::filesystem::remove(path + suffix, ec);
  }
  return nullptr;
}

bool KeyValueStore::HasBackup(const std::string& path, bool nonEmpty) {
  for (const std::string& candidate : BackupsIn(BackupFolderFor(path), {"session-", "day-"}))
    if (!nonEmpty || FileSize(candidate) > 0) return true;
  return false;
}

std::string KeyValueStore::BackupFolderFor(const std::string& savePath) { return savePath + ".backups"; }

bool KeyValueStore::BackUp(const std::string& toPath, std::string* why) const {
  const std::string temporary = toPath + ".tmp";
  std::error_code ec;
  std::filesystem::remove(temporary, ec);
  sqlite3* to = nullptr;
  int rc = sqlite3_open_v2(SqliteFileName(temporary).c_str(), &to,
                           SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc == SQLITE_OK) {
    sqlite3_backup* copy = sqlite3_backup_init(to, "main", impl_->db, "main");
    rc = copy ? sqlite3_backup_step(copy, -1) : sqlite3_errcode(to);
    if (copy) sqlite3_backup_finish(copy);
    if (rc == SQLITE_DONE) rc = SQLITE_OK;
  }
  const std::string message = rc == SQLITE_OK ? std::string() : ErrorText(to);
  sqlite3_close_v2(to);
  if (rc == SQLITE_OK && std::rename(temporary.c_str(), toPath.c_str()) != 0) {
    if (why) *why = std::strerror(errno);
    std::filesystem::remove(temporary, ec);
    return false;
  }
  if (rc != SQLITE_OK) {
    if (why) *why = message;
    std::filesystem::remove(temporary, ec);
    return false;
  }
  return true;
}

void KeyValueStore::KeepSessionBackups() {
  if (impl_->path.empty() || impl_->cache.empty()) return;  // nothing to lose yet
  const std::string folder = BackupFolderFor(impl_->path);
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  // A backup cut short by a kill leaves its temporary file; this game holds the save, so no
  // other is writing one now.
  for (const auto& e : std::filesystem::directory_iterator(folder, ec)) {
    const std::string name = e.path().filename().string();
    if (name.ends_with(".db.tmp") && (name.starts_with("session-") || name.starts_with("day-")))
      std::filesystem::remove(e.path(), ec);
  }
  const std::time_t now = std::time(nullptr);
  struct tm t;
  ::gmtime_r(&now, &t);
  char stamp[32], day[16];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &t);
  std::strftime(day, sizeof day, "%Y%m%d", &t);
  // Sessions opened within one second are numbered on from the highest number there.
  const std::string prefix = std::string("session-") + stamp + "-";
  int n = 0;
  for (const std::string& existing : BackupsIn(folder, {prefix}))
    n = std::max(n, std::atoi(std::filesystem::path(existing).filename().string().c_str() + prefix.size()));
  char name[64];
  std::snprintf(name, sizeof name, "/%s%02d.db", prefix.c_str(), n + 1);
  const std::string session = folder + name;
  std::string why;
  if (!BackUp(session, &why)) {
    Log::Warning("save file " + Quoted(impl_->path) + " could not be backed up to " + Quoted(session) + " (" + why +
                 ")");
    return;
  }
  const std::string daily = folder + "/day-" + day + ".db";
  if (!Exists(daily) && !BackUp(daily, &why))
    Log::Warning("save file " + Quoted(impl_->path) + " could not be backed up to " + Quoted(daily) + " (" + why + ")");
  for (const char* prefix : {"session-", "day-"}) {
    const std::vector<std::string> kept = BackupsIn(folder, {prefix});
    for (size_t i = kBackupsKept; i < kept.size(); ++i) std::filesystem::remove(kept[i], ec);
  }
}

}  // namespace fy
