// The save store over SQLite. This is the only file of the project that includes sqlite3.h.
//
// Hazards handled here:
// - A kill between two autocommits tears a multi-key save, so every frame's changes go in
//   one explicit transaction (BEGIN IMMEDIATE ... COMMIT).
// - Each commit appends ~4 KiB to the WAL and costs 10-25 us here (mostly file locks and the
//   WAL write), so commits are coalesced to at most one per 0.25 s of real time, and a set
//   that repeats the stored value is not a change.
// - A file we do not recognise must be kept byte-identical: it is examined with read-only
//   statements and without the checkpoint SQLite runs on close, before anything is written.
//   (SQLite still rebuilds its -shm index from a -wal it finds; that index is not data.)
// - An empty string_view may have a null data(); binding a null pointer as text stores NULL,
//   so empty texts are bound as "".
// - Another program holding the file (a backup tool, a viewer, a second game) must never
//   freeze a frame: commits run with no busy wait and simply try again later, and two games
//   never share a save (the lock file beside it, see TakeLock).
// - A flipped bit in a value passes SQLite's own checks, so a checksum of the contents is
//   kept in table `meta` with every commit and compared at open; a save that fails it is
//   treated as damaged and replaced by its newest good backup.
// - A save in a read-only place is read as it is (immutable when no -wal lies beside it),
//   never mistaken for a damaged one.
#include "platform/store/KeyValueStore.h"

#include <errno.h>
#include <fcntl.h>
#include <pwd.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <limits>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <variant>
#include <vector>

#include "platform/core/Assert.h"
#include "platform/log/Excerpt.h"
#include "platform/log/Log.h"

namespace fy {

namespace {

// `PRAGMA application_id` of a Forgeyard save: "FYD1" in ASCII.
constexpr int32_t kApplicationId = 0x46594431;
// `PRAGMA user_version`: the layout of the kv table. Raise it when the layout changes.
constexpr int kFormatVersion = 1;
// Seconds of real time that must pass between two commits made by EndFrame.
constexpr double kMinCommitInterval = 0.25;
// How long opening waits for a lock held by another connection, in milliseconds. Commits
// never wait: a busy file keeps the changes in memory and the next commit tries again, so
// another program reading or writing the save can never freeze a frame.
constexpr int kOpenBusyTimeoutMs = 1000;
// Rows written by one upsert statement. A statement run has a fixed cost of about a
// microsecond here, as much as a row, so a frame's keys go in as few runs as possible.
constexpr size_t kMaxRowsPerUpsert = 16;

struct TransparentHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

using Value = std::variant<int, std::string>;
using Cache = std::unordered_map<std::string, Value, TransparentHash, std::equal_to<>>;
using KeySet = std::unordered_set<std::string, TransparentHash, std::equal_to<>>;

/// One prepared statement, finalized with its owner; reused for every run.
class Statement {
 public:
  Statement() = default;
  ~Statement() { Finalize(); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  /// False with SQLite's message in the connection when `sql` does not compile.
  bool Prepare(sqlite3* db, const char* sql) {
    Finalize();
    return sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr) == SQLITE_OK;
  }
  void Finalize() {
    sqlite3_finalize(stmt_);
    stmt_ = nullptr;
  }
  sqlite3_stmt* get() const { return stmt_; }

  /// Binds text that must stay alive until the next Run() returns.
  void BindText(int index, std::string_view text) {
    sqlite3_bind_text64(stmt_, index, text.empty() ? "" : text.data(), static_cast<sqlite3_uint64>(text.size()),
                        SQLITE_STATIC, SQLITE_UTF8);
  }
  void BindInt(int index, int value) { sqlite3_bind_int64(stmt_, index, value); }
  void BindInt64(int index, int64_t value) { sqlite3_bind_int64(stmt_, index, value); }

