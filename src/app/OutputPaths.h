#pragma once
#include <string>
#include <vector>

namespace fy::app {

/// Why the game must not write `output`: it is, under this or any other name, one of the
/// files in `inUse` (the save, the data it reads). Empty when it may be written.
std::string OutputClash(const std::string& output, const std::vector<std::string>& inUse);

/// The files a run on the save at `savePath` keeps beside it: the save, SQLite's files, the
/// lock, and the folder of backups (anything inside it counts as it).
std::vector<std::string> SaveFiles(const std::string& savePath);

/// `line` with every control byte (a newline, an ESC) written as \xNN, so that a path
/// holding one cannot break or recolour a message on a terminal. Other bytes are kept.
std::string Printable(const std::string& line);

/// Writes out what standard output still buffers. `status` when that worked, else a line
/// on stderr and 1 (a full disk or a closed pipe must not pass for success).
int CheckedStdout(int status);

}  // namespace fy::app
