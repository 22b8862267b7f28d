// File helpers of the save store: names, renames that never replace, moving a bad save aside.
#pragma once
#include <string>
#include <string_view>

namespace fy::kv {

/// True when anything (a file, a folder, a dangling link) has the name `path`.
bool Exists(const std::string& path);
/// Files SQLite keeps beside a database; they belong to it and travel with it.
inline constexpr const char* kSiblingSuffixes[] = {"-wal", "-shm", "-journal"};
/// Renames `from` to `to` only if `to` does not exist. False with errno set otherwise.
bool RenameNoReplace(const std::string& from, const std::string& to);
/// Moves `path` and its SQLite siblings to `<path>.corrupt-<N>` for the first N under which
/// none of those names is taken. Never replaces a file.
bool MoveAside(const std::string& path, std::string* aside, std::string* why);
/// Relative names gain "./" so SQLite never reads them as ":memory:" or a "file:" URI.
std::string SqliteFileName(const std::string& path);
/// A read-only "file:" URI of `path`. Immutable when no -wal (or an empty one) lies beside it: a save in a
/// read-only folder is then read without the -shm index SQLite could not create there.
std::string ReadOnlyUri(const std::string& path, bool mayBeImmutable = true);
/// `s` (a path) in single quotes, fit for a log line: bytes outside printable ASCII (a
/// newline, an ESC) written as \xNN.
std::string Quoted(std::string_view s);
/// `s` quoted for a log line: a short excerpt, unprintable bytes escaped.
std::string QuotedExcerpt(std::string_view s);
/// Why the save at `path` must not be opened under this name ("is a symbolic link ...", "has
/// 2 names ..."), or empty: one game per save is kept by a lock beside its one name.
std::string SecondNameProblem(const std::string& path);
/// False when the save at `path` (which exists) or its folder cannot be written by us: then
/// it is read as it is, never moved aside, and changes stay in memory.
bool Writable(const std::string& path);

}  // namespace fy::kv
