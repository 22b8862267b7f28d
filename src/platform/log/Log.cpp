/*
 * Sends each log line through Emit to the installed sink, or to stdout and stderr while none is
 * set. LogCapture installs a sink of its own and puts the earlier one back when destroyed, so
 * nested captures must end in reverse order.
 */
#include "platform/log/Log.h"

#include <cstdio>

namespace fy {

namespace {
Log::Sink gSink;
bool gQuiet = false;

void Emit(LogLevel level, std::string_view line) {
  if (gSink) {
    gSink(level, line);
    return;
  }
  if (level == LogLevel::Info) {
    // The precision bounds the print, as a string_view need not end in a null.
    if (!gQuiet) std::fprintf(stdout, "%.*s\n", static_cast<int>(line.size()), line.data());
  } else {
    std::fprintf(stderr, "%s%.*s\n", level == LogLevel::Error ? "error: " : "warning: ", static_cast<int>(line.size()),
                 line.data());
  }
}
}  // namespace

namespace Log {
void Info(std::string_view line) { Emit(LogLevel::Info, line); }
void Warning(std::string_view line) { Emit(LogLevel::Warning, line); }
void Error(std::string_view line) { Emit(LogLevel::Error, line); }
Sink SetSink(Sink sink) {
  Sink prev = std::move(gSink);
  gSink = std::move(sink);
  return prev;
}
void SetQuiet(bool quiet) { gQuiet = quiet; }
}  // namespace Log

LogCapture::LogCapture() {
  // The sink holds `this`, so the object must stay in place; the text is copied because the view
  // may not outlive the call.
  previous_ = Log::SetSink([this](LogLevel level, std::string_view text) {
    lines_.push_back({level, std::string(text)});
  });
}

LogCapture::~LogCapture() { Log::SetSink(std::move(previous_)); }

int LogCapture::Count(std::string_view text) const {
  int n = 0;
  for (auto& l : lines_) n += l.text == text;
  return n;
}

int LogCapture::CountContaining(std::string_view fragment) const {
  int n = 0;
  for (auto& l : lines_) n += l.text.find(fragment) != std::string::npos;
  return n;
}

int LogCapture::errorCount() const {
  int n = 0;
  for (auto& l : lines_) n += l.level == LogLevel::Error;
  return n;
}

}  // namespace fy
