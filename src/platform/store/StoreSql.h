// The save store's SQLite layer: statements, the contents checksum and the store's state
// (`KeyValueStore::Impl`). Only the files of platform/store include this header.
#pragma once
#include <sqlite3.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <variant>

#include "platform/store/KeyValueStore.h"
#include "platform/store/SaveFiles.h"
#include "platform/store/SaveLock.h"

namespace fy {

namespace kv {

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

inline uint64_t EntryHash(std::string_view key, int value) { return EntryHasher(key).Of(value); }
inline uint64_t EntryHash(std::string_view key, std::string_view text) { return EntryHasher(key).Of(text); }
inline uint64_t EntryHash(std::string_view key, const Value& value) {
  if (const int* i = std::get_if<int>(&value)) return EntryHash(key, *i);
  return EntryHash(key, std::string_view(std::get<std::string>(value)));
}

/// `INSERT ... VALUES(?1, ?2), (?3, ?4), ... ON CONFLICT(k) DO UPDATE` for `rows` rows.
std::string UpsertSql(size_t rows);
/// SQLite's last message on `db` ("out of memory" when there is no connection).
std::string ErrorText(sqlite3* db);
/// Runs a constant single-value query. False (message in the connection) when it fails.
bool QueryInt(sqlite3* db, const char* sql, int64_t* out);
/// Runs a constant query and returns the text of its first row (empty when there is none).
bool QueryText(sqlite3* db, const char* sql, std::string* out);

/// Why a file could not be made a working store: its contents are bad (it may go aside),
/// another program holds it, or it could not be reached at all (no space, no permission, an
/// I/O error: the file may well be fine, so it is never moved aside or replaced).
enum class OpenFailure { none, damaged, inUse, unreachable };

}  // namespace kv

struct KeyValueStore::Impl {
  sqlite3* db = nullptr;
  std::string path;  // empty for memory
  kv::Statement begin, commit, rollback, remove, writeChecksum;
  std::array<kv::Statement, kv::kMaxRowsPerUpsert> upserts;  // [n - 1] writes n rows; prepared when first needed
  kv::Cache cache;
  kv::KeySet dirty;  // keys whose cached state (value or absence) is not yet committed
  uint64_t commits = 0;
  bool endFrameCommitted = false;  // the first EndFrame commit is never throttled
  double lastCommitRealTime = 0;   // seconds of real time, of the last EndFrame commit
  bool failing = false;            // the last commit failed (its error was logged once)
  bool readOnly = false;           // opened read-only: nothing is ever written
  bool notOnDisk = false;          // a memory store standing in for a save that could not be opened
  std::string problem;             // why changes are not reaching the disk now; empty when they are
  double unsavedSince = -1;        // real time of the first frame whose changes are not on disk yet
  double lastRealTime = 0;         // real time of the last EndFrame
  SaveLock lock;                   // one game per save, held while the store lives
  uint64_t checksum = 0;           // of the cache: see EntryHash
  std::string notice;              // what the player should hear about the open (a restore)
  bool wasEmpty = false;           // the file held no save when it was opened (no schema yet)
  bool dropBadRows = false;        // rows with a key that is not text go at the next commit
  // A save that could not be reached at open: the store plays from memory and tries the file
  // again now and then; the file is taken on only while it still holds what was read of it.
  std::string retryPath;
  bool retryHolds = false;       // it was read at open: the memory holds what it held
  uint64_t retryChecksum = 0;    // of what was read of it at open
  double nextRetryRealTime = 0;  // real time of the next attempt

  ~Impl() {
    for (kv::Statement* st : {&begin, &commit, &rollback, &remove, &writeChecksum}) st->Finalize();
    for (kv::Statement& st : upserts) st.Finalize();
    sqlite3_close_v2(db);
  }
  std::string Where() const { return path.empty() ? std::string("memory") : kv::Quoted(path); }

  /// Opens `fileName` and makes it a working store: an empty database gets the schema, a
  /// Forgeyard save is checked and read into the cache. Null with `*reason` (a phrase that
  /// fits "could not be used (...)") when the file is not usable as it is; `*failure` tells
  /// whether its contents are at fault.
  static std::unique_ptr<Impl> Create(const std::string& fileName, const std::string& path, std::string* reason,
                                      kv::OpenFailure* failure, bool readOnly = false);
  /// Writes every dirty key in one transaction; on failure they stay dirty for a retry.
  bool Commit();
  void ReportFailure(const char* step);
  /// Reads the kv table into the cache, in one snapshot with its checksum; false when it
  /// fails, with `*mismatch` set when the rows were read but do not match their checksum.
  bool ReadAll(bool* mismatch);
  /// Keeps `checksum` up to date as an entry changes from `before` (0: absent) to `after`.
  void Rehash(uint64_t before, uint64_t after) { checksum += after - before; }
};

}  // namespace fy
