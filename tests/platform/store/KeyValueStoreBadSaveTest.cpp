// Save files the store cannot use: each is moved aside untouched and a new save starts.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <ostream>
#include <random>
#include <string>
#include <variant>
#include <vector>

#include "platform/log/Log.h"
#include "platform/store/KeyValueStore.h"
#include "platform/store/StoreTestSupport.h"

namespace fy {
namespace {

using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

// Spoils a save in one particular way per case, opens it through KeyValueStore, and compares the
// error text, the file moved aside and the resulting store. Bad files come from two sources: the
// helpers from Put16 to OtherProgramsDatabase build a foreign SQLite file in memory, while
// WriteRealSave makes a genuine save that is then cut, overwritten or patched on disk. The BadSave
// table feeds these through one parameterized test; the tests after it cover empty files, aside
// numbering, log files, folders and locks. A store is closed before the bytes of its own file are
// read or replaced.
constexpr size_t kPageSize = 4096;

// --- A SQLite database written byte by byte, as another program would have left it. ---
// Layout from the SQLite file format: a 100-byte header, then b-tree pages; page 1 holds
// the schema table. Only what a two-page database with one table needs.

void Put16(std::string& b, size_t at, uint32_t v) {
  // SQLite stores header integers big-endian, so the high byte goes first: 4096 (0x1000) becomes
  // 10 00. The casts drop anything above 16 bits, and `b` must already reach past `at + 1`.
  b[at] = static_cast<char>(v >> 8);
  b[at + 1] = static_cast<char>(v);
}
// Splits the value into two big-endian halves: 3040001 (0x002E6301) is written as 00 2E 63 01.
void Put32(std::string& b, size_t at, uint32_t v) {
  Put16(b, at, v >> 16);
  Put16(b, at + 2, v & 0xFFFF);
}

std::string Varint(uint64_t v) {  // big-endian groups of 7 bits; enough for v < 2^56
  std::string groups;
  // A do loop, so that 0 still yields one byte; a while loop would return an empty string and
  // shift all that follows it.
  do {
    groups.insert(groups.begin(), static_cast<char>(v & 0x7F));
    v >>= 7;
  } while (v);
  // The high bit means "more bytes follow", so it is set on every group but the last: 300 gives
  // groups 02 2C and is stored as 82 2C.
  for (size_t i = 0; i + 1 < groups.size(); ++i) groups[i] = static_cast<char>(groups[i] | 0x80);
  return groups;
}

using Field = std::variant<std::monostate, int8_t, std::string>;

// Encodes one row in SQLite's record format: a header with its own size and one type code per
// column, then the column values back to back. A null adds a type code but no body bytes, so
// {null, "ada"} becomes 03 00 13 followed by the three letters.
std::string Record(const std::vector<Field>& fields) {
  std::string types, body;
  for (const Field& f : fields) {
    if (std::holds_alternative<std::monostate>(f)) {
      types += Varint(0);
    } else if (const int8_t* i = std::get_if<int8_t>(&f)) {
      types += Varint(1);
      body += static_cast<char>(*i);
    } else {
      const std::string& s = std::get<std::string>(f);
      // Text of n bytes has type code 2n + 13, so the length needs no field of its own: "users"
      // gives 23, and the 53-byte CREATE TABLE statement gives 119, still a single varint byte.
      types += Varint(2 * s.size() + 13);
      body += s;
    }
  }
  // Adding 1 is right only while the header size itself fits one varint byte, that is, up to 127.
  // The longest header built here is 6 bytes.
  return Varint(types.size() + 1) + types + body;  // header size counts its own byte
}

// A table b-tree leaf page with one row; the b-tree header starts at `at` (100 on page 1).
void LeafPage(std::string& file, size_t page, size_t at, uint64_t rowid, const std::string& record) {
  // A leaf cell is the payload size, the rowid, then the payload. The whole record must fit on the
  // page, since no overflow page is ever written.
  const std::string cell = Varint(record.size()) + Varint(rowid) + record;
  const size_t base = (page - 1) * kPageSize;
  // Cell content is packed against the end of the page. The 'ada' row makes an 8-byte cell, so it
  // starts at 4096 - 8 = 4088.
  const size_t cellAt = kPageSize - cell.size();
  // Replaces exactly as many bytes as it inserts; any other length would move the pages behind it.
  file.replace(base + cellAt, cell.size(), cell);
  file[base + at] = 0x0D;  // leaf of a table b-tree
  // The number of cells, then the start of the cell content area, then the first entry of the cell
  // pointer array, which follows the 8-byte leaf header. With a single cell the last two hold the
  // same offset. The offsets count from the start of the page, even on page 1 where the b-tree
  // header sits at 100.
  Put16(file, base + at + 3, 1);
  Put16(file, base + at + 5, static_cast<uint32_t>(cellAt));
  Put16(file, base + at + 8, static_cast<uint32_t>(cellAt));
}

// Starts from two zeroed pages and fills in only the fields that are not zero. Page 1 gets the
// file header and the schema row, page 2 the one row of `users`. The caller picks the application
// id, so the same database can pass as unmarked (0) or as marked with the store's own id.
std::string OtherProgramsDatabase(uint32_t applicationId) {
  std::string file(2 * kPageSize, '\0');
  // The explicit length keeps the closing NUL, which is part of the 16-byte magic. Without it the
  // string would hold 15 bytes and the replace would shorten the file by one.
  file.replace(0, 16, std::string("SQLite format 3\0", 16));
  Put16(file, 16, kPageSize);
  file[18] = file[19] = 1;  // rollback journal
  // The payload fractions, which the file format fixes at 64, 32 and 32.
  file[21] = 64, file[22] = 32, file[23] = 32;
  Put32(file, 24, 1);  // change counter
  Put32(file, 28, 2);  // pages
  Put32(file, 40, 1);  // schema cookie
  Put32(file, 44, 4);  // schema format
  Put32(file, 56, 1);  // UTF-8
  Put32(file, 68, applicationId);
  Put32(file, 92, 1);  // the page count is valid for change 1
  Put32(file, 96, 3040001);
  const std::string sql = "CREATE TABLE users(id INTEGER PRIMARY KEY, name TEXT)";
  // The schema columns are type, name, table name, root page and SQL. The root page 2 must match
  // the page that the next call fills.
  LeafPage(file, 1, 100, 1, Record({std::string("table"), std::string("users"), std::string("users"), int8_t{2}, sql}));
  // `id` is an INTEGER PRIMARY KEY, an alias of the rowid, so SQLite keeps a null in the record
  // and takes the value from the cell's rowid, here 1.
  LeafPage(file, 2, 0, 1, Record({std::monostate{}, std::string("ada")}));
  return file;
}

// --- Real saves, then spoilt. ---

/// A Forgeyard save of many pages, closed cleanly (everything in the main file).
void WriteRealSave(const std::string& path) {
  auto store = KeyValueStore::Open(path);
  // The strings alone come to 400 * 150 = 60,000 bytes, over 14 pages of 4096, which leaves room
  // above the 8 pages that the cutting and overwriting cases insist on.
  for (int i = 0; i < 400; ++i) {
    store->SetString("item/" + std::to_string(i), std::string(150, static_cast<char>('a' + i % 26)));
    store->SetInt("count/" + std::to_string(i), i);
  }
}

// Reads the id out of a freshly created save instead of repeating the constant, so the test
// follows the store if the id changes. It leaves reference.db behind in `dir`.
uint32_t ForgeyardApplicationId(const TempDir& dir) {
  const std::string path = dir.File("reference.db");
  { KeyValueStore::Open(path); }
  const std::string bytes = ReadBytes(path);
  uint32_t id = 0;
  // The id is big-endian at offset 68. The cast to uint8_t matters where char is signed: a byte
  // such as 0xF0 would otherwise widen to 0xFFFFFFF0 and overwrite the bytes already collected.
  for (int i = 68; i < 72; ++i) id = id << 8 | static_cast<uint8_t>(bytes[i]);
  return id;
}

// Rewrites the whole file with four bytes changed and its length kept. Call it only once the store
// on `path` is closed.
void PatchHeader32(const std::string& path, size_t at, uint32_t value) {
  std::string bytes = ReadBytes(path);
  Put32(bytes, at, value);
  WriteBytes(path, bytes);
}

// One row of the table: `make` leaves a bad file at `path`, and `reason` is a fragment that the
// error text must contain. `make` also gets the folder, because one case needs a second save
// beside the first.
struct BadSave {
  const char* name;
  std::function<void(const TempDir&, const std::string& path)> make;
  const char* reason;  // what the error line must say was wrong
};
// GoogleTest finds this by argument lookup and prints the case name in place of the raw bytes of
// the struct.
void PrintTo(const BadSave& c, std::ostream* os) { *os << c.name; }

class StoreBadSave : public ::testing::TestWithParam<BadSave> {};

TEST_P(StoreBadSave, IsMovedAsideUntouchedAndANewSaveStarts) {
  TempDir dir;
  const std::string path = dir.File("save.db");
  GetParam().make(dir, path);
  const std::string original = ReadBytes(path);
  // Guards against a `make` that wrote nothing: an empty file takes a different path, as
  // AnEmptyFileIsANewSave shows.
  ASSERT_FALSE(original.empty());
  const std::string aside = path + ".corrupt-1";

  // Capture starts after `make`, which may open real stores of its own; only what the open under
  // test logs should count.
  LogCapture log;
  std::string problem;
  auto store = KeyValueStore::Open(path, &problem);
  ASSERT_TRUE(store);
  // An assertion, not an expectation, because lines()[0] is read just below.
  ASSERT_EQ(log.errorCount(), 1);
  EXPECT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0].text, problem);
  const std::string head = "save file '" + path + "' could not be used (";
  const std::string tail = "); it was moved to '" + aside + "' and a new save was started";
  // Strictly longer than both ends together, so some reason stands between them. It also keeps the
  // unsigned subtraction below from wrapping around.
  ASSERT_GT(problem.size(), head.size() + tail.size()) << problem;
  EXPECT_EQ(problem.substr(0, head.size()), head) << problem;
  EXPECT_EQ(problem.substr(problem.size() - tail.size()), tail) << problem;
  EXPECT_NE(problem.find(GetParam().reason), std::string::npos) << problem;
  // Compared inside EXPECT_TRUE so that a mismatch does not print thousands of binary bytes.
  EXPECT_TRUE(ReadBytes(aside) == original) << "the file moved aside differs from the bad save";

