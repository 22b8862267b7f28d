// The save store's interface: opening a save (with what to do when it cannot be used), the
// cached gets and sets and the pace of commits. The SQLite work is in StoreSql.cpp, the
// lock in SaveLock.cpp, the backups in SaveBackups.cpp.
//
// Hazards handled here:
// - Each commit appends ~4 KiB to the WAL, so commits are coalesced to at most one per
//   0.25 s of real time.
// - Another program holding the file (a backup tool, a viewer, a second game) must never
//   freeze a frame, and two games never share a save (SaveLock).
// - A save in a read-only place is read as it is (immutable when no -wal lies beside it),
//   never mistaken for a damaged one.
#include "platform/store/KeyValueStore.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <utility>

#include "platform/core/Assert.h"
#include "platform/log/Log.h"
#include "platform/store/SaveFiles.h"
#include "platform/store/SaveLock.h"
#include "platform/store/StoreSql.h"

namespace fy {

using namespace kv;

namespace {
// Seconds of real time between two attempts at a save that could not be reached at open.
constexpr double kReopenInterval = 2.0;
}  // namespace

KeyValueStore::KeyValueStore(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

KeyValueStore::~KeyValueStore() { impl_->Commit(); }

// NOLINTNEXTLINE(readability-function-size): every way an open can end, in the order a player's save meets them
std::unique_ptr<KeyValueStore> KeyValueStore::Open(const std::string& path, std::string* problem) {
  if (problem) problem->clear();
  const auto report = [problem](const std::string& line) {
    Log::Error(line);
    if (problem) *problem = line;
  };
  if (path.empty()) {
    report("no save file path was given; no save was opened");
    return nullptr;
  }
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  std::error_code ec;
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);  // a failure shows at open

  const std::string head = "save file " + Quoted(path);
  // The lock is by name: a second name of the same file would let two games write it.
  if (std::string why = SecondNameProblem(path); !why.empty()) {
    report(head + " " + why + "; it was left alone and no save was opened");
    return nullptr;
  }
  SaveLock lock;
  if (std::string refusal; !SaveLock::Take(path, &lock, &refusal)) {
    report(head + " " + refusal + "; it was left alone and no save was opened");
    return nullptr;
  }
  const auto made = [&lock](std::unique_ptr<Impl> impl) {
    impl->lock = std::move(lock);
    std::unique_ptr<KeyValueStore> store(new KeyValueStore(std::move(impl)));
    if (!store->impl_->readOnly && !store->impl_->notOnDisk) store->KeepSessionBackups();
    return store;
  };

  const bool existed = Exists(path);
  std::string reason;
  OpenFailure failure = OpenFailure::none;
  // A save we may not write is read as it is: never moved aside, whatever it holds.
  if (existed && !Writable(path)) {
    auto impl = Impl::Create(ReadOnlyUri(path), path, &reason, &failure, /*readOnly=*/true);
    if (!impl) {
      report(head + " could not be used (" + reason +
             "); it or its folder is read-only, so it was left alone and no save was opened");
      return nullptr;
    }
    impl->problem = "it or its folder is read-only";
    report(head + " cannot be written (" + impl->problem + "); it was read, and progress is kept in memory only");
    return made(std::move(impl));
  }
  auto impl = Impl::Create(SqliteFileName(path), path, &reason, &failure);
  // An empty file is no game: a kill before the first commit leaves one, and so does a copy
  // cut short. With a backup beside it, that backup is the player's progress.
  if (impl && existed && impl->wasEmpty) {
    if (HasBackup(path, /*nonEmpty=*/true)) {
      impl.reset();
      failure = OpenFailure::damaged;
      reason = "it is empty, but backups of it exist";
    } else {
      Log::Warning(head + " is empty and has no backup; a new save was started in it");
    }
  }
  if (impl) return made(std::move(impl));

  // Only a bad save goes aside: not one that could not be reached (no space, no permission,
  // an I/O error), not one that another running game holds, and not a folder or device that
  // was named by mistake.
  if (!existed) {
    report(head + " could not be created (" + reason +
           (ec ? "; its folder could not be made: " + ec.message() : std::string()) + ")");
    return nullptr;
  }
  if (failure == OpenFailure::inUse) {
    report(head + " could not be used (" + reason + "); it was left alone and no save was opened");
    return nullptr;
  }
  if (struct stat st; ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    report(head + " could not be used (" + reason +
           "); it is not a regular file, so it was left alone and no save was opened");
    return nullptr;
  }
  if (failure == OpenFailure::unreachable) return made(InMemoryUntilReachable(path, reason, problem));
  std::string aside, why;
  if (!MoveAside(path, &aside, &why)) {
    report(head + " could not be used (" + reason + ") and could not be moved aside (" + why + "); no save was opened");
    return nullptr;
  }
  std::string backup, when;
  if (auto restored = RestoreNewestBackup(path, &backup, &when)) {
    restored->notice = "The save was damaged; progress was restored from the backup of " + when;
    report(head + " could not be used (" + reason + "); it was moved to " + Quoted(aside) + " and the backup of " +
           when + " was restored from " + Quoted(backup));
    return made(std::move(restored));
  }
  std::string freshReason;
  auto fresh = Impl::Create(SqliteFileName(path), path, &freshReason, &failure);
  if (!fresh) {
    report(head + " could not be used (" + reason + "); it was moved to " + Quoted(aside) +
           " but a new save could not be started (" + freshReason + ")");
    return nullptr;
  }
  // Backups that were there but held nothing usable must not pass unsaid.
  const bool hadBackups = HasBackup(path, /*nonEmpty=*/false);
  if (hadBackups) fresh->notice = "The save was damaged and none of its backups could be used; a new game was started";
  report(head + " could not be used (" + reason + "); it was moved to " + Quoted(aside) +
         (hadBackups ? ", none of its backups could be used," : "") + " and a new save was started");
  return made(std::move(fresh));
}

std::unique_ptr<KeyValueStore::Impl> KeyValueStore::InMemoryUntilReachable(const std::string& path,
                                                                           const std::string& reason,
                                                                           std::string* problem) {
  std::string ignored;
  OpenFailure failure = OpenFailure::none;
  auto impl = Impl::Create(":memory:", std::string(), &ignored, &failure);
  FY_ASSERT(impl, "an in-memory SQLite store must always open: check the SQLite build");
  // What the file holds is played from memory when it can be read at all (a full disk
  // still lets a cleanly closed save be read without its -shm index).
  bool read = false;
  {
    if (auto snapshot = Impl::Create(ReadOnlyUri(path), path, &ignored, &failure, /*readOnly=*/true)) {
      impl->cache = std::move(snapshot->cache);
      impl->checksum = snapshot->checksum;
      read = true;
    }
  }
  impl->path = path;
  impl->notOnDisk = true;
  impl->retryPath = path;
  impl->retryChecksum = impl->checksum;
  impl->retryHolds = read;
  impl->problem = "it could not be opened: " + reason;
  const std::string line = "save file " + Quoted(path) + " could not be used (" + reason + "); it was left as it is" +
                           (read ? ", its progress was read" : ", its progress could not be read either") +
                           ", and changes are kept in memory and written to it as soon as it can be opened";
  Log::Error(line);
  if (problem) *problem = line;
  impl->notice = !read ? "The save could not be read; this session starts without it and is not saved"
                       : "The save cannot be written at the moment; progress is kept in memory";
  return impl;
}

const std::string& KeyValueStore::notice() const { return impl_->notice; }

std::unique_ptr<KeyValueStore> KeyValueStore::OpenToRead(const std::string& path, std::string* problem) {
  std::string reason;
  OpenFailure failure = OpenFailure::none;
  auto impl = Impl::Create(ReadOnlyUri(path, /*mayBeImmutable=*/false), path, &reason, &failure, /*readOnly=*/true);
  if (!impl) {
    if (problem) *problem = "save file " + Quoted(path) + " could not be read (" + reason + ")";
    return nullptr;
  }
  impl->problem = "it was opened only to be read";
  return std::unique_ptr<KeyValueStore>(new KeyValueStore(std::move(impl)));
}

std::string KeyValueStore::InUseBy(const std::string& path) {
  const std::string holder = SaveLock::HolderOf(path);
  if (holder.empty()) return {};
  return "save file " + Quoted(path) + " is in use by " + holder + "; close that game first, or pass another --save";
}

void KeyValueStore::KeepInMemoryOnly(std::string why) {
  impl_->notOnDisk = true;
  impl_->problem = std::move(why);
}

const std::string& KeyValueStore::writeProblem() const { return impl_->problem; }

size_t KeyValueStore::unsavedCount() const { return impl_->dirty.size(); }

std::string KeyValueStore::UnsavedReport() const {
  const Impl& s = *impl_;
  if (s.problem.empty() && s.dirty.empty()) return {};
  const double seconds = s.unsavedSince < 0 ? 0 : s.lastRealTime - s.unsavedSince;
  char text[96];
  std::snprintf(text, sizeof text, "%zu changed value(s) from the last %.1f s of play are not on disk", s.dirty.size(),
                seconds);
  if (s.notOnDisk) return std::string(text) + ": " + s.problem;
  return std::string(text) + ": save file " + s.Where() + (s.problem.empty() ? std::string() : " (" + s.problem + ")");
}

std::unique_ptr<KeyValueStore> KeyValueStore::OpenInMemory() {
  std::string reason;
  OpenFailure failure = OpenFailure::none;
  auto impl = Impl::Create(":memory:", std::string(), &reason, &failure);
  if (!impl) {
    Log::Error("a save in memory could not be made (" + reason + ")");
    return nullptr;
  }
  return std::unique_ptr<KeyValueStore>(new KeyValueStore(std::move(impl)));
}

std::string KeyValueStore::DefaultPath() {
  // The XDG rules: an unset, empty or relative XDG_DATA_HOME means ~/.local/share.
  std::filesystem::path base;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') {
    base = xdg;
  } else {
    std::string home;
    if (const char* h = std::getenv("HOME"); h && *h) {
      home = h;
    } else {
      struct passwd pw;
      struct passwd* found = nullptr;
      char buffer[4096];
      if (::getpwuid_r(::getuid(), &pw, buffer, sizeof buffer, &found) == 0 && found && found->pw_dir)
        home = found->pw_dir;
    }
    base = home.empty() ? std::filesystem::path(".local/share") : std::filesystem::path(home) / ".local/share";
  }
  return (base / "forgeyard" / "save.db").string();
}

