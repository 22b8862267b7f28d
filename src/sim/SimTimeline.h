#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/RecordSink.h"

namespace fy {

class World;

/// One moment of a headless run.
struct SimEvent {
  /// Game seconds since the scene's first frame.
  double t = 0;
  /// Polled by the main scene's recorder: "payout", "spend", "purchase", "unlock",
  /// "analytics", "tutorial", "unload", "paid" (with what and value). Reported by the
  /// components or sampled: every other kind (with fields); the README lists them all.
  std::string kind;
  std::string what;
  long long value = 0;
  /// World frame number.
  uint64_t frame = 0;
  /// A reported or sampled record's fields (times in them are game seconds since the
  /// scene's first frame, like t); empty for the polled kinds.
  std::vector<RecordField> fields;

  /// The field called `name`, or null.
  const RecordField::Value* Field(std::string_view name) const;
  /// The whole-number field called `name`, or `fallback`.
  long long Int(std::string_view name, long long fallback = -1) const;
  /// The number field called `name` (whole or real), or `fallback`.
  double Real(std::string_view name, double fallback = -1) const;
  /// The text field called `name`, or "".
  std::string Text(std::string_view name) const;
};

/// An event as one JSON object: {t, frame, kind, what, value} for the polled kinds,
/// {t, frame, kind, <fields>} for the others. In field names dots nest objects
/// ("stock.ship") and a trailing "[]" appends to an array ("camera.position[]").
std::string EventJson(const SimEvent& e);
/// Fields alone as one JSON object, named as in EventJson.
std::string FieldsJson(const std::vector<RecordField>& fields);

/// The events of one headless run in order: what the components report (a RecordSink it
/// attaches to the world while anything wants them) and what the recorder that owns it adds,
/// with an optional JSON-lines copy written as they come. By default every event is kept
/// in memory; a long run keeps only a few kinds (KeepOnly) so that its memory stays flat,
/// and streams the rest. Call BeginFrame after every frame, before adding that frame's own
/// events.
class SimTimeline {
 public:
  explicit SimTimeline(World& world);
  ~SimTimeline();
  SimTimeline(const SimTimeline&) = delete;
  SimTimeline& operator=(const SimTimeline&) = delete;

  /// Also writes every event, as it happens, as one JSON line to `path` (created or
  /// emptied). False with `*problem` set when the file cannot be written.
  bool StreamTo(const std::string& path, std::string* problem);
  /// Writes out what the events file still buffers and closes it. Empty when every event
  /// reached it (or there is none), else what went wrong.
  std::string FinishStream();

  /// Keeps in `events` only the events of `kinds` from now on; the others still go to the
  /// stream. Without a stream the components' records are then not gathered at all.
  void KeepOnly(std::vector<std::string> kinds);
  /// Every event is wanted somewhere (kept or streamed): worth sampling and gathering.
  bool recording() const { return keepAll_ || stream_; }

  /// Takes in the records reported during the frame just run (the first call fixes the
  /// run's start). True once every game second, from the first frame on: time to sample.
  bool BeginFrame();
  /// True before the first BeginFrame.
  bool beforeStart() const { return start_ < 0; }
  /// Game seconds since the run's start.
  double Now() const;
  /// Adds a polled event, stamped now.
  void Add(std::string kind, std::string what, long long value);
  /// Adds an event of `kind` with `fields`, stamped now (samples and the like).
  void AddFields(std::string kind, std::vector<RecordField> fields);
  /// The sink the components report to (for RecordSink::IdOf).
  RecordSink& sink() { return sink_; }
  /// The events as one JSON array.
  std::string Json() const;

  std::vector<SimEvent> events;

 private:
  void Push(SimEvent e);
  /// Attaches the sink while someone wants the components' records, detaches it otherwise.
  void AttachSink();

  World& world_;
  RecordSink sink_;
  double start_ = -1;
  double nextSample_ = 0;
  std::FILE* stream_ = nullptr;
  bool keepAll_ = true;
  std::vector<std::string> kept_;
  std::string streamPath_;
  std::string streamProblem_;  // the first write to the events file that failed
};

}  // namespace fy
