#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Ref.h"
#include "platform/core/Time.h"

namespace fy {

class GameObject;

/// Path of names from the scene root ("Canvas/CrusherPanel/LevelButton"): what records
/// name an object by where names repeat.
std::string PathOf(const GameObject& obj);

/// One named value of a record: a whole number, a real number, a yes/no or a text.
struct RecordField {
  using Value = std::variant<long long, double, bool, std::string>;

  /// Whole numbers are kept as long long, reals as double.
  template <class T, std::enable_if_t<std::is_arithmetic_v<T>, int> = 0>
  RecordField(std::string_view n, T v) : name(n) {
    if constexpr (std::is_same_v<T, bool>)
      value = v;
    else if constexpr (std::is_floating_point_v<T>)
      value = static_cast<double>(v);
    else
      value = static_cast<long long>(v);
  }
  RecordField(std::string_view n, std::string v) : name(n), value(std::move(v)) {}
  RecordField(std::string_view n, const char* v) : name(n), value(std::string(v)) {}
  RecordField(std::string_view n, Value v) : name(n), value(std::move(v)) {}

  std::string name;
  Value value;
};

/// One thing the game did, as the component that did it reported it.
struct Record {
  /// What happened ("weld", "delivery", ...); the kinds are listed in the README.
  std::string kind;
  /// Game seconds (TimeState::gameTime) when it was reported.
  double t = 0;
  /// Frame number (TimeState::frameCount) when it was reported.
  uint64_t frame = 0;
  std::vector<RecordField> fields;
};

/// Where components report what they do, for a recorder outside the game (the headless
/// run, tests). A world has no sink unless one is attached (World::SetRecordSink), and a
/// component reports as
///
///   if (RecordSink* r = world().records()) r->Report("weld", {{"part", part.name}});
///
/// so that without a listener a report costs one pointer test and builds nothing.
class RecordSink {
 public:
  /// Stamps each record with `clock`'s game time and frame; `clock` must outlive the sink.
  explicit RecordSink(const TimeState& clock) : clock_(&clock) {}

  /// Appends a record of `kind` with `fields`, stamped now.
  void Report(std::string_view kind, std::vector<RecordField> fields = {});

  /// A number for `obj` that stays its own while it lives and is never given to another
  /// object (1, 2, ... in order of first use), so that records can tell apart copies of
  /// one template that share a name.
  long long IdOf(const Object& obj);

  /// Records reported so far, oldest first; the listener may take them out as it reads.
  std::vector<Record> records;

 private:
  struct Known {
    Ref<Object> object;
    long long id;
  };
  const TimeState* clock_;
  std::vector<Known> known_;
  long long nextId_ = 1;
};

}  // namespace fy