bool KeyValueStore::HasKey(std::string_view key) const { return impl_->cache.find(key) != impl_->cache.end(); }

int KeyValueStore::GetInt(std::string_view key, int fallback) const {
  const auto it = impl_->cache.find(key);
  if (it == impl_->cache.end()) return fallback;
  const int* i = std::get_if<int>(&it->second);
  return i ? *i : fallback;
}

std::string KeyValueStore::GetString(std::string_view key, std::string_view fallback) const {
  const auto it = impl_->cache.find(key);
  if (it == impl_->cache.end()) return std::string(fallback);
  const std::string* s = std::get_if<std::string>(&it->second);
  return s ? *s : std::string(fallback);
}

namespace {
void MarkDirty(KeySet& dirty, std::string_view key) {
  if (dirty.find(key) == dirty.end()) dirty.emplace(key);
}
}  // namespace

void KeyValueStore::SetInt(std::string_view key, int value) {
  auto& cache = impl_->cache;
  if (auto it = cache.find(key); it != cache.end()) {
    if (const int* i = std::get_if<int>(&it->second); i && *i == value) return;
    impl_->Rehash(EntryHash(key, it->second), EntryHash(key, value));
    it->second = value;
  } else {
    impl_->Rehash(0, EntryHash(key, value));
    cache.emplace(std::string(key), value);
  }
  MarkDirty(impl_->dirty, key);
}

