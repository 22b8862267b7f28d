#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace fy {

/// Persistent integers and strings by key, in a SQLite database (WAL, synchronous=NORMAL,
/// one table `kv(k TEXT PRIMARY KEY, v) WITHOUT ROWID` and a checksum of its contents in
/// `meta`), the whole table cached in memory. A file save is held by one store at a time.
/// A set is seen at once by every later get; a set that repeats the stored value writes
/// nothing; the changes of a frame are committed together at EndFrame, at most 4 commits a
/// second of real time, and at once by Flush (quit, scene load, focus loss).
class KeyValueStore {
 public:
  /// Opens (or creates) the save at `path` and holds it (`<path>.lock`) while the store
  /// lives. A file that is not a Forgeyard save, fails `PRAGMA quick_check` or its checksum,
  /// or is empty while backups of it exist is renamed aside (never overwritten or deleted)
  /// and the newest non-empty backup that opens cleanly takes its place, else a fresh save
  /// is started at `path`; a one-line error naming the file, the reason and what was done is
  /// logged and returned in `*problem`. A save that cannot be reached (no space, no
  /// permission, an I/O error) is never moved aside: what can be read of it is played from
  /// memory and the file is taken on once it opens again. A save we may not write is read
  /// as it is and its changes stay in memory (`writeProblem()`). Returns null only when no
  /// save can be made at all, or when `path` is held by another game, locked by another
  /// program, cannot be locked, has a second name (a symbolic or hard link) or is not a
  /// regular file (then it is left alone; the error line is logged and returned in
  /// `*problem` just the same).
  static std::unique_ptr<KeyValueStore> Open(const std::string& path, std::string* problem = nullptr);
  /// The save at `path` as it is on disk, without taking it (also while a game holds it):
  /// read-only, never moved aside, nothing is ever written. Null with the reason in
  /// `*problem` when it cannot be read. For tests and tools that look at a save.
  static std::unique_ptr<KeyValueStore> OpenToRead(const std::string& path, std::string* problem = nullptr);
  /// A store in memory (tests); same behaviour, nothing on disk.
  static std::unique_ptr<KeyValueStore> OpenInMemory();
  /// One line naming the program that holds the save at `path` open (its lock file
  /// `<path>.lock` names it), or empty when no program does. A second game refuses with it.
  static std::string InUseBy(const std::string& path);
  /// `$XDG_DATA_HOME/forgeyard/save.db`, else `~/.local/share/forgeyard/save.db`.
  static std::string DefaultPath();

  ~KeyValueStore();
  KeyValueStore(const KeyValueStore&) = delete;
  KeyValueStore& operator=(const KeyValueStore&) = delete;

  bool HasKey(std::string_view key) const;
  /// The stored integer, or `fallback` when the key is missing or holds text.
  int GetInt(std::string_view key, int fallback = 0) const;
  /// The stored integer at `key` read against its declared range [min, max] (min <= max):
  /// a missing key (or one holding neither an integer nor text) gives `fallback`. A number
  /// outside the range is clamped into it, and text is replaced by `fallback`; either way with
  /// one warning naming the key, the stored value and the value used, which is stored in its
  /// place.
  int GetIntInRange(std::string_view key, int fallback, int min, int max);
  void SetInt(std::string_view key, int value);
  /// The stored text, or `fallback` when the key is missing or holds an integer.
  std::string GetString(std::string_view key, std::string_view fallback = {}) const;
  void SetString(std::string_view key, std::string_view value);
  void DeleteKey(std::string_view key);

  /// End of a frame at `realTime` seconds: commits this frame's changes in one transaction
  /// unless the last commit was less than 0.25 s of real time ago (then they wait).
  void EndFrame(double realTime);
  /// Commits whatever is pending now. A busy file is not waited for: the changes stay
  /// pending and the next EndFrame or Flush tries again.
  void Flush();

  /// Why changes are not reaching the disk at the moment (read-only, busy, disk full, no save
  /// opened), for a banner; empty while they are.
  const std::string& writeProblem() const;
  /// Keys changed since the last commit that landed.
  size_t unsavedCount() const;
  /// "N changed value(s) from the last S s of play are not on disk: save file 'p' (why)", or
  /// empty when everything is on disk.
  std::string UnsavedReport() const;
  /// Marks a memory store that stands in for a save that could not be opened: its changes
  /// stay pending for good and `writeProblem()` is `why`.
  void KeepInMemoryOnly(std::string why);

  /// Number of keys.
  size_t size() const;
  /// Every key held, sorted.
  std::vector<std::string> Keys() const;
  /// Commits made so far (for tests and benchmarks).
  uint64_t commitCount() const;
  /// Path of the database file; empty for memory.
  const std::string& path() const;
  /// Moves what the write-ahead log holds into the database file and empties the log
  /// (`PRAGMA wal_checkpoint(TRUNCATE)`), so the file alone holds every commit (a browser
  /// persists files one by one). False when a reader holds it up; the next one catches up.
  bool Checkpoint();
  /// Runs `PRAGMA integrity_check` on the database as it is now (pending changes are not
  /// committed first). On failure `*why` gets SQLite's first complaint.
  bool IntegrityCheck(std::string* why = nullptr) const;

  /// The folder of the backups of the save at `savePath`: `<savePath>.backups`.
  static std::string BackupFolderFor(const std::string& savePath);
  /// Writes the save as last committed (pending changes are not in it) to `toPath` with
  /// SQLite's backup API, through a temporary file renamed into place. False with the reason
  /// in `*why` when it cannot. Opening a file save keeps its session and daily backups with it.
  bool BackUp(const std::string& toPath, std::string* why = nullptr) const;
  /// What the player should be told about how the save opened (a damaged save replaced by
  /// its newest good backup), for an on-screen notice; empty when nothing happened.
  const std::string& notice() const;

 private:
  struct Impl;
  explicit KeyValueStore(std::unique_ptr<Impl> impl);
  /// Copies `<path>.backups/`'s newest backup that opens cleanly to `path` (which is free);
  /// null when none does.
  static std::unique_ptr<Impl> RestoreNewestBackup(const std::string& path, std::string* backup, std::string* when);
  /// Backs the save up as this session opened it and prunes old backups.
  void KeepSessionBackups();
  /// True when `<path>.backups/` holds a backup (one that is not empty, with `nonEmpty`).
  static bool HasBackup(const std::string& path, bool nonEmpty);
  /// A memory store standing in for the save at `path`, which could not be reached for
  /// `reason`: it holds what could be read of the file and takes the file on once it can.
  static std::unique_ptr<Impl> InMemoryUntilReachable(const std::string& path, const std::string& reason,
                                                      std::string* problem);
  /// Takes on the save this memory store stands in for when it can be opened again and still
  /// holds what was read of it; gives up (saying so) when it changed meanwhile.
  void TryReachable();
  std::unique_ptr<Impl> impl_;
};

}  // namespace fy
