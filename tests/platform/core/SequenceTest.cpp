/*
 * Exercises coroutine sequences and delayed calls by stepping a test world and reading back what
 * ran and when. Sequence bodies and callbacks push marks, frame numbers or counts, which a test
 * compares after StepFrames or RunSeconds. The expected numbers rest on 60 frames per simulated
 * second, so a wait of 0.1 s is 6 frames. The earlier tests cover waiting, nesting, stopping and
 * the owner's lifetime; the later ones cover Invoke and CancelInvoke, which share the rules on
 * clocks and order.
 */
#include <string>
#include <vector>

#include "platform/core/World.h"
#include "support/WorldTest.h"

namespace fy {
namespace {

/// Runs sequences that note the frame at which each step happens.
class Stepper : public Behaviour<Stepper> {
 public:
  std::vector<uint64_t> frames;
  std::vector<std::string> marks;
  bool finished = false;

  // Records the frame on which the wait ended, so a test can check the exact frame and not just
  // that the sequence finished.
  Sequence WaitThenMark(double seconds, Clock clock) {
    if (clock == Clock::Game)
      co_await Wait(seconds);
    else
      co_await WaitReal(seconds);
    frames.push_back(world().time().frameCount);
    finished = true;
  }
  // Marks before it waits, so n marks need n - 1 resumes, and one more resume is needed for the
  // sequence to end after its last mark.
  Sequence Ticker(int n) {
    for (int i = 0; i < n; ++i) {
      marks.push_back("tick" + std::to_string(i));
      co_await NextFrame();
    }
  }
  // Ends without suspending, so a parent awaiting it can go on within the same frame.
  Sequence Quick(int i) {
    marks.push_back("q" + std::to_string(i));
    co_return;
  }
  Sequence ManyQuick(int n) {
    for (int i = 0; i < n; ++i) co_await Quick(i);
    marks.push_back("after");
  }
  Sequence Child() {
    marks.push_back("child-start");
    co_await Wait(0.5);
    marks.push_back("child-end");
  }
  Sequence Parent() {
    marks.push_back("parent-start");
    co_await Child();
    marks.push_back("parent-end");
  }
  // Waits before it marks: a sequence stopped before its first 0.1 s is over leaves no mark at
  // all.
  Sequence Forever() {
    for (;;) {
      co_await Wait(0.1);
      marks.push_back("loop");
    }
  }
};

class SequenceTest : public testing::WorldTest {
 protected:
  Stepper& Make1() { return Make("s").AddComponent<Stepper>(); }
};

// One row of the clock table: a wait in seconds on the given clock at the given time scale, and
// the frame on which it must end.
struct ClockCase {
  Clock clock;
  double timeScale;
  double wait;
  int expectFrame;  // -1: never within 10 s
};

class SequenceClockTest : public SequenceTest, public ::testing::WithParamInterface<ClockCase> {};

// The world starts at frame 0, so the recorded frame number is also the number of frames waited.
TEST_P(SequenceClockTest, WaitCountsOnItsClock) {
  const ClockCase c = GetParam();
  Stepper& s = Make1();
  // Set before the sequence starts, so that the whole wait runs at this scale.
  world().time().timeScale = c.timeScale;
  s.StartSequence(s.WaitThenMark(c.wait, c.clock));
  RunSeconds(10);
  if (c.expectFrame < 0) {
    EXPECT_FALSE(s.finished);
  } else {
    ASSERT_EQ(s.frames.size(), 1u);
    EXPECT_EQ(s.frames[0], static_cast<uint64_t>(c.expectFrame));
  }
}

// At scale 2 a game second passes in 30 frames, while the real clock still takes 60. Waits of
// zero, below zero or 1e-12 s end on frame 1: a wait costs at least one frame, and a zero wait
// ends even when game time is frozen.
INSTANTIATE_TEST_SUITE_P(Clocks, SequenceClockTest,
                         ::testing::Values(ClockCase{Clock::Game, 1, 1, 60}, ClockCase{Clock::Game, 2, 1, 30},
                                           ClockCase{Clock::Game, 0, 1, -1}, ClockCase{Clock::Real, 2, 1, 60},
                                           ClockCase{Clock::Real, 0, 1, 60}, ClockCase{Clock::Game, 1, 0, 1},
                                           ClockCase{Clock::Game, 1, -3, 1}, ClockCase{Clock::Game, 0, 0, 1},
                                           ClockCase{Clock::Game, 1, 1e-12, 1}));

// "tick0" must be there before a frame has been stepped. One frame adds "tick1"; the next five add
// "tick2" and then let the body run off its end, which takes the sequence out of the count.
TEST_F(SequenceTest, StartRunsSynchronouslyToFirstWait) {
  Stepper& s = Make1();
  s.StartSequence(s.Ticker(3));
  EXPECT_EQ(s.marks, (std::vector<std::string>{"tick0"}));
  StepFrames(1);
  EXPECT_EQ(s.marks.size(), 2u);
  StepFrames(5);
  EXPECT_EQ(s.marks.size(), 3u);
  EXPECT_EQ(s.sequenceCount(), 0u);
}

// Waits are begun here from Update, in the middle of a frame. Started in frame 1, the body must
// resume in frame 2, even though a zero wait is already due when it is asked for.
TEST_F(SequenceTest, ZeroWaitStartedInUpdateEndsNextFrameNotThisOne) {
  struct Starter : Behaviour<Starter> {
    std::vector<uint64_t> resumed;
    bool started = false;
    Sequence Body() {
      co_await Wait(0);
      resumed.push_back(world().time().frameCount);
    }
    void Update() override {
      if (!started) {
        started = true;
        StartSequence(Body());
      }
    }
  };
  auto& st = Make("x").AddComponent<Starter>();
  StepFrames(1);
  EXPECT_TRUE(st.resumed.empty());
  StepFrames(1);
  EXPECT_EQ(st.resumed, (std::vector<uint64_t>{2}));
}

TEST_F(SequenceTest, WaitsDueInTheSameFrameResumeInTheOrderTheyStarted) {
  struct Marker : Behaviour<Marker> {
    std::vector<std::string>* log = nullptr;
    // The mark is taken by value because the coroutine outlives the call: a reference to the
    // caller's temporary string would dangle after the first wait.
    Sequence Note(std::string mark, double seconds, Clock clock) {
      if (clock == Clock::Game)
        co_await Wait(seconds);
      else
        co_await WaitReal(seconds);
      log->push_back(mark);
    }
  };
  for (Clock clock : {Clock::Game, Clock::Real}) {
    SCOPED_TRACE(clock == Clock::Game ? "game clock" : "real clock");
    // A fresh world for each clock, so the second pass starts with no objects or waits left from
    // the first.
    MakeWorld();
    std::vector<std::string> log;
    Marker& a = Make("a").AddComponent<Marker>();
    Marker& b = Make("b").AddComponent<Marker>();
    a.log = b.log = &log;
    // Interleaved owners, so neither the owner nor the object order decides.
    b.StartSequence(b.Note("b1", 1.0, clock));
    a.StartSequence(a.Note("a1", 1.0, clock));
    b.StartSequence(b.Note("b2", 1.0, clock));
    a.StartSequence(a.Note("a2", 1.0, clock));
    // The two runs bracket the due time: at 0.9 s nothing may have resumed, and by 1.1 s the four
    // waits of 1.0 s must have.
    RunSeconds(0.9);
    EXPECT_TRUE(log.empty());
    RunSeconds(0.2);
    EXPECT_EQ(log, (std::vector<std::string>{"b1", "a1", "b2", "a2"}));
  }
}

// The parent must stay suspended through the child's own 0.5 s wait; if it went on early,
// "parent-end" would come before "child-end".
TEST_F(SequenceTest, SubSequenceResumesParentWhenItEnds) {
  Stepper& s = Make1();
  s.StartSequence(s.Parent());
  RunSeconds(1);
  EXPECT_EQ(s.marks, (std::vector<std::string>{"parent-start", "child-start", "child-end", "parent-end"}));
}

// The 200000 children end at once, so the whole run happens inside StartSequence, with no frame
// stepped. If each child's end resumed the parent in a nested call, the stack would overflow. The
// count is 200000 marks from Quick plus "after".
TEST_F(SequenceTest, ManyQuickSubSequencesDoNotGrowTheStack) {
  Stepper& s = Make1();
  s.StartSequence(s.ManyQuick(200000));
  EXPECT_EQ(s.marks.size(), 200001u);
  EXPECT_EQ(s.marks.back(), "after");
}

// Two of the three sequences share the name "loop", and stopping by name ends both, which leaves
// "other". Stopping them before a frame is stepped is why no marks are expected.
TEST_F(SequenceTest, StopByNameHandleAndAll) {
  Stepper& s = Make1();
  auto a = s.StartSequence(s.Forever(), "loop");
  auto b = s.StartSequence(s.Forever(), "other");
  s.StartSequence(s.Forever(), "loop");
  EXPECT_EQ(s.sequenceCount(), 3u);
  s.StopSequence("loop");
  EXPECT_FALSE(s.IsSequenceRunning(a));
  EXPECT_TRUE(s.IsSequenceRunning(b));
  EXPECT_EQ(s.sequenceCount(), 1u);
  s.StopSequence(b);
  EXPECT_EQ(s.sequenceCount(), 0u);
  s.StopSequence(b);  // stale handle: ignored
  RunSeconds(1);
  EXPECT_TRUE(s.marks.empty());
}

TEST_F(SequenceTest, SequenceStopsItselfAndAnotherFromInside) {
  struct Self : Behaviour<Self> {
    SequenceHandle other, me;
    int steps = 0;
    Sequence Victim() {
      for (;;) {
        co_await Wait(0.1);
        ++steps;
      }
    }
    Sequence Stopper() {
      co_await Wait(0.05);
      // At 0.05 s the victim is still in its first 0.1 s wait, so it has not added to steps.
      StopSequence(other);
      StopAllSequences();  // includes this very sequence, which is running
      ++steps;             // the rest of this step still runs; the next wait ends it
      co_await Wait(0.05);
      steps += 100;
    }
  };
  auto& s = Make("x").AddComponent<Self>();
  s.other = s.StartSequence(s.Victim());
  s.me = s.StartSequence(s.Stopper());
  RunSeconds(2);
  // The 1 comes from the stopper's own increment. A victim that lived on would add more, and a
  // stopper that resumed would add 100.
  EXPECT_EQ(s.steps, 1);
  EXPECT_EQ(s.sequenceCount(), 0u);
}

// The marks fall at 0.1 s and 0.2 s, giving two by 0.25 s. Turning the object back on must not
// bring the sequence back, so the count stays at two.
TEST_F(SequenceTest, DeactivationStopsSequencesForGood) {
  Stepper& s = Make1();
  s.StartSequence(s.Forever());
  RunSeconds(0.25);
  const size_t before = s.marks.size();
  EXPECT_EQ(before, 2u);
  s.gameObject().SetActive(false);
  s.gameObject().SetActive(true);
  RunSeconds(1);
  EXPECT_EQ(s.marks.size(), before);
  EXPECT_EQ(s.sequenceCount(), 0u);
}

TEST_F(SequenceTest, DisablingTheComponentAloneKeepsItsSequences) {
  Stepper& s = Make1();
  s.StartSequence(s.Forever());
  s.SetEnabled(false);
  RunSeconds(0.55);
  EXPECT_EQ(s.marks.size(), 5u);
}

// The refusal shows in two ways: the caller gets an invalid handle and one error is logged.
TEST_F(SequenceTest, StartOnInactiveObjectIsRefusedWithError) {
  Stepper& s = Make1();
  s.gameObject().SetActive(false);
  auto h = s.StartSequence(s.Forever());
  EXPECT_FALSE(h.valid());
  EXPECT_EQ(log.errorCount(), 1);
}

TEST_F(SequenceTest, DestroyingOwnerWhileSuspendedIsSafe) {
  Stepper& s = Make1();
  Ref<Stepper> ref(&s);
  s.StartSequence(s.Parent());  // suspended inside a sub-sequence
  s.StartSequence(s.Forever());
  world().Destroy(s.gameObject());
  // The object is gone after this frame, and the scheduler's live count must then be zero, the
  // nested child sequence included.
  StepFrames(1);
  EXPECT_FALSE(ref);
  EXPECT_EQ(world().scheduler().liveCount(), 0u);
  RunSeconds(1);  // nothing resumes into freed memory (ASan would say)
}

// Here the owner dies while its own body is on the stack. The body may run on to its next wait,
// but resuming after that would trip the assert.
TEST_F(SequenceTest, ObjectDestroysItselfFromItsOwnSequence) {
  struct Suicide : Behaviour<Suicide> {
    Sequence Body() {
      co_await Wait(0.1);
      Destroy(gameObject());
      co_await Wait(0.1);
      FY_ASSERT(false, "a destroyed object's sequence must not resume");
    }
  };
  auto& s = Make("x").AddComponent<Suicide>();
  Ref<GameObject> g(&s.gameObject());
  s.StartSequence(s.Body());
  RunSeconds(1);
  EXPECT_FALSE(g);
}

TEST_F(SequenceTest, StartingSequencesFromInsideOneKeepsRecordsValid) {
  struct Fan : Behaviour<Fan> {
    int ends = 0;
    Sequence Leaf() {
      co_await Wait(0.2);
      ++ends;
    }
    Sequence Root() {
      co_await Wait(0.1);
      for (int i = 0; i < 1000; ++i) StartSequence(Leaf());  // grows the record storage mid-run
      co_await Wait(0.1);
      ++ends;
    }
  };
  auto& f = Make("x").AddComponent<Fan>();
  f.StartSequence(f.Root());
  RunSeconds(1);
  // The root's own end plus 1000 leaves. The root must still resume at 0.2 s after starting them,
  // and the leaves, begun at 0.1 s, end at 0.3 s.
  EXPECT_EQ(f.ends, 1001);
}

TEST_F(SequenceTest, DelayedCallsDueInTheSameFrameRunInTheOrderTheyWereAsked) {
  struct Caller : Behaviour<Caller> {};
  Caller& a = Make("a").AddComponent<Caller>();
  Caller& b = Make("b").AddComponent<Caller>();
  std::vector<std::string> log;
  for (const char* name : {"b1", "a1", "b2", "a2"}) {
    // The first letter of the name picks the owner, which interleaves the two components so that
    // grouping calls by owner would give a different order.
    Caller& owner = name[0] == 'a' ? a : b;
    owner.Invoke(name, 1.0, [&log, name] { log.push_back(name); });
  }
  RunSeconds(1.1);
  EXPECT_EQ(log, (std::vector<std::string>{"b1", "a1", "b2", "a2"}));
}

// At half speed one game second takes two real ones: by 1.05 s just the real-clock call has run,
// and by 2.05 s the game-clock call has too.
TEST_F(SequenceTest, DelayedCallsRunOnTheirClockAndCancel) {
  struct Caller : Behaviour<Caller> {
    int game = 0, real = 0, cancelled = 0;
    void Game() { ++game; }
  };
  auto& c = Make("x").AddComponent<Caller>();
  world().time().timeScale = 0.5;
  c.Invoke("Game", 1.0, &Caller::Game);
  c.Invoke(
      "Real", 1.0, [&] { ++c.real; }, Clock::Real);
  c.Invoke("Never", 0.5, [&] { ++c.cancelled; });
  EXPECT_TRUE(c.IsInvoking("Never"));
  c.CancelInvoke("Never");
  EXPECT_FALSE(c.IsInvoking("Never"));
  RunSeconds(1.05);
  EXPECT_EQ(c.real, 1);
  EXPECT_EQ(c.game, 0);
  RunSeconds(1);
  EXPECT_EQ(c.game, 1);
  EXPECT_EQ(c.cancelled, 0);
}

// Frames with nothing due skip the list of delayed calls: every way a call can become due (asked
// for later but due sooner, asked for from inside another call, on the real clock while the
// game clock stands still) must still fire in its frame.
TEST_F(SequenceTest, DelayedCallsFireInTheirFrameHoweverTheyWereAsked) {
  struct Caller : Behaviour<Caller> {};
  auto& c = Make("x").AddComponent<Caller>();
  std::vector<std::pair<std::string, uint64_t>> fired;  // name, frame
  auto note = [&](const char* name) {
    // The name is captured by value, since the parameter is gone when the call fires; the literals
    // it points to live for the whole program.
    return [&fired, name, this] { fired.emplace_back(name, world().time().frameCount); };
  };
  const uint64_t start = world().time().frameCount;
  c.Invoke("late", 5.0, note("late"));
  c.Invoke("soon", 0.5, note("soon"));  // asked after "late", due before it
  c.Invoke("chain", 0.25, [&] {
    fired.emplace_back("chain", world().time().frameCount);
    c.Invoke("now", 0, note("now"));  // due at once: waits for the next frame's calls
    c.Invoke("then", 1.0, note("then"));
  });
  RunSeconds(2);
  world().time().timeScale = 0;
  c.Invoke("frozen", 0.1, note("frozen"));
  c.Invoke("real", 0.1, note("real"), Clock::Real);
  RunSeconds(1);
  // At 60 frames per second 0.25 s is frame 15, and "then" follows 60 frames later at 75. The
  // first run ends at frame 120, so "real" fires 6 frames on, at 126, while "frozen" waits for
  // game time to move again.
  const std::vector<std::pair<std::string, uint64_t>> expected{
      {"chain", start + 15}, {"now", start + 16}, {"soon", start + 30}, {"then", start + 75}, {"real", start + 126}};
  EXPECT_EQ(fired, expected);
  world().time().timeScale = 1;
  RunSeconds(3.1);
  ASSERT_EQ(fired.size(), 7u);
  EXPECT_EQ(fired[5].first, "frozen");
  // Its 5 game seconds are 300 frames, plus the 60 frames during which game time stood still.
  EXPECT_EQ(fired[6], std::make_pair(std::string("late"), start + 360));
}

// Cancelled calls are cleared out in bulk once they are most of the pending ones: the others
// keep their times and their order.
TEST_F(SequenceTest, ManyCancelledDelayedCallsLeaveTheOthersInOrder) {
  struct Caller : Behaviour<Caller> {};
  auto& c = Make("x").AddComponent<Caller>();
  std::vector<int> fired;
  for (int k = 0; k < 200; ++k) {
    // Descending delays, so that the heap order is not the asking order.
    const double delay = k < 100 ? 2.0 - 0.01 * k : 0.5;
    // One call in four is kept, and those 50 share one name. The other 150 get names of their own,
    // so each cancel below hits a single call.
    c.Invoke(k % 4 == 0 ? "keep" : "drop" + std::to_string(k), delay, [&fired, k] { fired.push_back(k); });
  }
  for (int k = 0; k < 200; ++k)
    if (k % 4 != 0) c.CancelInvoke("drop" + std::to_string(k));
  EXPECT_TRUE(c.IsInvoking("keep"));
  RunSeconds(2.1);
  std::vector<int> expected;
  for (int k = 100; k < 200; k += 4) expected.push_back(k);  // all due at 0.5 s, in asking order
  for (int k = 96; k >= 0; k -= 4) expected.push_back(k);    // the latest asked is due first
  EXPECT_EQ(fired, expected);
}

// The callback captures a local of the test and not the component, so it could still run; dropping
// it has to come from the owner's destruction.
TEST_F(SequenceTest, DelayedCallDroppedWithItsComponent) {
  struct Caller : Behaviour<Caller> {};
  int calls = 0;
  auto& c = Make("x").AddComponent<Caller>();
  c.Invoke("x", 0.5, [&] { ++calls; });
  world().Destroy(c.gameObject());
  RunSeconds(1);
  EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace fy
