/*
 * Feeds raw pointer, touch and key events into an Input and checks what each sampled frame
 * reports. Feeding only queues; Sample turns the queue into the state of one frame, letting a
 * button or key change at most once per frame, so quick taps are spread over later frames instead
 * of being lost. Given a time, Sample also plays scheduled gestures that have come due.
 */
#include <gtest/gtest.h>

#include "platform/input/Input.h"

namespace fy {
namespace {

TEST(InputTest, PressAndReleaseFedTogetherSpanTwoFrames) {
  Input in;
  in.FeedPointerDown({100, 200});
  in.FeedPointerUp();
  in.Sample();
  EXPECT_TRUE(in.pointerWentDown());
  EXPECT_FALSE(in.pointerWentUp());
  EXPECT_TRUE(in.pointerHeld());
  EXPECT_EQ(in.pointerPosition(), Vec2(100, 200));
  in.Sample();
  EXPECT_FALSE(in.pointerWentDown());
  EXPECT_TRUE(in.pointerWentUp());
  EXPECT_FALSE(in.pointerHeld());
  in.Sample();
  EXPECT_FALSE(in.pointerWentUp());
}

// Four edges fed at once need four frames, and the fifth row shows the idle state after them. The
// position waits with its press: frame 2 still reports (1, 1) although (5, 5) is already queued.
TEST(InputTest, TwoTapsFedTogetherTakeAFrameForEachEdge) {
  Input in;
  in.FeedPointerDown({1, 1});
  in.FeedPointerUp();
  in.FeedPointerDown({5, 5});
  in.FeedPointerUp();
  struct {
    bool down, up, held;
    Vec2 at;
  } frames[] = {{true, false, true, {1, 1}},
                {false, true, false, {1, 1}},  // the second press waits out the release
                {true, false, true, {5, 5}},
                {false, true, false, {5, 5}},
                {false, false, false, {5, 5}}};
  int frame = 0;
  for (const auto& f : frames) {
    in.Sample();
    ++frame;
    EXPECT_EQ(in.pointerWentDown(), f.down) << "frame " << frame;
    EXPECT_EQ(in.pointerWentUp(), f.up) << "frame " << frame;
    EXPECT_EQ(in.pointerHeld(), f.held) << "frame " << frame;
    EXPECT_EQ(in.pointerPosition(), f.at) << "frame " << frame;
  }
}

TEST(InputTest, StrayReleaseIsDropped) {
  Input in;
  in.FeedPointerUp();
  in.Sample();
  EXPECT_FALSE(in.pointerWentUp());
  // The dropped release must leave nothing behind that would delay or cancel a real press.
  in.FeedPointerDown({1, 1});
  in.Sample();
  EXPECT_TRUE(in.pointerWentDown());
}

TEST(InputTest, TouchesTrackMovementPerFinger) {
  Input in;
  in.FeedTouches({{1, {10, 10}}, {2, {50, 50}}});
  in.Sample();
  ASSERT_EQ(in.touchCount(), 2);
  EXPECT_EQ(in.GetTouch(0).phase, Touch::Phase::Began);
  // The first number identifies the finger, and movement is measured against that finger's last
  // position: 15 - 10 gives the delta of (5, 0).
  in.FeedTouches({{1, {15, 10}}, {2, {50, 50}}});
  in.Sample();
  EXPECT_EQ(in.GetTouch(0).deltaPosition, Vec2(5, 0));
  EXPECT_EQ(in.GetTouch(0).phase, Touch::Phase::Moved);
  EXPECT_EQ(in.GetTouch(1).phase, Touch::Phase::Stationary);
  // Leaving finger 1 out of the list is what lifts it.
  in.FeedTouches({{2, {50, 50}}});
  in.Sample();
  ASSERT_EQ(in.touchCount(), 2);  // the lifted finger reports Ended for one frame
  // The ended touch comes after the one still down, so an index does not stay with a finger from
  // frame to frame.
  EXPECT_EQ(in.GetTouch(1).phase, Touch::Phase::Ended);
  in.Sample();
  EXPECT_EQ(in.touchCount(), 1);
}

// Press, release and press again take three frames in turn, so the key reads as up in the second
// and the new press shows in the third.
TEST(InputTest, KeyEdgeLastsOneFrame) {
  Input in;
  in.FeedKeyDown(Key::Space);
  in.FeedKeyUp(Key::Space);
  in.FeedKeyDown(Key::Space);
  in.Sample();
  EXPECT_TRUE(in.KeyWentDown(Key::Space));
  EXPECT_FALSE(in.KeyWentDown(Key::R));
  in.Sample();
  EXPECT_FALSE(in.KeyWentDown(Key::Space));
  EXPECT_FALSE(in.KeyHeld(Key::Space));
  in.Sample();
  EXPECT_TRUE(in.KeyWentDown(Key::Space));
}

}  // namespace
}  // namespace fy

namespace fy {
namespace {

TEST(InputTest, ScheduledGesturesPlayAtTheirTimes) {
  Input in;
  // Three steps over 300 pixels move the finger 100 per frame. With the press before them and the
  // release after, the swipe takes five frames.
  in.ScheduleSwipe(0.5, {100, 100}, {400, 100}, 3);
  double t = 0;
  auto frame = [&] {
    t += 1.0 / 60.0;
    in.Sample(t);
  };
  for (int i = 0; i < 29; ++i) {  // frame 30 is the one at 0.5 s
    frame();
    EXPECT_FALSE(in.pointerWentDown());
  }
  frame();
  EXPECT_TRUE(in.pointerWentDown());
  EXPECT_EQ(in.pointerPosition(), Vec2(100, 100));
  frame();
  EXPECT_EQ(in.touchCount(), 1);
  EXPECT_EQ(in.GetTouch(0).deltaPosition, Vec2(100, 0));
  frame();
  frame();
  EXPECT_EQ(in.pointerPosition(), Vec2(400, 100));
  frame();
  EXPECT_TRUE(in.pointerWentUp());

  // The time t has already been reached, so the pinch begins with the next frame.
  in.SchedulePinch(t, {500, 900}, 100, 300, 4);
  frame();
  ASSERT_EQ(in.touchCount(), 2);
  const float start = glm::distance(in.GetTouch(0).position, in.GetTouch(1).position);
  // Four steps take the fingers from 100 to 300 apart, and both must still be down after the last
  // one to be measured.
  for (int i = 0; i < 4; ++i) frame();
  const float end = glm::distance(in.GetTouch(0).position, in.GetTouch(1).position);
  EXPECT_FLOAT_EQ(start, 100);
  EXPECT_FLOAT_EQ(end, 300);
}

}  // namespace
}  // namespace fy
