/*
 * Moves a save out of the way under a time-stamped name and routes log lines to a file and stderr.
 * The log object swaps the global log sink when built and puts the former one back when destroyed,
 * so nested ones must end in reverse order.
 */
#include "view/PlayFiles.h"

#include <ctime>
#include <filesystem>
#include <system_error>

namespace fy::view {

namespace fs = std::filesystem;

// A bare file name has an empty parent, so the log then lands in the working directory.
std::string LogPathBeside(const std::string& savePath) {
  return (fs::path(savePath).parent_path() / "forgeyard.log").string();
}

std::string SetSaveAside(const std::string& savePath, std::string* problem) {
  std::error_code ec;
  const fs::path save(savePath);
  if (!fs::exists(save, ec)) return "";
  // The wall clock only names the file: the game never reads it.
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  const std::string stem = save.stem().string(), ext = save.extension().string();
  fs::path backup;
  for (int n = 1;; ++n) {  // two resets in one second get two backups
    const std::string suffix = n == 1 ? "" : "-" + std::to_string(n);
    backup = save.parent_path() / (stem + "-backup-" + stamp + suffix + ext);
    if (!fs::exists(backup, ec)) break;
  }
  fs::rename(save, backup, ec);
  if (ec) {
    if (problem)
      *problem = "cannot put the save '" + savePath + "' aside as '" + backup.string() + "': " + ec.message();
    return "";
  }
  // SQLite's journal files belong to the file they were written for: they go along.
  for (const char* journal : {"-wal", "-shm"}) {
    // SQLite finds a journal by the database's full name plus the suffix, so "-wal" must follow
    // the backup's extension.
    const fs::path j(savePath + journal);
    if (fs::exists(j, ec)) fs::rename(j, backup.string() + journal, ec);
  }
  return backup.string();
}

PlayLog::PlayLog(const std::string& path, bool verbose) {
  std::error_code ec;
  if (fs::path(path).has_parent_path()) fs::create_directories(fs::path(path).parent_path(), ec);
  file_ = std::fopen(path.c_str(), "a");
  if (!file_) {
    std::fprintf(stderr, "forgeyard: cannot open the log file '%s'; log lines go to stderr\n", path.c_str());
    verbose = true;
  }
  std::FILE* file = file_;
  // The sink copies `file` and `verbose`, so the fallback to stderr must be settled before this
  // point.
  previous_ = Log::SetSink([file, verbose](LogLevel level, std::string_view line) {
    static constexpr const char* kLevels[] = {"info", "warning", "error"};
    const char* name = kLevels[static_cast<int>(level)];
    if (file) {
      std::fprintf(file, "%s: %.*s\n", name, static_cast<int>(line.size()), line.data());
      // Info lines may wait in the stdio buffer until a warning, an error or the close.
      if (level != LogLevel::Info) std::fflush(file);
    }
    if (verbose || level != LogLevel::Info) {
      std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
    }
  });
}

PlayLog::~PlayLog() {
  // The sink is replaced before the file closes, since a later line would otherwise write to a
  // closed FILE.
  Log::SetSink(previous_);
  if (file_) std::fclose(file_);
}

}  // namespace fy::view
