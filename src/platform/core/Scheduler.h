#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sequence/Sequence.h"

namespace fy {

class Component;
class Scheduler;
struct TimeState;

/// One running sequence. Records live at stable addresses (a deque that only grows) because
/// a sequence may start another while it runs.
struct SeqRecord {
  Scheduler* scheduler = nullptr;
  Component* owner = nullptr;
  std::coroutine_handle<> root;
  std::coroutine_handle<> leaf;  // the innermost suspended coroutine (root or a sub-sequence)
  std::string name;
  uint32_t id = 0;
  uint32_t gen = 0;
  uint32_t ownerSlot = 0;  // index in the owner's list, for O(1) removal
  bool alive = false;
  bool running = false;
  bool stopRequested = false;
};

/// Records in fixed chunks: addresses never move when it grows (a sequence may start
/// another while it runs), and indexing is a shift and a mask.
class SeqRecordPool {
 public:
  SeqRecord& operator[](uint32_t i) { return chunks_[i >> kShift][i & kMask]; }
  const SeqRecord& operator[](uint32_t i) const { return chunks_[i >> kShift][i & kMask]; }
  uint32_t size() const { return size_; }
  /// Appends a default record and returns it.
  SeqRecord& Grow() {
    if ((size_ & kMask) == 0) chunks_.push_back(std::make_unique<SeqRecord[]>(kMask + 1));
    return (*this)[size_++];
  }

 private:
  static constexpr uint32_t kShift = 10;
  static constexpr uint32_t kMask = (1u << kShift) - 1;
  std::vector<std::unique_ptr<SeqRecord[]>> chunks_;
  uint32_t size_ = 0;
};

/// Drives every timed sequence of a world: timed waits sit in one min-heap per clock, so a
/// frame in which nothing is due costs one comparison per clock.
class Scheduler {
 public:
  explicit Scheduler(const TimeState& time);
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  /// Takes ownership of `seq` and runs it synchronously up to its first wait.
  SequenceHandle Start(Component* owner, Sequence seq, std::string name);
  /// Stops one sequence; safe from inside any sequence, including the one stopped.
  void Stop(SequenceHandle h);
  /// Stops the live sequence in slot `id` if `owner` owns it and it is named `name` (any
  /// name with `anyName`).
  void StopById(uint32_t id, const Component* owner, std::string_view name, bool anyName);
  /// True while the sequence has neither ended nor been stopped.
  bool IsRunning(SequenceHandle h) const;
  /// The owner of a live sequence, or null.
  Component* OwnerOf(SequenceHandle h) const;
  /// Name of a live sequence (empty for unnamed ones).
  std::string_view NameOf(SequenceHandle h) const;

  /// Resumes every sequence whose wait ended before this phase; waits started during it
  /// belong to later frames.
  void ResumeDue(uint64_t frame);
  /// Stops every sequence (scene unload, world teardown).
  void StopAll();

  /// Number of live sequences.
  size_t liveCount() const { return live_; }

  // Used by the awaiters.
  void ScheduleWait(SeqRecord& rec, double seconds, Clock clock);
  void ScheduleNextFrame(SeqRecord& rec);

 private:
  struct Entry {
    double due;
    uint64_t order;
    uint32_t id;
    uint32_t gen;
  };
  void Resume(SeqRecord& rec);
  void Finish(SeqRecord& rec);
  void RunHeap(std::vector<Entry>& heap, double now, uint64_t limit);

  const TimeState& time_;
  SeqRecordPool records_;
  std::vector<uint32_t> free_;
  std::vector<Entry> gameHeap_, realHeap_;
  std::vector<Entry> nextFrame_, nextFrameSwap_;  // `due` holds the frame it was queued in
  uint64_t order_ = 0;
  uint64_t frame_ = 0;
  size_t live_ = 0;
};

}  // namespace fy
