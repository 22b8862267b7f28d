#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace fy {

/// One progression event as the game sent it.
struct AnalyticsEvent {
  double t = 0;  // game seconds
  int status = 0;
  std::string area;
  std::string step;
};

/// Where progression events go: a JSON-lines file beside the save, or memory in tests.
class AnalyticsSink {
 public:
  virtual ~AnalyticsSink() = default;
  virtual void Write(const AnalyticsEvent& e) = 0;
};

/// Keeps every event in memory.
class MemoryAnalyticsSink final : public AnalyticsSink {
 public:
  void Write(const AnalyticsEvent& e) override { events.push_back(e); }
  std::vector<AnalyticsEvent> events;
};

/// Appends `{"t": <game seconds>, "status": 4, "area": "...", "step": "..."}` lines to a file.
class JsonLinesAnalyticsSink final : public AnalyticsSink {
 public:
  explicit JsonLinesAnalyticsSink(std::string path);
  ~JsonLinesAnalyticsSink() override;
  void Write(const AnalyticsEvent& e) override;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  std::FILE* file_ = nullptr;
  bool failed_ = false;
};

/// The analytics service of a world: initialise, progression events, and the mobile
/// tracking-authorisation request (answered at once: there is no such platform here).
class Analytics {
 public:
  /// `clock` returns the game time stamped on each event.
  Analytics(std::unique_ptr<AnalyticsSink> sink, std::function<double()> clock);
  ~Analytics();

  void Initialize();
  bool initialized() const { return initialized_; }
  /// Sends one progression event (sent even before Initialize: nothing is lost).
  void ProgressionEvent(int status, const std::string& area, const std::string& step);
  /// Asks for tracking authorisation; `listener(true)` is called at once.
  void RequestTrackingAuthorization(const std::function<void(bool authorized)>& listener);

  AnalyticsSink& sink() { return *sink_; }

 private:
  std::unique_ptr<AnalyticsSink> sink_;
  std::function<double()> clock_;
  bool initialized_ = false;
};

}  // namespace fy
