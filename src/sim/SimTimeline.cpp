/*
 * Turns what happens in a run into a list of time-stamped events. Records that components left in
 * the sink are taken in by BeginFrame, while the owner's own events come through Add and
 * AddFields; both paths end in Push, which writes the stream line first and then decides whether
 * to keep the event in memory. All times are rebased on start_, which the first BeginFrame fixes,
 * so that call has to come before the other adds. AttachSink runs after a change of stream or kept
 * kinds, to match the sink to what is wanted.
 */
#include "sim/SimTimeline.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>

#include "platform/core/World.h"
#include "platform/log/Excerpt.h"

namespace fy {

namespace {

/// Puts `value` under `name` in `j`: dots nest objects ("stock.ship"), a trailing "[]"
/// appends to an array ("camera.position[]" three times makes [x, y, z]).
void PutField(nlohmann::ordered_json& j, std::string_view name, const RecordField::Value& value) {
  nlohmann::ordered_json* at = &j;
  // Each pass consumes one dotted prefix: for "stock.ship", `at` moves to j["stock"] and `name`
  // shrinks to "ship". Indexing a missing key creates it, so parents need not exist beforehand.
  for (size_t dot; (dot = name.find('.')) != std::string_view::npos; name.remove_prefix(dot + 1))
    at = &(*at)[std::string(name.substr(0, dot))];
  nlohmann::ordered_json v;
  std::visit([&](const auto& x) { v = x; }, value);
  // The size test leaves a bare "[]" as an ordinary key, since it has no array name in front. The
  // first push_back turns the new null entry into an array.
  if (name.size() > 2 && name.substr(name.size() - 2) == "[]")
    (*at)[std::string(name.substr(0, name.size() - 2))].push_back(std::move(v));
  else
    (*at)[std::string(name)] = std::move(v);
}

nlohmann::ordered_json ToJson(const SimEvent& e) {
  nlohmann::ordered_json j;
  j["t"] = e.t;
  j["frame"] = e.frame;
  j["kind"] = e.kind;
  // An event with neither fields nor a `what` is written with its t, frame and kind alone.
  if (e.fields.empty() && !e.what.empty()) {
    j["what"] = e.what;
    j["value"] = e.value;
  }
  for (const RecordField& f : e.fields) PutField(j, f.name, f.value);
  return j;
}

}  // namespace

const RecordField::Value* SimEvent::Field(std::string_view name) const {
  for (const RecordField& f : fields)
    if (f.name == name) return &f.value;
  return nullptr;
}

long long SimEvent::Int(std::string_view name, long long fallback) const {
  const RecordField::Value* v = Field(name);
  // get_if gives null for a field of another type, so a real number such as 2.5 yields the
  // fallback and is not truncated.
  const long long* i = v ? std::get_if<long long>(v) : nullptr;
  return i ? *i : fallback;
}

double SimEvent::Real(std::string_view name, double fallback) const {
  const RecordField::Value* v = Field(name);
  if (!v) return fallback;
  if (const double* d = std::get_if<double>(v)) return *d;
  // Whole numbers are accepted too, because a reporter may have stored 3 where another stored 3.0.
  if (const long long* i = std::get_if<long long>(v)) return static_cast<double>(*i);
  return fallback;
}

std::string SimEvent::Text(std::string_view name) const {
  const RecordField::Value* v = Field(name);
  const std::string* s = v ? std::get_if<std::string>(v) : nullptr;
  return s ? *s : std::string();
}

std::string EventJson(const SimEvent& e) { return ToJson(e).dump(); }

std::string FieldsJson(const std::vector<RecordField>& fields) {
  // Starting from an explicit object makes an empty list print as {} and not as null.
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  for (const RecordField& f : fields) PutField(j, f.name, f.value);
  return j.dump();
}

SimTimeline::SimTimeline(World& world) : world_(world), sink_(world.time()) { world_.SetRecordSink(&sink_); }

SimTimeline::~SimTimeline() {
  // Another sink may have been attached since; only our own is removed, as it dies with this
  // object.
  if (world_.records() == &sink_) world_.SetRecordSink(nullptr);
  if (stream_) FinishStream();
}

bool SimTimeline::StreamTo(const std::string& path, std::string* problem) {
  // The new file is opened before the old stream is closed, so a failed open leaves the current
  // stream running.
  std::FILE* f = std::fopen(path.c_str(), "w");
  if (!f) {
    if (problem) *problem = "cannot write the events file " + Excerpt(path, 200) + ": " + std::strerror(errno);
    return false;
  }
  if (stream_) std::fclose(stream_);
  stream_ = f;
  streamPath_ = path;
  streamProblem_.clear();
  AttachSink();
  return true;
}

void SimTimeline::KeepOnly(std::vector<std::string> kinds) {
  keepAll_ = false;
  kept_ = std::move(kinds);
  AttachSink();
}

void SimTimeline::AttachSink() {
  if (recording())
    world_.SetRecordSink(&sink_);
  else if (world_.records() == &sink_)
    world_.SetRecordSink(nullptr);  // a record nobody reads would cost its fields' strings
}

std::string SimTimeline::FinishStream() {
  if (!stream_) return streamProblem_;
  const bool flushed = std::fflush(stream_) == 0 && !std::ferror(stream_);
  // Saved before fclose, which can overwrite errno; the message below uses this copy when the
  // flush failed, and the later errno when only the close did.
  const int error = errno;
  const bool closed = std::fclose(stream_) == 0;
  stream_ = nullptr;
  if (streamProblem_.empty() && (!flushed || !closed))
    streamProblem_ = std::string(std::strerror(flushed ? errno : error));
  if (streamProblem_.empty()) return "";
  return "the events file " + Excerpt(streamPath_, 200) + " could not be written (" + streamProblem_ +
         "); it is incomplete";
}

// Meaningful only once start_ is set: until then it still holds its -1 marker.
double SimTimeline::Now() const { return world_.time().gameTime - start_; }

bool SimTimeline::BeginFrame() {
  // The first call comes after a frame has run, so that frame's step is taken off: with game time
  // and step both at 0.02, the run starts at 0.
  if (start_ < 0) start_ = world_.time().gameTime - world_.time().deltaTime;
  for (Record& r : sink_.records) {
    SimEvent e;
    e.t = r.t - start_;
    e.kind = std::move(r.kind);
    e.frame = r.frame;
    e.fields = std::move(r.fields);
    // Times inside a record count from the run's start, like t.
    for (RecordField& f : e.fields)
      if (double* d = std::get_if<double>(&f.value); d && (f.name == "start" || f.name == "end")) *d -= start_;
    Push(std::move(e));
  }
  // The records were moved from above; clearing them keeps the next call from taking them in
  // again.
  sink_.records.clear();
  // The small tolerance lets a sum of frame steps that falls just short of a whole second still
  // count as reaching it.
  if (Now() + 1e-9 < nextSample_) return false;
  // Advancing by one, not from Now(), keeps samples on whole seconds. With frames of 0.5 s the
  // calls at 0.5, 1.0 and 2.0 return true and the one at 1.5 false; after a very long frame,
  // successive calls return true until this catches up.
  nextSample_ += 1;
  return true;
}

void SimTimeline::Add(std::string kind, std::string what, long long value) {
  SimEvent e;
  e.t = Now();
  e.kind = std::move(kind);
  e.what = std::move(what);
  e.value = value;
  e.frame = world_.time().frameCount;
  Push(std::move(e));
}

void SimTimeline::AddFields(std::string kind, std::vector<RecordField> fields) {
  SimEvent e;
  e.t = Now();
  e.kind = std::move(kind);
  e.frame = world_.time().frameCount;
  e.fields = std::move(fields);
  Push(std::move(e));
}

void SimTimeline::Push(SimEvent e) {
  // A failed write (a full disk) is kept to be said at the end; later events are not written
  // after it, so the file never holds a hole in the middle.
  if (stream_ && streamProblem_.empty() && std::fprintf(stream_, "%s\n", EventJson(e).c_str()) < 0)
    streamProblem_ = std::strerror(errno);
  // The kind filter governs memory only, and the event is moved away here, so the stream line has
  // to be written before.
  if (keepAll_ || std::find(kept_.begin(), kept_.end(), e.kind) != kept_.end()) events.push_back(std::move(e));
}

// Covers just the events still in memory; kinds dropped by KeepOnly are absent.
std::string SimTimeline::Json() const {
  nlohmann::ordered_json timeline = nlohmann::ordered_json::array();
  for (const SimEvent& e : events) timeline.push_back(ToJson(e));
  return timeline.dump();
}

}  // namespace fy
