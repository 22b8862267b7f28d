#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace fy {

enum class LogLevel { Info, Warning, Error };

/// The game's diagnostic lines. Texts are part of the game's behaviour: tests read them.
/// Default sink: info to stdout, warnings and errors to stderr.
namespace Log {
void Info(std::string_view line);
void Warning(std::string_view line);
void Error(std::string_view line);
using Sink = std::function<void(LogLevel, std::string_view)>;
/// Replaces the sink; an empty sink restores the default. Returns the previous sink.
Sink SetSink(Sink sink);
/// Silences the default sink's info lines (headless runs that print a summary instead).
void SetQuiet(bool quiet);
}  // namespace Log

/// Collects every line logged while it lives (tests), and restores the previous sink after.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  struct Line {
    LogLevel level;
    std::string text;
  };
  const std::vector<Line>& lines() const { return lines_; }
  /// How many lines equal `text` exactly.
  int Count(std::string_view text) const;
  /// How many lines contain `fragment`.
  int CountContaining(std::string_view fragment) const;
  int errorCount() const;
  void Clear() { lines_.clear(); }

 private:
  std::vector<Line> lines_;
  Log::Sink previous_;
};

}  // namespace fy
