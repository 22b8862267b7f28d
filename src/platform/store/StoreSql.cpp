// The save store's SQLite work: opening and checking a file, reading it into the cache,
// committing a frame's changes.
//
// Hazards handled here:
// - A kill between two autocommits tears a multi-key save, so every frame's changes go in
//   one explicit transaction (BEGIN IMMEDIATE ... COMMIT).
// - Each commit appends ~4 KiB to the WAL and costs 10-25 us here (mostly file locks and the
//   WAL write), so commits are coalesced (see KeyValueStore::EndFrame), and a set that
//   repeats the stored value is not a change.
// - A file we do not recognise must be kept byte-identical: it is examined with read-only
//   statements and without the checkpoint SQLite runs on close, before anything is written.
//   (SQLite still rebuilds its -shm index from a -wal it finds; that index is not data.)
// - An empty string_view may have a null data(); binding a null pointer as text stores NULL,
//   so empty texts are bound as "".
// - Another program holding the file (a backup tool, a viewer, a second game) must never
//   freeze a frame: commits run with no busy wait and simply try again later.
// - A flipped bit in a value passes SQLite's own checks, so a checksum of the contents is
//   kept in table `meta` with every commit and compared at open.
#include "platform/store/StoreSql.h"

#include <cinttypes>
#include <cstdio>
#include <limits>
#include <memory>
#include <utility>

#include "platform/log/Excerpt.h"
#include "platform/log/Log.h"
#include "platform/store/SaveFiles.h"

namespace fy {

namespace kv {

std::string UpsertSql(size_t rows) {
  std::string sql = "INSERT INTO kv(k, v) VALUES";
  for (size_t i = 0; i < rows; ++i)
    sql += (i ? ", (?" : "(?") + std::to_string(2 * i + 1) + ", ?" + std::to_string(2 * i + 2) + ")";
  return sql + " ON CONFLICT(k) DO UPDATE SET v = excluded.v";
}

std::string ErrorText(sqlite3* db) { return db ? sqlite3_errmsg(db) : "out of memory"; }

bool QueryInt(sqlite3* db, const char* sql, int64_t* out) {
  Statement st;
  if (!st.Prepare(db, sql)) return false;
  const int rc = sqlite3_step(st.get());
  *out = rc == SQLITE_ROW ? sqlite3_column_int64(st.get(), 0) : 0;
  return rc == SQLITE_ROW || rc == SQLITE_DONE;
}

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

}  // namespace kv

using namespace kv;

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
  if (dirty.empty() && !dropBadRows) return true;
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
  if (dropBadRows && sqlite3_exec(db,
                                  "DELETE FROM kv WHERE typeof(k) != 'text' OR NOT (typeof(v) = 'text' OR "
                                  "(typeof(v) = 'integer' AND v BETWEEN -2147483648 AND 2147483647))",
                                  nullptr, nullptr, nullptr) != SQLITE_OK) {
    ReportFailure("delete");
    return false;
  }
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
  dropBadRows = false;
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

// NOLINTNEXTLINE(readability-function-size): the open's steps in SQLite's order, each failure named as it comes
std::unique_ptr<KeyValueStore::Impl> KeyValueStore::Impl::Create(const std::string& fileName, const std::string& path,
                                                                 std::string* reason, OpenFailure* failure,
                                                                 bool readOnly) {
  *failure = OpenFailure::none;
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
    *failure = OpenFailure::unreachable;
    *reason = "it could not be opened: " + ErrorText(impl->db);
    return nullptr;
  }
  sqlite3* db = impl->db;
  // Until the file is known to be ours, closing must not checkpoint a WAL into it.
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  sqlite3_busy_timeout(db, kOpenBusyTimeoutMs);