  // The new save is empty and works across a reopen, with no complaint.
  EXPECT_EQ(store->size(), 0u);
  store->SetInt("fresh", 1);
  // Closes the session first, so the reopen reads what reached the file.
  store.reset();
  log.Clear();
  auto reopened = KeyValueStore::Open(path, &problem);
  ASSERT_TRUE(reopened);
  // `problem` still held the earlier message, so an empty string shows that a good open clears it.
  EXPECT_EQ(problem, "");
  EXPECT_EQ(log.errorCount(), 0);
  EXPECT_EQ(reopened->GetInt("fresh"), 1);
  EXPECT_TRUE(ReadBytes(aside) == original) << "the file moved aside was changed";
}

// The cases run from files that are not SQLite at all, through real saves with damage, to sound
// databases that are not a usable save. The last lambda turns each name into part of the test
// name, so names must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Store, StoreBadSave,
    ::testing::Values(BadSave{"GarbageBytes",
                              [](const TempDir&, const std::string& p) {
                                // A fixed seed: mt19937's sequence is set by the C++ standard, so
                                // each run gets the same 5000 bytes.
                                std::mt19937 rng(7);
                                std::string bytes(5000, '\0');
                                for (char& c : bytes) c = static_cast<char>(rng());
                                WriteBytes(p, bytes);
                              },
                              "it is not a SQLite database"},
                      BadSave{"ShortText", [](const TempDir&, const std::string& p) { WriteBytes(p, "coins=250\n"); },
                              "it is not a SQLite database"},
                      BadSave{"TruncatedSave",
                              [](const TempDir&, const std::string& p) {
                                WriteRealSave(p);
                                const std::string bytes = ReadBytes(p);
                                // ASSERT_ leaves only this lambda. The failure is recorded, but
                                // the test body carries on with the file as it stands.
                                ASSERT_GT(bytes.size(), 8 * kPageSize);
                                // The first half still begins with a valid header, so the file is
                                // recognised as SQLite and must be reported as damaged, not as
                                // foreign.
                                WriteBytes(p, bytes.substr(0, bytes.size() / 2));
                              },
                              "it is damaged: "},
                      BadSave{"DamagedPage",
                              [](const TempDir&, const std::string& p) {
                                WriteRealSave(p);
                                std::string bytes = ReadBytes(p);
                                ASSERT_GT(bytes.size(), 8 * kPageSize);
                                // Overwrites bytes 12288 to 16383 only; the start of the file,
                                // with its header and schema, stays readable.
                                bytes.replace(3 * kPageSize, kPageSize, std::string(kPageSize, '\xA5'));
                                WriteBytes(p, bytes);
                              },
                              "it is damaged: "},
                      BadSave{"OtherProgramsDatabase",
                              [](const TempDir&, const std::string& p) { WriteBytes(p, OtherProgramsDatabase(0)); },
                              "it is not a Forgeyard save: it has no Forgeyard application id and holds table 'users'"},
                      BadSave{"OtherProgramsApplicationId",
                              [](const TempDir&, const std::string& p) {
                                WriteRealSave(p);
                                // Everything but the id is a genuine save, so the id alone must be
                                // enough to refuse it.
                                PatchHeader32(p, 68, 0x0BADF00D);
                              },
                              "it is not a Forgeyard save: its application id is 0x0BADF00D"},
                      BadSave{"ForgeyardMarkWithoutKvTable",
                              [](const TempDir& d, const std::string& p) {
                                // The id check passes here, which leaves the absent kv table as
                                // the only ground for refusal.
                                WriteBytes(p, OtherProgramsDatabase(ForgeyardApplicationId(d)));
                              },
                              "it is marked as a Forgeyard save but has no kv table"},
                      BadSave{"NewerSaveFormat",
                              [](const TempDir&, const std::string& p) {
                                WriteRealSave(p);
                                PatchHeader32(p, 60, 99);  // user_version
                              },
                              "it was written by a newer Forgeyard: save format 99"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StoreBadSaves, AnEmptyFileIsANewSave) {
  TempDir dir;
  const std::string path = dir.File("save.db");
  WriteBytes(path, "");
  LogCapture log;
  // Starts non-empty, so the check below proves that Open itself cleared it.
  std::string problem = "unset";
  auto store = KeyValueStore::Open(path, &problem);
  ASSERT_TRUE(store);
  EXPECT_EQ(problem, "");
  EXPECT_EQ(log.errorCount(), 0);
  store->SetInt("a", 1);
  store.reset();
  EXPECT_EQ(KeyValueStore::Open(path)->GetInt("a"), 1);
  for (const std::string& name : dir.Names()) EXPECT_EQ(name.find(".corrupt-"), std::string::npos) << name;
}

TEST(StoreBadSaves, AsideNamesAreNeverReused) {
  TempDir dir;
  const std::string path = dir.File("save.db");
  WriteBytes(path + ".corrupt-1", "kept from an earlier day");
  // Number 2 has only a log file and no database, yet it counts as taken: a save moved to that
  // name would be paired with a log that is not its own. The first free number is therefore 3.
  WriteBytes(path + ".corrupt-2-wal", "a stray log of another aside");
  LogCapture log;

  WriteBytes(path, "first bad save");
  // The returned store is dropped at the end of the statement, so the new save is closed before
  // the next line writes over it.
  KeyValueStore::Open(path);
  WriteBytes(path, "second bad save");
  KeyValueStore::Open(path);

  EXPECT_EQ(log.errorCount(), 2);
  EXPECT_EQ(log.CountContaining("moved to '" + path + ".corrupt-3'"), 1);
  EXPECT_EQ(log.CountContaining("moved to '" + path + ".corrupt-4'"), 1);
  EXPECT_EQ(ReadBytes(path + ".corrupt-1"), "kept from an earlier day");
  EXPECT_EQ(ReadBytes(path + ".corrupt-2-wal"), "a stray log of another aside");
  EXPECT_EQ(ReadBytes(path + ".corrupt-3"), "first bad save");
  EXPECT_EQ(ReadBytes(path + ".corrupt-4"), "second bad save");
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"save.db", "save.db.corrupt-1", "save.db.corrupt-2-wal",
                                                   "save.db.corrupt-3", "save.db.corrupt-4"}));
}

