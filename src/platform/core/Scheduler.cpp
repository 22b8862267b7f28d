/*
 * Runs coroutines as sequences: Start gives one a pooled record and resumes it up to its first
 * wait, where WaitAwaiter queues an entry in the next-frame list or in the heap of its clock.
 * ResumeDue later resumes the record's leaf, and Finish retires the slot once the root ends or is
 * stopped. Stopping one sequence leaves its queued entry behind; the generation stored there no
 * longer matches the record, so the entry is skipped. A sequence stopped while running is only
 * flagged, and Resume frees it when control returns.
 */
#include "platform/core/Scheduler.h"

#include <algorithm>

#include "platform/core/Component.h"
#include "platform/core/Time.h"

namespace fy {

namespace {
constexpr double kTimeEpsilon = 1e-9;

// The standard heap functions keep the greatest element in front, so comparing by "later" puts the
// earliest due time there. Equal times resume in the order they were queued.
struct EntryLater {
  template <class E>
  bool operator()(const E& a, const E& b) const {
    if (a.due != b.due) return a.due > b.due;
    return a.order > b.order;
  }
};

SeqRecord& RecordOf(Sequence::Handle h) {
  SeqRecord* r = h.promise().record;
  FY_ASSERT(r, "a Sequence was awaited outside a started sequence: start it with StartSequence");
  return *r;
}
}  // namespace

bool Sequence::Awaiter::await_suspend(Handle parent) {
  SeqRecord& rec = RecordOf(parent);
  auto& cp = child.promise();
  cp.record = &rec;
  cp.parent = parent;
  rec.leaf = child;
  // Plain call, not symmetric transfer: g++ 12 does not guarantee the tail call at -O0 or
  // under ASan, and loops of quick sub-sequences would overflow the stack.
  child.resume();
  // The child ended without waiting, so the parent becomes the leaf again; otherwise a later
  // resume would enter a finished coroutine.
  if (child.done()) {
    rec.leaf = parent;
    return false;  // carry on in the parent without suspending
  }
  return true;
}

void WaitAwaiter::await_suspend(Sequence::Handle h) {
  SeqRecord& rec = RecordOf(h);
  rec.leaf = h;
  if (rec.stopRequested) return;  // stopped while running: the driver frees it on return
  if (nextFrame_)
    rec.scheduler->ScheduleNextFrame(rec);
  else
    rec.scheduler->ScheduleWait(rec, seconds_, clock_);
}

Scheduler::Scheduler(const TimeState& time) : time_(time) {}

Scheduler::~Scheduler() { StopAll(); }

SequenceHandle Scheduler::Start(Component* owner, Sequence seq, std::string name) {
  Sequence::Handle h = seq.Release();
  if (!h) return {};
  uint32_t id;
  if (!free_.empty()) {
    id = free_.back();
    free_.pop_back();
  } else {
    id = records_.size();
    records_.Grow().id = id;
  }
  SeqRecord& rec = records_[id];
  rec.scheduler = this;
  rec.owner = owner;
  rec.root = h;
  rec.leaf = h;
  rec.name = std::move(name);
  rec.alive = true;
  rec.running = false;
  rec.stopRequested = false;
  // Must be set before the first resume, because the awaiters find the record through the promise.
  h.promise().record = &rec;
  if (owner) {
    rec.ownerSlot = static_cast<uint32_t>(owner->sequenceIds_.size());
    owner->sequenceIds_.push_back(id);
  }
  ++live_;
  // Built before Resume: a sequence that never waits finishes in there, which raises `gen`, and a
  // handle made afterwards would match the slot's next user.
  const SequenceHandle handle{id, rec.gen};
  Resume(rec);
  return handle;
}

void Scheduler::Resume(SeqRecord& rec) {
  rec.running = true;
  std::coroutine_handle<> h = rec.leaf;
  h.resume();
  if (!h.done() && !rec.stopRequested) {  // the common case: it waits again
    rec.running = false;
    return;
  }
  // A sub-sequence that ended hands control back to its parent, iteratively.
  while (!rec.stopRequested && h.done()) {
    auto typed = Sequence::Handle::from_address(h.address());
    Sequence::Handle parent = typed.promise().parent;
    if (!parent) break;
    rec.leaf = parent;
    parent.resume();
    h = parent;
  }
  rec.running = false;
  if (rec.stopRequested || rec.root.done()) Finish(rec);
}

void Scheduler::Finish(SeqRecord& rec) {
  // Destroying the root destroys awaited sub-sequences with it (they live in its frame).
  std::coroutine_handle<> root = rec.root;
  rec.root = {};
  rec.leaf = {};
  rec.alive = false;
  rec.stopRequested = false;
  // Outdates every handle and queued entry made for this use of the slot.
  ++rec.gen;
  if (Component* owner = rec.owner) {
    auto& ids = owner->sequenceIds_;
    FY_ASSERT(rec.ownerSlot < ids.size() && ids[rec.ownerSlot] == rec.id,
              "a sequence is missing from its owner's list: scheduler bookkeeping is broken");
    // Removal by swapping with the last: taking 7 out of {4, 7, 9} moves 9 into slot 1, and its
    // record must learn the new slot.
    const uint32_t moved = ids.back();
    ids[rec.ownerSlot] = moved;
    records_[moved].ownerSlot = rec.ownerSlot;
    ids.pop_back();
  }
  rec.owner = nullptr;
  rec.name.clear();
  free_.push_back(rec.id);
  --live_;
  // Comes last because destructors of the coroutine's locals may call back into the scheduler,
  // which by now has the slot fully retired.
  if (root) root.destroy();
}

void Scheduler::Stop(SequenceHandle h) {
  if (!IsRunning(h)) return;
  SeqRecord& rec = records_[h.id];
  if (rec.running) {
    rec.stopRequested = true;  // it is on the stack: freed when it returns to its driver
    return;
  }
  Finish(rec);
}

void Scheduler::StopById(uint32_t id, const Component* owner, std::string_view name, bool anyName) {
  if (id >= records_.size()) return;
  SeqRecord& rec = records_[id];
  if (!rec.alive || rec.stopRequested || rec.owner != owner) return;
  if (!anyName && rec.name != name) return;
  Stop({id, rec.gen});
}

bool Scheduler::IsRunning(SequenceHandle h) const {
  if (!h.valid() || h.id >= records_.size()) return false;
  const SeqRecord& rec = records_[h.id];
  return rec.alive && rec.gen == h.gen && !rec.stopRequested;
}

Component* Scheduler::OwnerOf(SequenceHandle h) const { return IsRunning(h) ? records_[h.id].owner : nullptr; }

// The view points into the record's own string, which Finish clears, so it must not be kept past
// the sequence's end.
std::string_view Scheduler::NameOf(SequenceHandle h) const {
  return IsRunning(h) ? std::string_view(records_[h.id].name) : std::string_view();
}

void Scheduler::ScheduleWait(SeqRecord& rec, double seconds, Clock clock) {
  const double now = clock == Clock::Game ? time_.gameTime : time_.realTime;
  auto& heap = clock == Clock::Game ? gameHeap_ : realHeap_;
  heap.push_back({now + seconds, order_++, rec.id, rec.gen});
  std::push_heap(heap.begin(), heap.end(), EntryLater{});
}

void Scheduler::ScheduleNextFrame(SeqRecord& rec) {
  nextFrame_.push_back({static_cast<double>(time_.frameCount), order_++, rec.id, rec.gen});
}

void Scheduler::RunHeap(std::vector<Entry>& heap, double now, uint64_t limit) {
  // Entries pushed during this phase (order >= limit) are set aside so that a wait started
  // here never ends in the same phase, however small it is.
  std::vector<Entry> later;
  // The tolerance absorbs rounding in summed frame times: a wait due at 0.3 ends when `now` reads
  // 0.2999999999.
  while (!heap.empty() && heap.front().due <= now + kTimeEpsilon) {
    std::pop_heap(heap.begin(), heap.end(), EntryLater{});
    // Copied because Resume may push onto this same heap and reallocate it.
    Entry e = heap.back();
    heap.pop_back();
    if (e.order >= limit) {
      later.push_back(e);
      continue;
    }
    SeqRecord& rec = records_[e.id];
    if (!rec.alive || rec.gen != e.gen || rec.stopRequested) continue;  // stopped meanwhile
    Resume(rec);
  }
  for (auto& e : later) {
    heap.push_back(e);
    std::push_heap(heap.begin(), heap.end(), EntryLater{});
  }
}

void Scheduler::ResumeDue(uint64_t frame) {
  frame_ = frame;
  // Read once for the whole phase, so a timed wait begun by a next-frame sequence, or a real-time
  // wait begun from the game heap, is held over as well.
  const uint64_t limit = order_;
  if (!nextFrame_.empty()) {
    nextFrameSwap_.clear();
    // Resumed sequences append to `nextFrame_`, so the loop walks the swapped-out list instead.
    std::swap(nextFrame_, nextFrameSwap_);
    for (const Entry& e : nextFrameSwap_) {
      // An entry queued in frame 41 is kept while `frame` is 41 and resumed at 42.
      if (static_cast<uint64_t>(e.due) >= frame) {  // queued this frame: next one
        nextFrame_.push_back(e);
        continue;
      }
      SeqRecord& rec = records_[e.id];
      if (!rec.alive || rec.gen != e.gen || rec.stopRequested) continue;
      Resume(rec);
    }
  }
  if (!gameHeap_.empty()) RunHeap(gameHeap_, time_.gameTime, limit);
  if (!realHeap_.empty()) RunHeap(realHeap_, time_.realTime, limit);
}

void Scheduler::StopAll() {
  // The size is read again on each pass, so records appended while frames are being destroyed are
  // visited too.
  for (uint32_t i = 0; i < records_.size(); ++i)
    if (SeqRecord& rec = records_[i]; rec.alive) {
      if (rec.running)
        rec.stopRequested = true;
      else
        Finish(rec);
    }
  gameHeap_.clear();
  realHeap_.clear();
  nextFrame_.clear();
}

}  // namespace fy