  // Names what SQLite refused; `what` fits "could not be used (...)" for other errors.
  const auto fail = [&](const char* what) {
    // Only SQLite's own verdict on the bytes makes a file damaged: a full disk, a missing
    // permission or an I/O error (say no room for the -shm index) says nothing about them.
    const int code = sqlite3_errcode(db);
    const bool inUse = code == SQLITE_BUSY || code == SQLITE_LOCKED;
    const bool damaged = code == SQLITE_NOTADB || code == SQLITE_CORRUPT;
    *failure = damaged ? OpenFailure::damaged : inUse ? OpenFailure::inUse : OpenFailure::unreachable;
    *reason = code == SQLITE_NOTADB    ? std::string("it is not a SQLite database")
              : code == SQLITE_CORRUPT ? "it is damaged: " + ErrorText(db)
              : inUse                  ? "it is in use by another program: " + ErrorText(db)
                                       : std::string(what) + ": " + ErrorText(db);
    return nullptr;
  };
  int64_t appId = 0, userVersion = 0, tables = 0, kvTables = 0;
  if (!QueryInt(db, "PRAGMA application_id", &appId) || !QueryInt(db, "PRAGMA user_version", &userVersion) ||
      !QueryInt(db, "SELECT count(*) FROM sqlite_master", &tables) ||
      !QueryInt(db, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'kv'", &kvTables))
    return fail("it could not be read");

  const bool fresh = appId == 0 && tables == 0;
  impl->wasEmpty = fresh;
  if (!fresh) {
    bool checkFailed = false;
    const std::string why = WhyNotOurs(db, appId, userVersion, kvTables, &checkFailed);
    if (checkFailed) return fail("it could not be checked");
    if (!why.empty()) {
      *failure = OpenFailure::damaged;
      *reason = why;
      return nullptr;
    }
  }

  // The contents are checked before anything is written: a save that fails its checksum
  // goes aside byte for byte as it was found (switching it to WAL rewrites its header).
  bool mismatch = false;
  if (!fresh || readOnly) {
    if (!impl->ReadAll(&mismatch)) {
      if (!mismatch) return fail("its kv table could not be read");
      *failure = OpenFailure::damaged;
      *reason = "it is damaged: its contents do not match their checksum";
      return nullptr;
    }
  }
  if (readOnly) return impl;

  // From here on the file is ours (or empty) and may be written.
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  std::string mode;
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
  return impl;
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
    // Read each column only as its own type: a conversion may move the bytes it points to.
    // A key that is not text (a tool wrote a BLOB) never matches the game's own key for it:
    // read as it is, a set of that key would add a second row beside it.
    const bool textKey = sqlite3_column_type(s, 0) == SQLITE_TEXT;
    const auto* k = textKey ? reinterpret_cast<const char*>(sqlite3_column_text(s, 0)) : nullptr;
    std::string key(k ? k : "", k ? static_cast<size_t>(sqlite3_column_bytes(s, 0)) : 0);
    const int type = sqlite3_column_type(s, 1);
    const int64_t i = type == SQLITE_INTEGER ? sqlite3_column_int64(s, 1) : 0;
    if (textKey && type == SQLITE_INTEGER && i >= std::numeric_limits<int>::min() &&
        i <= std::numeric_limits<int>::max()) {
      const auto at = cache.emplace(std::move(key), static_cast<int>(i)).first;
      checksum += EntryHash(at->first, at->second);
    } else if (textKey && type == SQLITE_TEXT) {
      const auto* v = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
      const auto at =
          cache.emplace(std::move(key), std::string(v ? v : "", static_cast<size_t>(sqlite3_column_bytes(s, 1)))).first;
      checksum += EntryHash(at->first, at->second);
    } else {
      if (ignored++ == 0) firstIgnored = textKey ? key : std::string("(not text)");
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
  // Such a row reads as missing; the game stores the key again with the right type when it
  // sets it, and the row itself goes at the next commit, so this is said once.
  if (ignored > 0) {
    Log::Warning("save file " + Quoted(path) + " has " + std::to_string(ignored) +
                 " value(s) that are not a 32-bit integer or text under a text key (first under key " +
                 QuotedExcerpt(firstIgnored) + "); they read as missing and are removed from the file");
    dropBadRows = !readOnly;
  }
  return true;
}

}  // namespace fy