  /// Steps to the end, discarding rows, and resets for the next run; SQLITE_DONE on success.
  int Run() {
    int rc;
    while ((rc = sqlite3_step(stmt_)) == SQLITE_ROW) {
    }
    sqlite3_reset(stmt_);
    return rc;
  }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

/// One entry's share of the contents checksum (FNV-1a over key, type and value, then mixed
/// so that the shares add up without cancelling). The checksum is the wrapping sum of the
/// shares: a set updates it by taking the old share out and putting the new one in.
class EntryHasher {
 public:
  explicit EntryHasher(std::string_view key) { Feed(key.data(), key.size()); }
  uint64_t Of(int value) {
    const auto u = static_cast<uint32_t>(value);
    const unsigned char bytes[5] = {1, static_cast<unsigned char>(u), static_cast<unsigned char>(u >> 8),
                                    static_cast<unsigned char>(u >> 16), static_cast<unsigned char>(u >> 24)};
    Feed(bytes, sizeof bytes);
    return Mixed();
  }
  uint64_t Of(std::string_view text) {
    const unsigned char tag = 2;
    Feed(&tag, 1);
    Feed(text.data(), text.size());
    return Mixed();
  }

 private:
  void Feed(const void* data, size_t n) {
    for (size_t i = 0; i < n; ++i) h_ = (h_ ^ static_cast<const unsigned char*>(data)[i]) * 0x100000001b3ull;
  }
  uint64_t Mixed() const {  // splitmix64's finaliser
    uint64_t h = h_;
    h ^= h >> 31;
    h *= 0xbf58476d1ce4e5b9ull;
    h ^= h >> 27;
    h *= 0x94d049bb133111ebull;
    return h ^ (h >> 31);
  }
  uint64_t h_ = 0xcbf29ce484222325ull;
};

uint64_t EntryHash(std::string_view key, int value) { return EntryHasher(key).Of(value); }
uint64_t EntryHash(std::string_view key, std::string_view text) { return EntryHasher(key).Of(text); }
uint64_t EntryHash(std::string_view key, const Value& value) {
  if (const int* i = std::get_if<int>(&value)) return EntryHash(key, *i);
  return EntryHash(key, std::string_view(std::get<std::string>(value)));
}

/// `INSERT ... VALUES(?1, ?2), (?3, ?4), ... ON CONFLICT(k) DO UPDATE` for `rows` rows.
std::string UpsertSql(size_t rows) {
  std::string sql = "INSERT INTO kv(k, v) VALUES";
  for (size_t i = 0; i < rows; ++i)
    sql += (i ? ", (?" : "(?") + std::to_string(2 * i + 1) + ", ?" + std::to_string(2 * i + 2) + ")";
  return sql + " ON CONFLICT(k) DO UPDATE SET v = excluded.v";
}

std::string ErrorText(sqlite3* db) { return db ? sqlite3_errmsg(db) : "out of memory"; }

/// Runs a constant single-value query. False (message in the connection) when it fails.
bool QueryInt(sqlite3* db, const char* sql, int64_t* out) {
  Statement st;
  if (!st.Prepare(db, sql)) return false;
  const int rc = sqlite3_step(st.get());
  *out = rc == SQLITE_ROW ? sqlite3_column_int64(st.get(), 0) : 0;
  return rc == SQLITE_ROW || rc == SQLITE_DONE;
}

/// Runs a constant query and returns the text of its first row (empty when there is none).
bool QueryText(sqlite3* db, const char* sql, std::string* out) {
  Statement st;
  if (!st.Prepare(db, sql)) return false;
  const int rc = sqlite3_step(st.get());
  out->clear();
  if (rc == SQLITE_ROW) {
    if (const auto* t = sqlite3_column_text(st.get(), 0))
      out->assign(reinterpret_cast<const char*>(t), static_cast<size_t>(sqlite3_column_bytes(st.get(), 0)));
    return true;
  }
  return rc == SQLITE_DONE;
}

bool Exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

// Files SQLite keeps beside a database; they belong to it and travel with it.
constexpr const char* kSiblingSuffixes[] = {"-wal", "-shm", "-journal"};

/// Renames `from` to `to` only if `to` does not exist. False with errno set otherwise.
bool RenameNoReplace(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // The file system cannot rename without replacing: check first (a narrow race, but only
  // against another program creating our aside name at the same instant).
  if (Exists(to)) {
    errno = EEXIST;
    return false;
  }
  return std::rename(from.c_str(), to.c_str()) == 0;
}

/// Moves `path` and its SQLite siblings to `<path>.corrupt-<N>` for the first N under which
/// none of those names is taken. Never replaces a file.
bool MoveAside(const std::string& path, std::string* aside, std::string* why) {
  for (int n = 1; n < 1000000; ++n) {
    const std::string candidate = path + ".corrupt-" + std::to_string(n);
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

/// Relative names gain "./" so SQLite never reads them as ":memory:" or a "file:" URI.
std::string SqliteFileName(const std::string& path) { return path.find('/') == std::string::npos ? "./" + path : path; }

/// A read-only "file:" URI of `path`. Immutable when no -wal lies beside it: a save in a
/// read-only folder is then read without the -shm index SQLite could not create there.
std::string ReadOnlyUri(const std::string& path, bool mayBeImmutable = true) {
  std::string uri = "file:";
  for (const unsigned char c : std::filesystem::absolute(path).string()) {
    if (std::isalnum(c) || std::strchr("/-._~", c)) {
      uri += static_cast<char>(c);
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      uri += hex;
    }
  }
  return uri + (mayBeImmutable && !Exists(path + "-wal") ? "?immutable=1" : "?mode=ro");
}

std::string Quoted(std::string_view s) { return "'" + std::string(s) + "'"; }

/// `s` quoted for a log line: a short excerpt, unprintable bytes escaped.
std::string QuotedExcerpt(std::string_view s) { return "'" + Excerpt(s) + "'"; }

// --- One game per save ---
// A save is held with flock() on "<save>.lock", which holds "<program> (pid N)" of its
// holder. The lock is on a file of its own because closing any descriptor of the database
// file itself would drop the POSIX locks SQLite holds on it. The lock file is never removed:
// unlinking a lock file races with a program that has just opened it.

std::string LockPathFor(const std::string& path) { return path + ".lock"; }

/// A descriptor closed with its owner.
struct UniqueFd {
  int fd = -1;
  UniqueFd() = default;
  explicit UniqueFd(int f) : fd(f) {}
  UniqueFd(UniqueFd&& o) noexcept : fd(std::exchange(o.fd, -1)) {}
  UniqueFd& operator=(UniqueFd&& o) noexcept {
    std::swap(fd, o.fd);
    return *this;
  }
  ~UniqueFd() {
    if (fd >= 0) ::close(fd);
  }
};

/// What a holder wrote in its lock file, printable and short; a stand-in when it is empty.
std::string HolderText(int fd) {
  char buf[128];
  const ssize_t n = ::pread(fd, buf, sizeof buf, 0);
  std::string text;
  for (ssize_t i = 0; i < n && buf[i] != '\n'; ++i) text += buf[i] >= 0x20 && buf[i] < 0x7F ? buf[i] : '?';
  return text.empty() ? std::string("another program") : text;
}

/// Takes the lock of the save at `path`. Returns the lock (fd -1 when none can be kept there:
/// a read-only folder, where no other game can write the save either); false with `*holder`
/// when another program holds it.
bool TakeLock(const std::string& path, UniqueFd* lock, std::string* holder) {
  UniqueFd fd(::open(LockPathFor(path).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644));
  if (fd.fd < 0) return true;
  if (::flock(fd.fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno != EWOULDBLOCK) return true;  // a file system without flock: nothing to hold
    *holder = HolderText(fd.fd);
    return false;
  }
  const std::string me = std::string(program_invocation_short_name) + " (pid " + std::to_string(::getpid()) + ")\n";
  if (::ftruncate(fd.fd, 0) != 0 || ::pwrite(fd.fd, me.data(), me.size(), 0) != static_cast<ssize_t>(me.size())) {
    // The lock holds all the same; only the name a second game would show is missing.
  }
  *lock = std::move(fd);
  return true;
}

/// False when the save at `path` (which exists) or its folder cannot be written by us: then
/// it is read as it is, never moved aside, and changes stay in memory.
bool Writable(const std::string& path) {
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  const std::string dir = parent.empty() ? std::string(".") : parent.string();
  return ::access(path.c_str(), W_OK) == 0 && ::access(dir.c_str(), W_OK) == 0;
}

// --- Backups ---
// "<save>.backups/" holds copies of the save as each session opened it: the last three
// sessions ("session-<UTC time>-<n>.db") and the first session of each of the last three
// days ("day-<UTC date>.db"). Each is written to a ".tmp" name and renamed, so a kill never
// leaves half a backup under a backup's name.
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

struct KeyValueStore::Impl {
  sqlite3* db = nullptr;
  std::string path;  // empty for memory
  Statement begin, commit, rollback, remove, writeChecksum;
  std::array<Statement, kMaxRowsPerUpsert> upserts;  // [n - 1] writes n rows; prepared when first needed
  Cache cache;
  KeySet dirty;  // keys whose cached state (value or absence) is not yet committed
  uint64_t commits = 0;
  bool endFrameCommitted = false;  // the first EndFrame commit is never throttled
  double lastCommitRealTime = 0;   // seconds of real time, of the last EndFrame commit
  bool failing = false;            // the last commit failed (its error was logged once)
  bool readOnly = false;           // opened read-only: nothing is ever written
  bool notOnDisk = false;          // a memory store standing in for a save that could not be opened
  std::string problem;             // why changes are not reaching the disk now; empty when they are
  double unsavedSince = -1;        // real time of the first frame whose changes are not on disk yet
  double lastRealTime = 0;         // real time of the last EndFrame
  UniqueFd lock;                   // the save's lock file, held while the store lives
  uint64_t checksum = 0;           // of the cache: see EntryHash
  std::string notice;              // what the player should hear about the open (a restore)

  ~Impl() {
    for (Statement* st : {&begin, &commit, &rollback, &remove, &writeChecksum}) st->Finalize();
    for (Statement& st : upserts) st.Finalize();
    sqlite3_close_v2(db);
  }
  std::string Where() const { return path.empty() ? std::string("memory") : Quoted(path); }

  /// Opens `fileName` and makes it a working store: an empty database gets the schema, a
  /// Forgeyard save is checked and read into the cache. Null with `*reason` (a phrase that
  /// fits "could not be used (...)") when the file is not usable as it is; `*inUse` tells
  /// that another program holds a lock on it (so the file may well be fine).
  static std::unique_ptr<Impl> Create(const std::string& fileName, const std::string& path, std::string* reason,
                                      bool* inUse, bool readOnly = false);
  /// Writes every dirty key in one transaction; on failure they stay dirty for a retry.
  bool Commit();
  void ReportFailure(const char* step);
  /// Reads the kv table into the cache, in one snapshot with its checksum; false when it
  /// fails, with `*mismatch` set when the rows were read but do not match their checksum.
  bool ReadAll(bool* mismatch);
  /// Keeps `checksum` up to date as an entry changes from `before` (0: absent) to `after`.
  void Rehash(uint64_t before, uint64_t after) { checksum += after - before; }
};

void KeyValueStore::Impl::ReportFailure(const char* step) {
  const std::string message = ErrorText(db);
  const int code = sqlite3_errcode(db);
  if (!sqlite3_get_autocommit(db)) rollback.Run();
  const bool busy = code == SQLITE_BUSY || code == SQLITE_LOCKED;
  problem = busy ? "another program holds it busy" : std::string(step) + ": " + message;
  if (failing) return;  // one line per run of failures, not one per retry
  failing = true;
  // Busy is passing (a backup tool, a viewer): the changes land once it lets go.
  if (busy)
    Log::Warning("save file " + Where() +
                 " is busy (another program holds it); changes are kept in memory and retried");
  else
    Log::Error("save changes could not be written to " + Where() + " (" + problem + "); they are kept and retried");
}

bool KeyValueStore::Impl::Commit() {
  if (dirty.empty()) return true;
  if (readOnly || notOnDisk) return false;  // said once at open; `problem` says why
  if (begin.Run() != SQLITE_DONE) {
    ReportFailure("begin");
    return false;
  }
  std::array<const Cache::value_type*, kMaxRowsPerUpsert> rows;
  size_t rowCount = 0;
  const auto writeRows = [&] {
    const size_t n = std::exchange(rowCount, 0);
    if (n == 0) return true;
    Statement& st = upserts[n - 1];
    if (!st.get() && !st.Prepare(db, UpsertSql(n).c_str())) return false;
    for (size_t i = 0; i < n; ++i) {
      const int at = static_cast<int>(2 * i + 1);
      st.BindText(at, rows[i]->first);
      if (const int* v = std::get_if<int>(&rows[i]->second))
        st.BindInt(at + 1, *v);
      else
        st.BindText(at + 1, std::get<std::string>(rows[i]->second));
    }
    return st.Run() == SQLITE_DONE;
  };
  for (const std::string& key : dirty) {
    const auto it = cache.find(key);
    if (it == cache.end()) {
      remove.BindText(1, key);
      if (remove.Run() != SQLITE_DONE) {
        ReportFailure("delete");
        return false;
      }
      continue;
    }
    rows[rowCount++] = &*it;
    if (rowCount == rows.size() && !writeRows()) {
      ReportFailure("write");
      return false;
    }
  }
  if (!writeRows()) {
    ReportFailure("write");
    return false;
  }
  writeChecksum.BindInt64(1, static_cast<int64_t>(checksum));
  if (writeChecksum.Run() != SQLITE_DONE) {
    ReportFailure("write");
    return false;
  }
  if (commit.Run() != SQLITE_DONE) {
    ReportFailure("commit");
    return false;
  }
  dirty.clear();
  ++commits;
  unsavedSince = -1;
  problem.clear();
  if (failing) {
    failing = false;
    Log::Info("save changes were written to " + Where() + " again");
  }
  return true;
}

namespace {

// Why an existing database is no save this build may use, or "" when it is one; sets
// `checkFailed` (and returns "") when its integrity could not even be checked.
std::string WhyNotOurs(sqlite3* db, int64_t appId, int64_t userVersion, int64_t kvTables, bool* checkFailed) {
  char text[160];
  if (appId != kApplicationId) {
    if (appId != 0) {
      std::snprintf(text, sizeof text, "it is not a Forgeyard save: its application id is 0x%08" PRIX32,
                    static_cast<uint32_t>(appId));
      return text;
    }
    std::string table;
    QueryText(db, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name LIMIT 1", &table);
    return "it is not a Forgeyard save: it has no Forgeyard application id" +
           (table.empty() ? std::string() : " and holds table " + Quoted(table));
  }
  if (userVersion > kFormatVersion) {
    std::snprintf(text, sizeof text,
                  "it was written by a newer Forgeyard: save format %" PRId64 ", this build reads up to %d",
                  userVersion, kFormatVersion);
    return text;
  }
  if (kvTables == 0) return "it is marked as a Forgeyard save but has no kv table";
  std::string check;
  if (!QueryText(db, "PRAGMA quick_check", &check)) {
    *checkFailed = true;
    return "";
  }
  if (check == "ok") return "";
  // The report opens with a "*** in database main ***" heading line; name the first fault.
  std::string fault = check;
  if (fault.rfind("***", 0) == 0 && fault.find('\n') != std::string::npos) fault.erase(0, fault.find('\n') + 1);
  return "it is damaged: " + fault.substr(0, fault.find('\n'));
}

}  // namespace

std::unique_ptr<KeyValueStore::Impl> KeyValueStore::Impl::Create(const std::string& fileName, const std::string& path,
                                                                 std::string* reason, bool* inUse, bool readOnly) {
  *inUse = false;
  // SQLite's complaints may quote the file's own bytes (a damaged schema): made printable.
  struct PrintableReason {
    std::string* reason;
    ~PrintableReason() { *reason = Excerpt(*reason, 300); }
  } printable{reason};
  auto impl = std::make_unique<Impl>();
  impl->path = path;
  impl->readOnly = readOnly;
  const int openFlags =
      (readOnly ? SQLITE_OPEN_READONLY | SQLITE_OPEN_URI : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) |
      SQLITE_OPEN_NOMUTEX;
  const int openRc = sqlite3_open_v2(fileName.c_str(), &impl->db, openFlags, nullptr);
  if (openRc != SQLITE_OK) {
    *reason = "it could not be opened: " + ErrorText(impl->db);
    return nullptr;
  }
  sqlite3* db = impl->db;
  // Until the file is known to be ours, closing must not checkpoint a WAL into it.
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  sqlite3_busy_timeout(db, kOpenBusyTimeoutMs);

  // Names what SQLite refused; `what` fits "could not be used (...)" for other errors.
  const auto fail = [&](const char* what) {
    const int code = sqlite3_errcode(db);
    *inUse = code == SQLITE_BUSY || code == SQLITE_LOCKED;
    *reason = code == SQLITE_NOTADB    ? std::string("it is not a SQLite database")
              : code == SQLITE_CORRUPT ? "it is damaged: " + ErrorText(db)
              : *inUse                 ? "it is in use by another program: " + ErrorText(db)
                                       : std::string(what) + ": " + ErrorText(db);
    return nullptr;
  };
  int64_t appId = 0, userVersion = 0, tables = 0, kvTables = 0;
  if (!QueryInt(db, "PRAGMA application_id", &appId) || !QueryInt(db, "PRAGMA user_version", &userVersion) ||
      !QueryInt(db, "SELECT count(*) FROM sqlite_master", &tables) ||
      !QueryInt(db, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'kv'", &kvTables))
    return fail("it could not be read");

  const bool fresh = appId == 0 && tables == 0;
  if (!fresh) {
    bool checkFailed = false;
    const std::string why = WhyNotOurs(db, appId, userVersion, kvTables, &checkFailed);
    if (checkFailed) return fail("it could not be checked");
    if (!why.empty()) {
      *reason = why;
      return nullptr;
    }
  }

  // From here on the file is ours (or empty) and may be written.
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, readOnly ? 1 : 0, nullptr);
  std::string mode;
  bool mismatch = false;
  const auto readAll = [&]() -> std::unique_ptr<Impl> {
    if (impl->ReadAll(&mismatch)) return std::move(impl);
    if (!mismatch) return fail("its kv table could not be read");
    *reason = "it is damaged: its contents do not match their checksum";
    return nullptr;
  };
  if (readOnly) return readAll();
  if (!QueryText(db, "PRAGMA journal_mode = WAL", &mode))
    return fail("it could not be switched to write-ahead logging");
  if (mode != "wal" && mode != "memory")  // a file system without shared memory: still safe, only slower
    Log::Warning("save file " + Quoted(path) + " stays in " + mode +
                 " journal mode: write-ahead logging is not available there, so commits are slower");
  if (sqlite3_exec(db, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr) != SQLITE_OK)
    return fail("it could not be configured");
  if (fresh) {
    // Mark and schema in one transaction: a kill in between leaves an empty database,
    // which the next open initialises again.
    char init[256];
    std::snprintf(init, sizeof init,
                  "BEGIN IMMEDIATE; PRAGMA application_id = %" PRId32
                  "; PRAGMA user_version = %d; "
                  "CREATE TABLE kv(k TEXT PRIMARY KEY, v) WITHOUT ROWID; "
                  "CREATE TABLE meta(k TEXT PRIMARY KEY, v) WITHOUT ROWID; COMMIT;",
                  kApplicationId, kFormatVersion);
    if (sqlite3_exec(db, init, nullptr, nullptr, nullptr) != SQLITE_OK)
      return fail("a new save could not be written in it");
  }

  // Saves from before the checksum get its table; an older game ignores it.
  if (sqlite3_exec(db, "CREATE TABLE IF NOT EXISTS meta(k TEXT PRIMARY KEY, v) WITHOUT ROWID", nullptr, nullptr,
                   nullptr) != SQLITE_OK)
    return fail("its checksum table could not be made");
  if (!impl->begin.Prepare(db, "BEGIN IMMEDIATE") || !impl->commit.Prepare(db, "COMMIT") ||
      !impl->writeChecksum.Prepare(db,
                                   "INSERT INTO meta(k, v) VALUES('checksum', ?1) "
                                   "ON CONFLICT(k) DO UPDATE SET v = excluded.v") ||
      !impl->rollback.Prepare(db, "ROLLBACK") || !impl->upserts[0].Prepare(db, UpsertSql(1).c_str()) ||
      !impl->remove.Prepare(db, "DELETE FROM kv WHERE k = ?1"))
    return fail("its kv table could not be used");
  sqlite3_busy_timeout(db, 0);  // from here on a busy file never holds a frame up

  return readAll();
}

bool KeyValueStore::Impl::ReadAll(bool* mismatch) {
  *mismatch = false;
  // Rows and checksum from one snapshot: a game may be committing while a tool reads.
  if (sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK) return false;
  struct EndRead {
    sqlite3* db;
    ~EndRead() { sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr); }
  } endRead{db};
  Statement all;
  if (!all.Prepare(db, "SELECT k, v FROM kv")) return false;
  int rc;
  size_t ignored = 0;
  std::string firstIgnored;
  while ((rc = sqlite3_step(all.get())) == SQLITE_ROW) {
    sqlite3_stmt* s = all.get();
    const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    std::string key(k ? k : "", static_cast<size_t>(sqlite3_column_bytes(s, 0)));
    // Read each value only as its own type: a conversion may move the bytes it points to.
    const int type = sqlite3_column_type(s, 1);
    const int64_t i = type == SQLITE_INTEGER ? sqlite3_column_int64(s, 1) : 0;
    if (type == SQLITE_INTEGER && i >= std::numeric_limits<int>::min() && i <= std::numeric_limits<int>::max()) {
      const auto at = cache.emplace(std::move(key), static_cast<int>(i)).first;
      checksum += EntryHash(at->first, at->second);
    } else if (type == SQLITE_TEXT) {
      const auto* v = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
      const auto at =
          cache.emplace(std::move(key), std::string(v ? v : "", static_cast<size_t>(sqlite3_column_bytes(s, 1)))).first;
      checksum += EntryHash(at->first, at->second);
    } else {
      if (ignored++ == 0) firstIgnored = std::move(key);
    }
  }
  if (rc != SQLITE_DONE) return false;
  // A save from before the checksum (or from a tool that removed it) has none to match.
  Statement stored;
  if (stored.Prepare(db, "SELECT v FROM meta WHERE k = 'checksum'") && sqlite3_step(stored.get()) == SQLITE_ROW &&
      static_cast<uint64_t>(sqlite3_column_int64(stored.get(), 0)) != checksum) {
    *mismatch = true;
    return false;
  }
  // Such a key reads as missing; only a set of that key by the game replaces it in the file.
  if (ignored > 0)
    Log::Error("save file " + Quoted(path) + " has " + std::to_string(ignored) +
               " value(s) that are neither a 32-bit integer nor text (first under key " + QuotedExcerpt(firstIgnored) +
               "); they read as missing and stay in the file until the game stores that key again");
  return true;
}

KeyValueStore::KeyValueStore(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

KeyValueStore::~KeyValueStore() { impl_->Commit(); }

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
  UniqueFd lock;
  if (std::string holder; !TakeLock(path, &lock, &holder)) {
    report(head + " is in use by " + holder + "; it was left alone and no save was opened");
    return nullptr;
  }
  const auto made = [&lock](std::unique_ptr<Impl> impl) {
    impl->lock = std::move(lock);
    std::unique_ptr<KeyValueStore> store(new KeyValueStore(std::move(impl)));
    if (!store->impl_->readOnly) store->KeepSessionBackups();
    return store;
  };

  const bool existed = Exists(path);
  std::string reason;
  bool inUse = false;
  // A save we may not write is read as it is: never moved aside, whatever it holds.
  if (existed && !Writable(path)) {
    auto impl = Impl::Create(ReadOnlyUri(path), path, &reason, &inUse, /*readOnly=*/true);
    if (!impl) {
      report(head + " could not be used (" + reason +
             "); it or its folder is read-only, so it was left alone and no save was opened");
      return nullptr;
    }
    impl->problem = "it or its folder is read-only";
    report(head + " cannot be written (" + impl->problem + "); it was read, and progress is kept in memory only");
    return made(std::move(impl));
  }
  if (auto impl = Impl::Create(SqliteFileName(path), path, &reason, &inUse)) return made(std::move(impl));

  if (!existed) {
    report(head + " could not be created (" + reason +
           (ec ? "; its folder could not be made: " + ec.message() : std::string()) + ")");
    return nullptr;
  }
  // Only a bad save goes aside: not a save that another running game holds, and not a
  // folder or device that was named by mistake.
  if (inUse) {
    report(head + " could not be used (" + reason + "); it was left alone and no save was opened");
    return nullptr;
  }
  if (struct stat st; ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    report(head + " could not be used (" + reason +
           "); it is not a regular file, so it was left alone and no save was opened");
    return nullptr;
  }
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
  auto impl = Impl::Create(SqliteFileName(path), path, &freshReason, &inUse);
  if (!impl) {
    report(head + " could not be used (" + reason + "); it was moved to " + Quoted(aside) +
           " but a new save could not be started (" + freshReason + ")");
    return nullptr;
  }
  report(head + " could not be used (" + reason + "); it was moved to " + Quoted(aside) +
         " and a new save was started");
  return made(std::move(impl));
}

std::unique_ptr<KeyValueStore::Impl> KeyValueStore::RestoreNewestBackup(const std::string& path, std::string* backup,
                                                                        std::string* when) {
  for (const std::string& candidate : BackupsIn(BackupFolderFor(path), {"session-", "day-"})) {
    // A copy is opened, never the backup itself: opening converts and checkpoints.
    std::error_code ec;
    const std::string copy = path + ".restoring";
    std::filesystem::copy_file(candidate, copy, std::filesystem::copy_options::overwrite_existing, ec);
    if (ec || !RenameNoReplace(copy, path)) {
      std::filesystem::remove(copy, ec);
      continue;
    }
    std::string reason;
    bool inUse = false;
    if (auto impl = Impl::Create(SqliteFileName(path), path, &reason, &inUse)) {
      *backup = candidate;
      *when = WhenWritten(candidate);
      return impl;
    }
    Log::Warning("backup " + Quoted(candidate) + " could not be used either (" + reason + "); an older one is tried");
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) std::filesystem::remove(path + suffix, ec);
  }
  return nullptr;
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

const std::string& KeyValueStore::notice() const { return impl_->notice; }

std::unique_ptr<KeyValueStore> KeyValueStore::OpenToRead(const std::string& path, std::string* problem) {
  std::string reason;
  bool inUse = false;
  auto impl = Impl::Create(ReadOnlyUri(path, /*mayBeImmutable=*/false), path, &reason, &inUse, /*readOnly=*/true);
  if (!impl) {
    if (problem) *problem = "save file " + Quoted(path) + " could not be read (" + reason + ")";
    return nullptr;
  }
  impl->problem = "it was opened only to be read";
  return std::unique_ptr<KeyValueStore>(new KeyValueStore(std::move(impl)));
}

std::string KeyValueStore::InUseBy(const std::string& path) {
  UniqueFd fd(::open(LockPathFor(path).c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.fd < 0 || ::flock(fd.fd, LOCK_SH | LOCK_NB) == 0 || errno != EWOULDBLOCK) return {};
  return "save file " + Quoted(path) + " is in use by " + HolderText(fd.fd) +
         "; close that game first, or pass another --save";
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
  bool inUse = false;
  auto impl = Impl::Create(":memory:", std::string(), &reason, &inUse);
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

void KeyValueStore::Flush() { impl_->Commit(); }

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
