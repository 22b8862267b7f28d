/*
 * Passes progression events from the game to a sink and, for the file-backed sink, writes them as
 * lines of JSON. ProgressionEvent stamps the event with the clock's time and hands it over at
 * once. The file sink opens its file on the first write and keeps it open until destruction; if
 * opening fails, it drops that event and all later ones.
 */
#include "platform/analytics/Analytics.h"

#include <cstdio>

#include "platform/log/Log.h"

namespace fy {

namespace {
// JSON string escaping for the event texts (they are authored, but a quote must never
// break the line format).
std::string Quote(const std::string& s) {
  std::string out = "\"";
  // Unsigned bytes keep UTF-8 text intact: values from 0x80 up would be negative in a signed char
  // and fall into the control-character branch below.
  for (unsigned char ch : s) {
    switch (ch) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (ch < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", ch);
          out += buf;
        } else {
          out += static_cast<char>(ch);
        }
    }
  }
  return out + "\"";
}
}  // namespace

JsonLinesAnalyticsSink::JsonLinesAnalyticsSink(std::string path) : path_(std::move(path)) {}

JsonLinesAnalyticsSink::~JsonLinesAnalyticsSink() {
  if (file_) std::fclose(file_);
}

void JsonLinesAnalyticsSink::Write(const AnalyticsEvent& e) {
  if (failed_) return;
  if (!file_) {
    file_ = std::fopen(path_.c_str(), "a");
    if (!file_) {
      failed_ = true;
      Log::Error("analytics file '" + path_ + "' could not be opened; events are not recorded");
      return;
    }
  }
  char t[32];
  std::snprintf(t, sizeof t, "%.3f", e.t);
  const std::string line = std::string("{\"t\": ") + t + ", \"status\": " + std::to_string(e.status) +
                           ", \"area\": " + Quote(e.area) + ", \"step\": " + Quote(e.step) + "}\n";
  std::fputs(line.c_str(), file_);
  // Flushed per line so that events already written outlast a crash of the game.
  std::fflush(file_);
}

Analytics::Analytics(std::unique_ptr<AnalyticsSink> sink, std::function<double()> clock)
    : sink_(std::move(sink)), clock_(std::move(clock)) {}

Analytics::~Analytics() = default;

void Analytics::Initialize() { initialized_ = true; }

void Analytics::ProgressionEvent(int status, const std::string& area, const std::string& step) {
  // With no clock function the event gets time 0. The sink is used unchecked, so it must not be
  // null.
  sink_->Write({clock_ ? clock_() : 0.0, status, area, step});
}

void Analytics::RequestTrackingAuthorization(const std::function<void(bool)>& listener) {
  if (listener) listener(true);
}

}  // namespace fy