int KeyValueStore::GetIntInRange(std::string_view key, int fallback, int min, int max) {
  FY_ASSERT(min <= max, "GetIntInRange needs min <= max: check the range the caller declares for this key");
  const auto it = impl_->cache.find(key);
  if (it == impl_->cache.end()) return fallback;
  std::string held;
  int used = fallback;
  if (const int* i = std::get_if<int>(&it->second)) {
    if (*i >= min && *i <= max) return *i;
    held = std::to_string(*i) + ", outside its range " + std::to_string(min) + " to " + std::to_string(max);
    used = std::clamp(*i, min, max);
  } else {
    held = "text " + QuotedExcerpt(std::get<std::string>(it->second)) + " where an integer is expected";
  }
  Log::Warning("save key " + QuotedExcerpt(key) + " holds " + held + "; " + std::to_string(used) +
               " is used and stored in its place");
  SetInt(key, used);
  return used;
}

void KeyValueStore::SetString(std::string_view key, std::string_view value) {
  auto& cache = impl_->cache;
  if (auto it = cache.find(key); it != cache.end()) {
    if (const std::string* s = std::get_if<std::string>(&it->second); s && *s == value) return;
    impl_->Rehash(EntryHash(key, it->second), EntryHash(key, value));
    it->second = std::string(value);
  } else {
    impl_->Rehash(0, EntryHash(key, value));
    cache.emplace(std::string(key), std::string(value));
  }
  MarkDirty(impl_->dirty, key);
}