// Left in place, the old -wal and -shm would sit beside the new save under the very names SQLite
// looks for. They keep their suffix behind the aside name, so the moved database still finds its
// log.
TEST(StoreBadSaves, TheLogFilesOfABadSaveGoAsideWithIt) {
  TempDir dir;
  const std::string path = dir.File("save.db");
  WriteBytes(path, "not a database");
  WriteBytes(path + "-wal", "its log");
  WriteBytes(path + "-shm", "its index");
  LogCapture log;
  auto store = KeyValueStore::Open(path);
  ASSERT_TRUE(store);
  EXPECT_EQ(log.errorCount(), 1);
  EXPECT_EQ(ReadBytes(path + ".corrupt-1"), "not a database");
  EXPECT_EQ(ReadBytes(path + ".corrupt-1-wal"), "its log");
  // SQLite rebuilds its shared-memory index from the log whenever it opens a database, so
  // only the index's move is checked, not its bytes.
  EXPECT_TRUE(std::filesystem::exists(path + ".corrupt-1-shm"));
  // A write, a flush and an integrity check show that the new save took nothing over from the old
  // log.
  store->SetInt("a", 1);
  store->Flush();
  EXPECT_TRUE(store->IntegrityCheck());
}

// Unlike a bad file, a folder gives no store at all: Open returns null, and neither the folder nor
// its contents move.
TEST(StoreBadSaves, AFolderAtThePathIsLeftAlone) {
  TempDir dir;
  const std::string path = dir.File("save.db");
  std::filesystem::create_directory(path);
  WriteBytes(path + "/photo.png", "precious");
  LogCapture log;
  std::string problem;
  EXPECT_EQ(KeyValueStore::Open(path, &problem), nullptr);
  EXPECT_EQ(log.errorCount(), 1);
  EXPECT_NE(problem.find("it is not a regular file, so it was left alone"), std::string::npos) << problem;
  EXPECT_EQ(ReadBytes(path + "/photo.png"), "precious");
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"save.db"});
}

