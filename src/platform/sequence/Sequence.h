#pragma once
#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

#include "platform/core/Assert.h"

namespace fy {

struct SeqRecord;

/// Which clock a wait or delayed call counts on: scaled game time or unscaled real time.
enum class Clock : uint8_t { Game, Real };

/// A timed sequence: a coroutine owned by a component, started with
/// Component::StartSequence and driven by the world's scheduler. Lazy: nothing runs until it
/// is started or awaited. `co_await` another Sequence to run it as a sub-sequence.
class [[nodiscard]] Sequence {
 public:
  struct promise_type {
    SeqRecord* record = nullptr;                 // set when started or awaited
    std::coroutine_handle<promise_type> parent;  // the awaiting sequence, for sub-sequences
    Sequence get_return_object() { return Sequence(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Sequence() = default;
  explicit Sequence(Handle h) : h_(h) {}
  Sequence(Sequence&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Sequence& operator=(Sequence&& o) noexcept {
    if (this != &o) {
      Reset();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Sequence(const Sequence&) = delete;
  Sequence& operator=(const Sequence&) = delete;
  ~Sequence() { Reset(); }

  /// Hands the coroutine over (the scheduler owns it from then on).
  Handle Release() { return std::exchange(h_, {}); }
  bool valid() const { return static_cast<bool>(h_); }

  /// Awaiting a sub-sequence runs it at once up to its first wait; the parent resumes when
  /// it ends. A child that finishes without waiting does not suspend the parent, so loops
  /// of quick sub-sequences never grow the stack.
  struct Awaiter {
    Handle child;
    explicit Awaiter(Handle c) : child(c) {}
    bool await_ready() const noexcept { return !child || child.done(); }
    bool await_suspend(Handle parent);
    void await_resume() const noexcept {}
  };
  Awaiter operator co_await() && { return Awaiter(h_); }

 private:
  void Reset() {
    if (h_) h_.destroy();
    h_ = {};
  }
  Handle h_;
};

/// Wait on a clock; zero or less ends on the next frame.
class WaitAwaiter {
 public:
  WaitAwaiter(double seconds, Clock clock, bool nextFrame) : seconds_(seconds), clock_(clock), nextFrame_(nextFrame) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h);
  void await_resume() const noexcept {}

 private:
  double seconds_;
  Clock clock_;
  bool nextFrame_;
};

/// Suspends for `seconds` of game time (scaled by the time scale).
inline WaitAwaiter Wait(double seconds) { return WaitAwaiter(seconds, Clock::Game, seconds <= 0); }
/// Suspends for `seconds` of real time (unaffected by the time scale).
inline WaitAwaiter WaitReal(double seconds) { return WaitAwaiter(seconds, Clock::Real, seconds <= 0); }
/// Suspends until the next frame's sequence phase.
inline WaitAwaiter NextFrame() { return WaitAwaiter(0, Clock::Game, true); }

/// Identifies one started sequence; stale once it ends.
struct SequenceHandle {
  uint32_t id = UINT32_MAX;
  uint32_t gen = 0;
  bool valid() const { return id != UINT32_MAX; }
  bool operator==(const SequenceHandle&) const = default;
};

}  // namespace fy
