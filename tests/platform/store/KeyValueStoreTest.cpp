/*
 * Exercises the save store through its public calls: what a get returns after a set, when pending
 * changes turn into a commit, and what a reopened file holds. Tests that look at the disk write in
 * an inner scope, so that the store's destructor commits and gives the file up, and then open the
 * same path again; opening it while the first store lives would be refused. commitCount() is the
 * yardstick for batching. The times given to EndFrame are made-up seconds, so the pacing tests
 * need no sleeping. Helper objects change process-wide state (a file size limit, environment
 * variables) and put it back when destroyed, so that it does not leak into the next test.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <climits>
#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "platform/log/Log.h"
#include "platform/store/KeyValueStore.h"
#include "platform/store/StoreTestSupport.h"

namespace fy {
namespace {

using testing::TempDir;

enum class Backend { Memory, File };

// Runs each of its tests against the in-memory store and the one on disk, so that the two cannot
// drift apart in what callers see.
class StoreBackends : public ::testing::TestWithParam<Backend> {
 protected:
  // Keep the result in a local of the test body: locals go before the fixture's members, so the
  // store is closed while dir_ still exists.
  std::unique_ptr<KeyValueStore> OpenStore() {
    return GetParam() == Backend::Memory ? KeyValueStore::OpenInMemory() : KeyValueStore::Open(dir_.File("save.db"));
  }
  TempDir dir_;
  // Lives from before the test body opens the store, so an error logged by the opening counts too.
  LogCapture log_;
};

INSTANTIATE_TEST_SUITE_P(Store, StoreBackends, ::testing::Values(Backend::Memory, Backend::File),
                         [](const auto& info) { return info.param == Backend::Memory ? "Memory" : "File"; });

TEST_P(StoreBackends, SetsAreSeenAtOnceByGets) {
  auto store = OpenStore();
  ASSERT_TRUE(store);
  EXPECT_FALSE(store->HasKey("coins"));
  EXPECT_EQ(store->GetInt("coins", 17), 17);
  EXPECT_EQ(store->GetString("name", "none"), "none");

  // Nothing is flushed in this test: gets, HasKey and size() have to answer from memory, pending
  // changes included.
  store->SetInt("coins", 250);
  store->SetString("name", "Forge One");
  EXPECT_TRUE(store->HasKey("coins"));
  EXPECT_EQ(store->GetInt("coins"), 250);
  EXPECT_EQ(store->GetString("name"), "Forge One");
  EXPECT_EQ(store->size(), 2u);

  store->SetInt("coins", -3);
  EXPECT_EQ(store->GetInt("coins"), -3);
  // A deleted key reads as one that was never set: the fallback 9 comes back below, not the old
  // -3.
  store->DeleteKey("coins");
  EXPECT_FALSE(store->HasKey("coins"));
  EXPECT_EQ(store->GetInt("coins", 9), 9);
  EXPECT_EQ(store->size(), 1u);
  // A store in memory has no file, which path() reports as an empty string.
  EXPECT_EQ(store->path(), GetParam() == Backend::Memory ? "" : dir_.File("save.db"));
  EXPECT_EQ(log_.errorCount(), 0);
}

TEST_P(StoreBackends, ValueOfTheOtherTypeReadsAsTheFallback) {
  auto store = OpenStore();
  store->SetInt("level", 5);
  store->SetString("digits", "7");
  // A type mismatch gives the fallback, with no conversion either way: the number 5 is not read as
  // "5", nor the text "7" as 7.
  EXPECT_EQ(store->GetString("level", "fallback"), "fallback");
  EXPECT_EQ(store->GetInt("digits", -1), -1);

  // A set of the other type replaces the value and its type.
  store->SetString("level", "five");
  EXPECT_EQ(store->GetInt("level", 3), 3);
  EXPECT_EQ(store->GetString("level"), "five");
  store->SetInt("digits", 7);
  EXPECT_EQ(store->GetString("digits", "x"), "x");
  EXPECT_EQ(store->GetInt("digits"), 7);
}

// What one operation does to the commit count, starting from a committed n = 5, s = "text".
struct ChangeCase {
  // Becomes the suffix of the test's name, so it must be unique within the suite and made of
  // letters and digits.
  const char* name;
  std::function<void(KeyValueStore&)> op;
  // True when op must lead to exactly one more commit, false when it must lead to none.
  bool changes;
};
// GoogleTest finds this by argument-dependent lookup when it prints a parameter; without it a
// failing case would show as the raw bytes of the struct.
void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.name; }

class StoreChangeDetection : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(StoreChangeDetection, OnlyARealChangeIsCommitted) {
  auto store = KeyValueStore::OpenInMemory();
  store->SetInt("n", 5);
  store->SetString("s", "text");
  // Commits the starting values, so that the difference taken below belongs to op alone.
  store->Flush();
  const uint64_t before = store->commitCount();
  GetParam().op(*store);
  store->Flush();
  // A frame long after the flush must find nothing left; a change still marked as pending would
  // make the difference 2 instead of 1.
  store->EndFrame(100.0);
  EXPECT_EQ(store->commitCount() - before, GetParam().changes ? 1u : 0u);
}

// The type is part of the value, so the text "5" over the number 5 is a change. A new key is one
// too, even when it holds 0 or "", the values a get without a fallback might suggest were there
// already.
INSTANTIATE_TEST_SUITE_P(
    Store, StoreChangeDetection,
    ::testing::Values(ChangeCase{"SameInt", [](KeyValueStore& s) { s.SetInt("n", 5); }, false},
                      ChangeCase{"SameString", [](KeyValueStore& s) { s.SetString("s", "text"); }, false},
                      ChangeCase{"DeleteMissingKey", [](KeyValueStore& s) { s.DeleteKey("missing"); }, false},
                      ChangeCase{"SameIntManyTimes",
                                 [](KeyValueStore& s) {
                                   for (int i = 0; i < 10; ++i) s.SetInt("n", 5);
                                 },
                                 false},
                      ChangeCase{"OtherInt", [](KeyValueStore& s) { s.SetInt("n", 6); }, true},
                      ChangeCase{"OtherString", [](KeyValueStore& s) { s.SetString("s", "Text"); }, true},
                      ChangeCase{"SameDigitsAsText", [](KeyValueStore& s) { s.SetString("n", "5"); }, true},
                      ChangeCase{"IntOverText", [](KeyValueStore& s) { s.SetInt("s", 0); }, true},
                      ChangeCase{"DeleteExistingKey", [](KeyValueStore& s) { s.DeleteKey("n"); }, true},
                      ChangeCase{"NewKeyHoldingZero", [](KeyValueStore& s) { s.SetInt("fresh", 0); }, true},
                      ChangeCase{"NewKeyHoldingEmptyText", [](KeyValueStore& s) { s.SetString("fresh", ""); }, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StoreFrames, FramesWithinAQuarterSecondShareOneCommit) {
  TempDir dir;
  const std::string path = dir.File("save.db");
  {
    auto store = KeyValueStore::Open(path);
    store->SetInt("a", 1);
    store->EndFrame(0.0);  // the first commit is never held back
    EXPECT_EQ(store->commitCount(), 1u);

    store->SetInt("a", 2);
    store->EndFrame(0.1);
    store->SetInt("b", 3);
    store->EndFrame(0.2);
    // Still too early, although changes have been pending since 0.1: the wait runs from the commit
    // at 0.0, not from the first change.
    store->EndFrame(0.24);
    EXPECT_EQ(store->commitCount(), 1u);
    EXPECT_EQ(store->GetInt("a"), 2);
    EXPECT_EQ(store->GetInt("b"), 3);

    // The bound is inclusive: 0.25 - 0.0 is just enough. 0.25 is exact in binary, so the check
    // does not hang on rounding.
    store->EndFrame(0.25);
    EXPECT_EQ(store->commitCount(), 2u);
    store->Flush();  // nothing is left over: that commit took both frames' changes
    EXPECT_EQ(store->commitCount(), 2u);

    store->SetInt("a", 4);
    // Only 0.05 s after the commit at 0.25, so this change waits.
    store->EndFrame(0.3);
    EXPECT_EQ(store->commitCount(), 2u);
    store->Flush();  // a forced commit does not wait
    EXPECT_EQ(store->commitCount(), 3u);
    store->EndFrame(1.0);  // nothing pending: nothing written
    EXPECT_EQ(store->commitCount(), 3u);
  }
  auto reopened = KeyValueStore::Open(path);
  EXPECT_EQ(reopened->GetInt("a"), 4);
  EXPECT_EQ(reopened->GetInt("b"), 3);
}

TEST(StoreFrames, AClockThatStartsOverDoesNotHoldCommitsBack) {
  auto store = KeyValueStore::OpenInMemory();
  store->SetInt("a", 1);
  store->EndFrame(500.0);
  store->SetInt("a", 2);
  // Here the time since the last commit is 0 - 500, a negative number. A plain test for a quarter
  // second gone by would hold saves back until the new clock passed 500.25.
  store->EndFrame(0.0);  // a new world's real-time clock
  EXPECT_EQ(store->commitCount(), 2u);
}

TEST(StoreFrames, DestroyingTheStoreCommitsWhatIsPending) {
  TempDir dir;
  const std::string path = dir.File("save.db");
  {
    auto store = KeyValueStore::Open(path);
    store->SetInt("a", 1);
    // This commit starts the quarter-second wait, so the changes that follow are still pending
    // when the scope closes.
    store->EndFrame(0.0);
    store->SetInt("a", 2);
    store->SetString("quit", "yes");
    store->EndFrame(0.1);  // held back; only the destructor can save it
  }
  auto reopened = KeyValueStore::Open(path);
  EXPECT_EQ(reopened->GetInt("a"), 2);
  EXPECT_EQ(reopened->GetString("quit"), "yes");
}

TEST(StoreFile, ValuesAndTheirTypesSurviveReopening) {
  TempDir dir;
  const std::string path = dir.File("save.db");
  {
    auto store = KeyValueStore::Open(path);
    store->SetInt("min", INT_MIN);
    store->SetInt("max", INT_MAX);
    store->SetInt("zero", 0);
    store->SetInt("minus", -1);
    store->SetString("digits", "42");  // text that looks like a number stays text
    store->SetString("empty", "");
    store->SetString("gone", "soon");
    // Puts "gone" into the file, so that the delete has a stored row to remove; without the flush,
    // set and delete could cancel out in memory.
    store->Flush();
    store->DeleteKey("gone");
  }
  LogCapture log;
  // Starts non-empty, so the check below proves that a successful Open clears it.
  std::string problem = "unset";
  auto store = KeyValueStore::Open(path, &problem);
  ASSERT_TRUE(store);
  EXPECT_EQ(problem, "");
  EXPECT_EQ(log.errorCount(), 0);
  // Seven keys were set and one was deleted.
  EXPECT_EQ(store->size(), 6u);
  EXPECT_EQ(store->GetInt("min"), INT_MIN);
  EXPECT_EQ(store->GetInt("max"), INT_MAX);
  // The fallback differs from the stored 0, so a lost key could not pass for a kept one. "empty"
  // is checked the same way.
  EXPECT_EQ(store->GetInt("zero", 8), 0);
  EXPECT_EQ(store->GetInt("minus"), -1);
  EXPECT_EQ(store->GetString("digits"), "42");
  EXPECT_EQ(store->GetInt("digits", -5), -5);
  EXPECT_TRUE(store->HasKey("empty"));
  EXPECT_EQ(store->GetString("empty", "fallback"), "");
  EXPECT_FALSE(store->HasKey("gone"));
  EXPECT_TRUE(store->IntegrityCheck());
}

TEST(StoreFile, ABigFrameIsOneCommitOfEveryChange) {
  TempDir dir;
  const std::string path = dir.File("save.db");
  {
    auto store = KeyValueStore::Open(path);
    for (int i = 0; i < 10; ++i) store->SetInt("old/" + std::to_string(i), i);
    store->Flush();
    // More rows than one statement writes, with deletes in between.
    for (int i = 0; i < 37; ++i) store->SetInt("n/" + std::to_string(i), i * 3);
    // For i = 0 this is an empty string, so the batch mixes numbers, empty and non-empty texts,
    // and deletes.
    for (int i = 0; i < 5; ++i) store->SetString("s/" + std::to_string(i), std::string(i, 'q'));
    // Deletes 0, 2, 4, 6 and 8; the five odd ones must stay.
    for (int i = 0; i < 10; i += 2) store->DeleteKey("old/" + std::to_string(i));
    const uint64_t before = store->commitCount();
    store->Flush();
    // 37 numbers, 5 texts and 5 deletes make 47 changes, all in one commit: a crash cannot leave
    // half a frame in the save.
    EXPECT_EQ(store->commitCount(), before + 1);
  }
  auto store = KeyValueStore::Open(path);
  EXPECT_EQ(store->size(), 37u + 5u + 5u);
  for (int i = 0; i < 37; ++i) EXPECT_EQ(store->GetInt("n/" + std::to_string(i), -1), i * 3) << i;
  // The fallback "-" tells a missing s/0 from the empty text stored there.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(store->GetString("s/" + std::to_string(i), "-"), std::string(i, 'q')) << i;
  for (int i = 0; i < 10; ++i) EXPECT_EQ(store->HasKey("old/" + std::to_string(i)), i % 2 == 1) << i;
}

TEST(StoreFile, MissingFoldersOfThePathAreCreated) {
  TempDir dir;
  const std::string path = dir.File("a/b/c/save.db");
  {
    auto store = KeyValueStore::Open(path);
    ASSERT_TRUE(store);
    store->SetInt("x", 1);
  }
  EXPECT_EQ(KeyValueStore::Open(path)->GetInt("x"), 1);
}

TEST(StoreFile, NoSaveAtAllWhenThePathCannotHoldAFile) {
  TempDir dir;
  // A plain file where the path needs a folder makes creation fail even for root, whom file modes
  // would not stop.
  testing::WriteBytes(dir.File("plain"), "a file, not a folder");
  const std::string path = dir.File("plain/save.db");
  LogCapture log;
  std::string problem;
  EXPECT_EQ(KeyValueStore::Open(path, &problem), nullptr);
  // ASSERT, not EXPECT: the next line reads lines()[0] and needs it to exist.
  ASSERT_EQ(log.errorCount(), 1);
  EXPECT_NE(log.lines()[0].text.find("'" + path + "' could not be created"), std::string::npos) << log.lines()[0].text;
  EXPECT_EQ(testing::ReadBytes(dir.File("plain")), "a file, not a folder");
}

// Text that must come back byte for byte, as a key and as a value.
struct VerbatimCase {
  const char* name;
  std::string text;
};
void PrintTo(const VerbatimCase& c, std::ostream* os) { *os << c.name; }

class StoreVerbatim : public ::testing::TestWithParam<VerbatimCase> {};

TEST_P(StoreVerbatim, TextIsStoredVerbatimAsKeyAndValue) {
  const std::string& text = GetParam().text;
  TempDir dir;
  const std::string path = dir.File("save.db");
  {
    auto store = KeyValueStore::Open(path);
    // Text run as SQL, as in the DropTable case, could take this row with it; its survival shows
    // that the text was only stored.
    store->SetInt("sentinel", 99);
    store->SetString(text, text);
    // A second key that begins with the same text. If keys were cut at a NUL, the EmbeddedNul case
    // would turn both into "nul" and size() would be 2, not 3.
    store->SetInt(text + "#n", 7);
  }
  LogCapture log;
  auto store = KeyValueStore::Open(path);
  ASSERT_TRUE(store);
  EXPECT_EQ(log.errorCount(), 0);
  EXPECT_EQ(store->size(), 3u);
  EXPECT_EQ(store->GetInt("sentinel"), 99);
  EXPECT_TRUE(store->HasKey(text));
  // Compared inside EXPECT_TRUE so that a failure prints two lengths instead of the texts, which
  // run to 100003 bytes in the Long case.
  EXPECT_TRUE(store->GetString(text, "fallback") == text)
      << "read back " << store->GetString(text, "fallback").size() << " bytes instead of " << text.size();
  EXPECT_EQ(store->GetInt(text + "#n"), 7);
  // An unchanged value read back from the file is recognised as unchanged.
  const uint64_t commits = store->commitCount();
  store->SetString(text, text);
  store->Flush();
  EXPECT_EQ(store->commitCount(), commits);
}

// EmbeddedNul passes its length, 3 + 1 + 6 = 10, because a string built from the literal alone
// would end at the NUL.
INSTANTIATE_TEST_SUITE_P(
    Store, StoreVerbatim,
    ::testing::Values(VerbatimCase{"SingleQuote", "it's"}, VerbatimCase{"DoubleQuotes", "say \"weld\""},
                      VerbatimCase{"Semicolons", "a;b;;c;"}, VerbatimCase{"DropTable", "'); DROP TABLE kv; --"},
                      VerbatimCase{"AlwaysTrue", "x' OR '1'='1"}, VerbatimCase{"ParameterMarks", "?1 ?2 :k @v $x ?"},
                      VerbatimCase{"PrintfMarks", "%s %d %n %%"},
                      VerbatimCase{"Unicode",
                                   "Schrottpresse \xC3\xBC \xE2\x9C\x93 \xE5\xB7\xA5\xE5\x8E\x82 \xF0\x9F\x9A\xA2"},
                      VerbatimCase{"Empty", ""}, VerbatimCase{"EmbeddedNul", std::string("nul\0inside", 10)},
                      VerbatimCase{"ControlCharacters", "line\nbreak\ttab\r\\back"},
                      VerbatimCase{"Long", std::string(100000, 'z') + "end"}),
    [](const auto& info) { return std::string(info.param.name); });

// A file system that refuses to grow the save: writes past RLIMIT_FSIZE fail with EFBIG.
class FileSizeLimit {
 public:
  // The limit holds for the whole process, not just for the save, so keep the object's life short.
  explicit FileSizeLimit(rlim_t bytes) {
    previousHandler_ = ::signal(SIGXFSZ, SIG_IGN);  // fail the write instead of killing us
    ::getrlimit(RLIMIT_FSIZE, &previous_);
    // Copies the hard limit along. Only the soft one is lowered, so Lift can raise it again
    // without special rights.
    rlimit limited = previous_;
    limited.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limited);
  }
  ~FileSizeLimit() { Lift(); }
  // May be called early; the destructor's call then does nothing. The limit goes back before the
  // signal handler, since in the other order a large write in between could kill the process.
  void Lift() {
    if (lifted_) return;
    lifted_ = true;
    ::setrlimit(RLIMIT_FSIZE, &previous_);
    ::signal(SIGXFSZ, previousHandler_);
  }

 private:
  rlimit previous_{};
  sighandler_t previousHandler_ = SIG_DFL;
  bool lifted_ = false;
};

TEST(StoreFailures, AFailedCommitKeepsTheChangesForALaterOne) {
  TempDir dir;
  const std::string path = dir.File("save.db");
  const std::string blueprint(1 << 20, 'x');  // needs ~256 WAL pages
  LogCapture log;
  {
    auto store = KeyValueStore::Open(path);
    store->SetInt("level", 1);
    store->Flush();
    ASSERT_EQ(store->commitCount(), 1u);

    // 262144 bytes against a text of 1048576, so the commit cannot fit. Declared after the store
    // and thus destroyed before it: the store's last commit runs without the limit.
    FileSizeLimit full(256 * 1024);
    store->SetInt("level", 2);
    store->SetString("blueprint", blueprint);
    store->Flush();
    // This frame and the flush after it meet the same failure again; the log must still hold a
    // single line.
    store->EndFrame(10.0);
    store->Flush();
    EXPECT_EQ(store->commitCount(), 1u);
    EXPECT_EQ(log.errorCount(), 1) << "one line for a run of failures, not one per retry";
    EXPECT_EQ(log.CountContaining("save changes could not be written to '" + path + "'"), 1);
    // A failed write must not roll memory back: the game goes on with the new value.
    EXPECT_EQ(store->GetInt("level"), 2);

    full.Lift();
    store->EndFrame(10.1);  // the failed attempt counts for the quarter-second pace
    EXPECT_EQ(store->commitCount(), 1u);
    // 0.3 s after the attempt at 10.0, so the retry is due and takes both kept changes in one
    // commit.
    store->EndFrame(10.3);
    EXPECT_EQ(store->commitCount(), 2u);
    EXPECT_EQ(log.Count("save changes were written to '" + path + "' again"), 1);
  }
  auto reopened = KeyValueStore::Open(path);
  EXPECT_EQ(reopened->GetInt("level"), 2);
  EXPECT_EQ(reopened->GetString("blueprint"), blueprint);
  EXPECT_TRUE(reopened->IntegrityCheck());
  // Still the one error from the failed run; reopening added none.
  EXPECT_EQ(log.errorCount(), 1);
}

// Sets or clears an environment variable for the life of the object.
class ScopedEnv {
 public:
  // An empty value and nullopt differ: the first sets the variable to "", the second removes it.
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    // Copied into a string, because a later setenv or unsetenv may invalidate the pointer that
    // getenv returned.
    if (const char* old = ::getenv(name)) previous_ = old;
    if (value)
      ::setenv(name, value->c_str(), 1);
    else
      ::unsetenv(name);
  }
  ~ScopedEnv() {
    if (previous_)
      ::setenv(name_, previous_->c_str(), 1);
    else
      ::unsetenv(name_);
  }

 private:
  // Not a copy, so the name must outlive the object; string literals do.
  const char* name_;
  std::optional<std::string> previous_;
};

struct DefaultPathCase {
  const char* name;
  std::optional<std::string> xdgDataHome;
  std::string expected;
};
void PrintTo(const DefaultPathCase& c, std::ostream* os) { *os << c.name; }

class StoreDefaultPath : public ::testing::TestWithParam<DefaultPathCase> {};

TEST_P(StoreDefaultPath, FollowsTheXdgDataFolder) {
  // Fixed, so that the expected paths do not depend on who runs the tests.
  ScopedEnv home("HOME", "/home/player");
  ScopedEnv xdg("XDG_DATA_HOME", GetParam().xdgDataHome);
  EXPECT_EQ(KeyValueStore::DefaultPath(), GetParam().expected);
}

// Unset, empty and relative values all fall back to .local/share under HOME, and a trailing slash
// must not become a double one in the result.
INSTANTIATE_TEST_SUITE_P(
    Store, StoreDefaultPath,
    ::testing::Values(DefaultPathCase{"XdgSet", "/data/xdg", "/data/xdg/forgeyard/save.db"},
                      DefaultPathCase{"XdgWithTrailingSlash", "/data/xdg/", "/data/xdg/forgeyard/save.db"},
                      DefaultPathCase{"XdgUnset", std::nullopt, "/home/player/.local/share/forgeyard/save.db"},
                      DefaultPathCase{"XdgEmpty", "", "/home/player/.local/share/forgeyard/save.db"},
                      DefaultPathCase{"XdgRelativeIsIgnored", "data", "/home/player/.local/share/forgeyard/save.db"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace fy