using testing::LockingProcess;

// A lock is a passing condition, not damage. Moving the save aside here would take a good file
// away from the program using it and lose the player's progress.
TEST(StoreBadSaves, ASaveLockedByAnotherProgramIsLeftAlone) {
  TempDir dir;
  const std::string path = dir.File("save.db");
  {
    auto store = KeyValueStore::Open(path);
    store->SetInt("coins", 250);
  }
  const std::string original = ReadBytes(path);
  {
    // The inner scope ends the other process's hold before the last checks, which need the save to
    // be free again.
    LockingProcess other(path);
    ASSERT_TRUE(other.locked());
    LogCapture log;
    std::string problem;
    EXPECT_EQ(KeyValueStore::Open(path, &problem), nullptr);  // after SQLite's busy wait
    EXPECT_EQ(log.errorCount(), 1);
    // "database is locked" is SQLite's own text for a busy database, passed on inside the store's
    // message.
    EXPECT_NE(problem.find("(it is in use by another program: database is locked); it was left alone"),
              std::string::npos)
        << problem;
  }
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"save.db"});
  EXPECT_TRUE(ReadBytes(path) == original);
  EXPECT_EQ(KeyValueStore::Open(path)->GetInt("coins"), 250);
}

}  // namespace
}  // namespace fy