void KeyValueStore::DeleteKey(std::string_view key) {
  auto& cache = impl_->cache;
  const auto it = cache.find(key);
  if (it == cache.end()) return;
  impl_->Rehash(EntryHash(key, it->second), 0);
  cache.erase(it);
  MarkDirty(impl_->dirty, key);
}

void KeyValueStore::EndFrame(double realTime) {
  if (impl_->retryPath.size() && (realTime >= impl_->nextRetryRealTime || realTime < impl_->lastRealTime)) {
    impl_->nextRetryRealTime = realTime + kReopenInterval;
    impl_->lastRealTime = realTime;
    TryReachable();
  }
  Impl& s = *impl_;
  s.lastRealTime = realTime;
  if (s.dirty.empty()) return;
  if (s.unsavedSince < 0 || s.unsavedSince > realTime) s.unsavedSince = realTime;
  // A clock that went backwards (a new world's clock) does not hold commits back.
  const double since = realTime - s.lastCommitRealTime;
  if (s.endFrameCommitted && since >= 0 && since < kMinCommitInterval) return;
  // A failed attempt counts too, so a full disk is retried at the same pace, not every frame.
  s.endFrameCommitted = true;
  s.lastCommitRealTime = realTime;
  s.Commit();
}

void KeyValueStore::Flush() {
  TryReachable();
  impl_->Commit();
}

void KeyValueStore::TryReachable() {
  Impl& s = *impl_;
  if (s.retryPath.empty()) return;
  std::string reason;
  OpenFailure failure = OpenFailure::none;
  auto file = Impl::Create(SqliteFileName(s.retryPath), s.retryPath, &reason, &failure);
  if (!file && failure == OpenFailure::unreachable) return;  // not yet
  const std::string head = "save file " + Quoted(s.retryPath);
  // Written over a save that changed meanwhile (or that could not be read at all), this
  // session's changes would mix two games: they stay in memory, and the file as it is.
  if (!file || !s.retryHolds || file->checksum != s.retryChecksum) {
    s.problem = file ? "it no longer holds what this session started from" : "it could not be used: " + reason;
    Log::Error(head + " can be reached again, but " + s.problem + "; it was left as it is and this session's " +
               "changes are kept in memory only");
    s.retryPath.clear();
    return;
  }
  file->cache = std::move(s.cache);
  file->dirty = std::move(s.dirty);
  file->checksum = s.checksum;
  file->lock = std::move(s.lock);
  file->commits = s.commits;
  file->unsavedSince = s.unsavedSince;
  file->lastRealTime = s.lastRealTime;
  file->endFrameCommitted = s.endFrameCommitted;
  file->lastCommitRealTime = s.lastCommitRealTime;
  impl_ = std::move(file);
  KeepSessionBackups();  // the save as it was, before this session's changes go in
  Log::Info(head + " can be written again; the changes kept in memory go to it now");
  impl_->Commit();
}

size_t KeyValueStore::size() const { return impl_->cache.size(); }

std::vector<std::string> KeyValueStore::Keys() const {
  std::vector<std::string> keys;
  keys.reserve(impl_->cache.size());
  for (const auto& entry : impl_->cache) keys.push_back(entry.first);
  std::sort(keys.begin(), keys.end());
  return keys;
}

uint64_t KeyValueStore::commitCount() const { return impl_->commits; }

const std::string& KeyValueStore::path() const { return impl_->path; }

bool KeyValueStore::Checkpoint() {
  if (!impl_->db || impl_->readOnly || impl_->path.empty()) return true;
  // Its result row is (busy, log frames, frames moved): busy 0 is a full checkpoint.
  std::string busy;
  return QueryText(impl_->db, "PRAGMA wal_checkpoint(TRUNCATE)", &busy) && busy == "0";
}

bool KeyValueStore::IntegrityCheck(std::string* why) const {
  std::string result;
  if (!QueryText(impl_->db, "PRAGMA integrity_check", &result)) result = ErrorText(impl_->db);
  if (result == "ok") return true;
  if (why) *why = result;
  return false;
}

}  // namespace fy
