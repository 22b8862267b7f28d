#pragma once
#include <cstdio>
#include <string>

#include "platform/log/Log.h"

namespace fy::view {

/// The log file of a window run: "forgeyard.log" in the save's folder (the data folder by
/// default).
std::string LogPathBeside(const std::string& savePath);

/// Puts a save aside before progress is reset: the save file (and its journal files) is
/// renamed to "<name>-backup-YYYYMMDD-HHMMSS<ext>" in its folder, never deleted. Returns the
/// backup's path, empty when there was no save; on failure empty with the reason in `*problem`.
std::string SetSaveAside(const std::string& savePath, std::string* problem);

/// While it lives, the game's log lines go to a log file (appended, each line with its
/// level), and also to stderr when `verbose`; warnings and errors always reach stderr too.
/// A log file that cannot be opened leaves the lines on stderr, with one line saying so.
class PlayLog {
 public:
  PlayLog(const std::string& path, bool verbose);
  ~PlayLog();
  PlayLog(const PlayLog&) = delete;
  PlayLog& operator=(const PlayLog&) = delete;

 private:
  std::FILE* file_ = nullptr;
  Log::Sink previous_;
};

}  // namespace fy::view
