#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <utility>
#include <vector>

#include "platform/tween/SmallFunction.h"
#include "platform/tween/Tween.h"

namespace fy {
namespace {

// What the tween engine promises callers: these are kept without a heap allocation.
static_assert(TweenCallback::kInline<std::function<void()>>, "a std::function callback must fit inline");
static_assert(SmallFunction<void(float)>::kInline<std::function<void(float)>>,
              "a std::function setter must fit inline");
static_assert(sizeof(TweenCallback) <= 48, "callbacks live in every tween slot: keep them small");

// Counts live copies of itself so a test can see every destruction.
struct Tracked {
  int* live;
  explicit Tracked(int* l) : live(l) { ++*live; }
  Tracked(const Tracked& o) : live(o.live) { ++*live; }
  Tracked(Tracked&& o) noexcept : live(o.live) { ++*live; }
  ~Tracked() { --*live; }
};

TEST(SmallFunctionTest, InlineAndHeapCallablesSurviveMovesAndDieOnce) {
  int live = 0;
  {
    std::vector<SmallFunction<int(int)>> fns;
    auto small = [t = Tracked(&live), n = 21](int x) { return x + n; };  // inline, yet not trivially copyable
    static_assert(SmallFunction<int(int)>::kInline<decltype(small)>);
    fns.emplace_back(std::move(small));
    std::array<int, 32> big{};
    big[31] = 5;
    fns.emplace_back([big, t = Tracked(&live)](int x) { return x * big[31]; });  // too big: on the heap
    static_assert(!SmallFunction<int(int)>::kInline<decltype([big](int) { return big[0]; })>);
    for (int i = 0; i < 100; ++i) fns.emplace_back([i](int x) { return x - i; });  // grows and moves the first two
    EXPECT_EQ(live, 3);  // `small` itself is still alive, moved from
    EXPECT_EQ(fns[0](1), 22);
    EXPECT_EQ(fns[1](3), 15);
    EXPECT_EQ(fns[101](10), -89);
    SmallFunction<int(int)> moved = std::move(fns[1]);
    EXPECT_FALSE(fns[1]);
    EXPECT_EQ(moved(2), 10);
    moved = std::move(fns[0]);  // replaces and frees the heap one
    EXPECT_EQ(live, 2);
    EXPECT_EQ(moved(0), 21);
    moved.Reset();
    EXPECT_EQ(live, 1);
  }
  EXPECT_EQ(live, 0);
}

TEST(SmallFunctionTest, EmptyStdFunctionAndNullPointerStayEmpty) {
  SmallFunction<void()> a = std::function<void()>();
  void (*none)() = nullptr;
  SmallFunction<void()> b = none;
  EXPECT_FALSE(a);
  EXPECT_FALSE(b);
  int hits = 0;
  SmallFunction<void()> c = std::function<void()>([&hits] { ++hits; });
  ASSERT_TRUE(c);
  c();
  EXPECT_EQ(hits, 1);
}

}  // namespace
}  // namespace fy
