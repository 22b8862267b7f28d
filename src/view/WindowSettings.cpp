/*
 * Turns the window's settings into "name = value" text and back. Load reads a bounded file and
 * hands its text to Parse, which starts from the defaults and passes each line to Apply, so a bad
 * line costs only its own setting. Apply reports trouble as a string, and Parse keeps the first
 * one for the caller. Save writes the names that Apply accepts, so a setting added to one must be
 * added to the other.
 */
#include "view/WindowSettings.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/io/BoundedFile.h"
#include "platform/log/Excerpt.h"

namespace fy::view {

namespace {

// Longest settings file read; a real one is a few hundred bytes.
constexpr size_t kMaxFileBytes = 64 * 1024;

std::string Trim(std::string s) {
  // std::isspace is undefined for a negative char, hence bytes go in as unsigned char.
  const auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
  while (!s.empty() && blank(static_cast<unsigned char>(s.back()))) s.pop_back();
  size_t b = 0;
  while (b < s.size() && blank(static_cast<unsigned char>(s[b]))) ++b;
  return s.substr(b);
}

// strtod stops at the first character it cannot use, so `end` must be at the terminator: "0.5x" is
// refused. Empty text would pass that test, so it is checked apart. `out` may be changed even when
// the result is false.
bool ReadNumber(const std::string& text, double& out) {
  char* end = nullptr;
  // strtod sets errno on a range error but never clears it, so an older error would refuse a good
  // number.
  errno = 0;
  out = std::strtod(text.c_str(), &end);
  return !text.empty() && *end == '\0' && errno == 0 && std::isfinite(out);
}

bool ReadBool(const std::string& text, bool& out) {
  if (text == "on" || text == "true" || text == "1") return out = true, true;
  if (text == "off" || text == "false" || text == "0") return out = false, true;
  return false;
}

// One "name = value" line applied to `s`; an empty string when it was read, else what is wrong.
std::string Apply(WindowSettings& s, const std::string& name, const std::string& value) {
  double number = 0;
  bool flag = false;
  if (name == "soundVolume" || name == "musicVolume") {
    if (!ReadNumber(value, number) || number < 0 || number > 1) return name + " wants a number in 0..1";
    (name == "soundVolume" ? s.soundVolume : s.musicVolume) = static_cast<float>(number);
  } else if (name == "shadows" || name == "fullscreen") {
    if (!ReadBool(value, flag)) return name + " wants on or off";
    (name == "shadows" ? s.shadows : s.fullscreen) = flag;
  } else if (name == "quality") {
    if (!QualityNamed(value, s.quality)) return "quality wants auto, low, medium or high";
  } else if (name == "multisampling") {
    if (!ReadNumber(value, number) || (number != 0 && number != 2 && number != 4 && number != 8))
      return "multisampling wants 0, 2, 4 or 8";
    s.multisampling = static_cast<int>(number);
  } else {
    return "unknown setting '" + Excerpt(name) + "'";
  }
  return "";
}

}  // namespace

// A save path without a folder, such as "S.db", gives plain "settings.txt" in the working
// directory.
std::string WindowSettings::PathBeside(const std::string& savePath) {
  const std::filesystem::path folder = std::filesystem::path(savePath).parent_path();
  return (folder / "settings.txt").string();
}

WindowSettings WindowSettings::Load(const std::string& path, std::string* problem) {
  if (problem) problem->clear();
  std::string text;
  bool missing = false;
  // Kind and size first: a FIFO named settings.txt must not hold the window up, nor a huge
  // file its memory.
  if (std::string why = ReadBoundedFile(path, kMaxFileBytes, "a settings file", &text, &missing); !why.empty()) {
    if (!missing && problem) *problem = path + ": " + why + " (defaults kept)";
    return WindowSettings();  // no file yet: the defaults
  }
  return Parse(text, path, problem);
}

WindowSettings WindowSettings::Parse(std::string_view text, const std::string& source, std::string* problem) {
  WindowSettings s;
  // An editor may start the file with a UTF-8 byte order mark.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  std::string bad;
  int number = 0;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    // Trim also takes the '\r' of a file with Windows line ends.
    std::string line = Trim(std::string(text.substr(0, end)));
    // The last line may have no '\n': then the whole rest is dropped, which ends the loop.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    ++number;
    if (line.empty() || line[0] == '#') continue;
    // The first '=' splits the line, so any later one belongs to the value.
    const size_t eq = line.find('=');
    const std::string why = eq == std::string::npos ? "wants 'name = value'"
                                                    : Apply(s, Trim(line.substr(0, eq)), Trim(line.substr(eq + 1)));
    // Only the first bad line is named; later ones still keep their defaults.
    if (!why.empty() && bad.empty()) bad = source + ":" + std::to_string(number) + ": " + why + " (default kept)";
  }
  if (problem) *problem = bad;
  return s;
}

bool WindowSettings::Save(const std::string& path, std::string* problem) const {
  std::ostringstream out;
  out << "# Forgeyard window settings\n"
      << "soundVolume = " << soundVolume << "\n"
      << "musicVolume = " << musicVolume << "\n"
      << "shadows = " << (shadows ? "on" : "off") << "\n"
      << "quality = " << NameOf(quality) << "\n"
      << "multisampling = " << multisampling << "\n"
      << "fullscreen = " << (fullscreen ? "on" : "off") << "\n";
  std::error_code ec;
  const std::filesystem::path target(path);
  // `ec` is not looked at here: if the folder is still absent, opening the temporary file fails
  // and is reported below.
  if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ec);
  const std::string temporary = path + ".tmp";
  {
    // The inner block closes the stream before the rename. The temporary file lies in the target's
    // own folder, so the rename stays on one file system.
    std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
    file << out.str();
    // Without the flush a full disk could go unnoticed, as short text may still sit in the
    // stream's buffer.
    file.flush();
    if (!file) {
      if (problem) *problem = "cannot write the settings file '" + temporary + "'";
      return false;
    }
  }
  std::filesystem::rename(temporary, target, ec);
  if (ec) {
    if (problem) *problem = "cannot replace the settings file '" + path + "': " + ec.message();
    return false;
  }
  return true;
}

}  // namespace fy::view
