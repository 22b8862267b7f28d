#include "platform/tween/Tweens.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/camera/Camera.h"
#include "platform/core/Assert.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"

namespace fy {

namespace {

// Summed float frame times drift by a few ulps: a one-second tween must end in frame 60 of
// 1/60 s, not 61. Ten microseconds is far below any frame.
constexpr float kTimeEpsilon = 1e-5f;
// Records started since the last step live in a pool's pending list; a slot's index carries
// this bit while its record is there.
constexpr uint32_t kPendingBit = 0x80000000u;
// Freed slots are reused first in, first out and only once this many are free, so that an
// ended tween's handle keeps answering IsComplete for a long while.
constexpr size_t kMinFreeSlots = 256;

// kStarted is set just before the start value is read, kDead marks a record whose tween has ended
// and that waits to be dropped by CompactAndMerge, and kReal selects the real-time delta in Drive.
enum Flags : uint8_t { kStarted = 1, kDead = 2, kReal = 4 };

enum Kind : uint8_t { kFloat, kVec2, kColor, kVec3, kRotate, kJump, kShake, kPunch, kDelay };

enum class Channel : uint8_t { WorldPosition, LocalPosition, LocalScale };

// Owning reference to a target's liveness cell; unlike Ref it is never remapped by an
// Instantiate that happens to be running, because it is engine state, not a field.
class TargetRef {
 public:
  TargetRef() = default;
  explicit TargetRef(const Object* o) : token_(o ? o->lifeToken() : nullptr) {
    if (token_) token_->Retain();
  }
  TargetRef(TargetRef&& o) noexcept : token_(std::exchange(o.token_, nullptr)) {}
  TargetRef& operator=(TargetRef&& o) noexcept {
    if (this != &o) {
      Drop();
      token_ = std::exchange(o.token_, nullptr);
    }
    return *this;
  }
  ~TargetRef() { Drop(); }
  /// No target at all, or a target that still exists.
  bool alive() const { return !token_ || token_->ptr; }
  Object* get() const { return token_ ? token_->ptr : nullptr; }
  const LifeToken* token() const { return token_; }

 private:
  void Drop() {
    if (token_) token_->Release();
    token_ = nullptr;
  }
  LifeToken* token_ = nullptr;
};

// The part shared by the record types, which the pool code reaches as `c`. `slot` points back at
// the table entry, so that moving a record can update the entry's index.
struct Core {
  float elapsed = 0;      // seconds run since the delay ended
  float duration = 0;     // seconds; <= 0 completes on the first update
  float delay = 0;        // seconds left before the start
  float invDuration = 0;  // 1 / duration, so the hot loop multiplies instead of dividing
  uint32_t slot = 0;
  Ease ease = Ease::OutQuad;
  uint8_t flags = 0;
  TargetRef target;
};

template <class T>
struct ValueRec {
  Core c;
  T from{}, to{};
  SmallFunction<void(T)> set;
};
struct Vec3Rec {
  Core c;
  Vec3 from{0}, to{0};
  Channel channel = Channel::WorldPosition;
  uint8_t axes = 7;  // bit per axis written
};
struct RotateRec {
  Core c;
  Quat from{1, 0, 0, 0}, to{1, 0, 0, 0};
  Vec3 eulerFrom{0}, eulerTo{0};
  bool local = false;
  bool eulerPath = false;
};
struct JumpRec {
  Core c;
  Vec3 from{0}, to{0};
  float power = 0;
  int jumps = 1;
  bool local = false;
};
struct ShakeRec {
  Core c;
  Vec3 start{0}, strength{0};
  Quat axes{1, 0, 0, 0};  // camera: its local rotation at the start; identity otherwise
  uint64_t seed = 0;
  int points = 1;  // swings over the whole shake
  float randomness = 90;
  bool snapping = false, fadeOut = true, camera = false;
};
struct PunchRec {
  Core c;
  Vec3 start{0}, punch{0};
  int swings = 1;
  float elasticity = 1;
  Channel channel = Channel::LocalScale;
};
struct DelayRec {
  Core c;
};

template <class Rec>
struct Pool {
  std::vector<Rec> live;     // advanced each step, in start order (later tweens win)
  std::vector<Rec> pending;  // started since the last step, merged at the next
  size_t dead = 0;           // dead records in `live` awaiting compaction
  // Index 0x80000003 means pending[3], index 3 means live[3]. The reference lasts only until that
  // vector grows.
  Rec& at(uint32_t index) { return (index & kPendingBit) ? pending[index & ~kPendingBit] : live[index]; }
};

// Gives handles a fixed place to look while records move between lists. Generations count up: a
// fresh slot goes from 1 to 2 when its tween starts and to 3 when it ends, so a handle holding 2
// stops matching, and a later tween there gets 4.
struct Slot {
  uint32_t gen = 1;  // odd: free or ended; even: the live tween's generation
  uint32_t index = 0;
  Kind kind = kFloat;
  bool completed = false;  // outcome of the tween that last ended here
  TweenCallback onComplete;
  SmallFunction<void(void*), 32> getter;  // reads the start value; consumed at the start
};

// Vibrato counts swings per second: 10 over 0.25 s is 2.5, rounded to 3. Negative input counts as
// 0 and the result is at least 1, so ShakePoint can divide by it.
int SwingsFor(int vibrato, float duration) {
  return std::max(1, static_cast<int>(std::lround(std::max(0, vibrato) * std::max(0.0f, duration))));
}

// Exact at both ends: e == 0 gives a, e == 1 gives b, bit for bit.
float Mix(float a, float b, float e) { return a * (1 - e) + b * e; }
Vec2 Mix(Vec2 a, Vec2 b, float e) { return a * (1 - e) + b * e; }
Vec3 Mix(Vec3 a, Vec3 b, float e) { return a * (1 - e) + b * e; }
Color Mix(const Color& a, const Color& b, float e) {
  return {Mix(a.r, b.r, e), Mix(a.g, b.g, e), Mix(a.b, b.b, e), Mix(a.a, b.a, e)};
}

// Requires a target that is a Transform and still exists; Drive and KillRecord check alive()
// before they reach a caller of this.
Transform& TransformOf(const Core& c) { return *static_cast<Transform*>(c.target.get()); }

Vec3 Read(const Transform& t, Channel ch) {
  switch (ch) {
    case Channel::WorldPosition: return t.position();
    case Channel::LocalPosition: return t.localPosition();
    case Channel::LocalScale: return t.localScale();
  }
  return Vec3(0);
}
void Write(Transform& t, Channel ch, const Vec3& v) {
  switch (ch) {
    case Channel::WorldPosition: t.SetPosition(v); break;
    case Channel::LocalPosition: t.SetLocalPosition(v); break;
    case Channel::LocalScale: t.SetLocalScale(v); break;
  }
}

uint64_t Mix64(uint64_t z) {
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
// Keeps the top 24 bits and divides by 2^24. A float holds 24 significant bits, so the result is
// exact and stays below 1.
float Unit(uint64_t bits) { return static_cast<float>((bits >> 40) * (1.0 / 16777216.0)); }
// Picks height z and angle phi evenly, which spreads directions evenly over the sphere. The clamp
// keeps rounding from handing sqrt a negative number.
Vec3 RandomDirection(uint64_t h) {
  const float z = Unit(h) * 2 - 1;
  const float phi = Unit(Mix64(h + 1)) * 2 * math::kPi;
  const float r = std::sqrt(std::max(0.0f, 1 - z * z));
  return {r * std::cos(phi), r * std::sin(phi), z};
}
// Direction restricted to the axes that have strength, scaled by the strength per axis.
Vec3 Shaped(Vec3 dir, const Vec3& strength) {
  // Strength (2, 0, 0) gives mask (1, 0, 0): direction (0.6, 0, 0.8) becomes (0.6, 0, 0), is
  // normalized to (1, 0, 0) and scaled to (2, 0, 0). With no strength at all the result is zero,
  // and the floor on len avoids 0 / 0.
  const Vec3 mask(strength.x != 0, strength.y != 0, strength.z != 0);
  Vec3 d = dir * mask;
  float len = glm::length(d);
  if (len < 1e-4f) {  // the direction fell on axes without strength: use the strong ones
    d = mask;
    len = std::max(1e-6f, glm::length(mask));
  }
  return d / len * strength;
}

// Offset at swing point k of n: none at the ends, alternating sides in between, each side
// turned away from the first direction by up to `randomness` degrees.
Vec3 ShakePoint(const ShakeRec& r, int k) {
  if (k <= 0 || k >= r.points) return Vec3(0);
  // Points are recomputed from the seed and k instead of being stored, so Apply gets the same
  // point on each frame it asks.
  const Vec3 base = RandomDirection(Mix64(r.seed));
  const uint64_t h = Mix64(r.seed + 0x9E3779B97F4A7C15ull * static_cast<uint64_t>(k));
  Vec3 axis = glm::cross(base, RandomDirection(h));
  const float axisLen = glm::length(axis);
  Vec3 dir = base;
  if (axisLen > 1e-4f) {
    const float angle = (Unit(Mix64(h ^ 0x5851F42D4C957F2Dull)) * 2 - 1) * r.randomness * math::kDeg2Rad;
    dir = glm::angleAxis(angle, axis / axisLen) * base;
  }
  if (k % 2 == 0) dir = -dir;
  const float amplitude = r.fadeOut ? 1 - static_cast<float>(k) / static_cast<float>(r.points) : 1;
  return Shaped(dir, r.strength) * amplitude;
}

Quat SlerpUnclamped(const Quat& a, Quat b, float t) {
  if (glm::dot(a, b) < 0) b = -b;
  return glm::slerp(a, b, t);
}

}  // namespace

struct Tweens::Impl {
  explicit Impl(Tweens& o, World& w) : owner(o), world(w) {}

  Tweens& owner;
  World& world;
  // Can grow while user code runs, so no Slot reference may be used after a getter, setter or
  // callback.
  std::vector<Slot> slots;
  std::vector<uint32_t> freeIn, freeOut;  // a queue made of two stacks
  size_t active = 0;
  bool stepping = false;

  Pool<ValueRec<float>> floats;
  Pool<ValueRec<Vec2>> vec2s;
  Pool<ValueRec<Color>> colors;
  Pool<Vec3Rec> vec3s;
  Pool<RotateRec> rotations;
  Pool<JumpRec> jumps;
  Pool<ShakeRec> shakes;
  Pool<PunchRec> punches;
  Pool<DelayRec> delays;

  template <class F>
  decltype(auto) WithPool(Kind k, F&& f) {
    switch (k) {
      case kFloat: return f(floats);
      case kVec2: return f(vec2s);
      case kColor: return f(colors);
      case kVec3: return f(vec3s);
      case kRotate: return f(rotations);
      case kJump: return f(jumps);
      case kShake: return f(shakes);
      case kPunch: return f(punches);
      case kDelay: return f(delays);
    }
    FY_ASSERT(false, "a tween slot holds an unknown kind: the slot table is corrupt");
    return f(delays);
  }
  template <class F>
  void ForEachPool(F&& f) {
    // Delayed calls last: they fire after every tween of the frame.
    f(floats), f(vec2s), f(colors), f(vec3s), f(rotations), f(jumps), f(shakes), f(punches), f(delays);
  }

  bool Live(uint32_t slot, uint32_t gen) const { return slot < slots.size() && slots[slot].gen == gen && !(gen & 1); }

  // Null for an ended or reused slot. The pointer goes into a vector, so use it at once and start
  // no tween while holding it.
  Core* CoreOf(uint32_t slot, uint32_t gen) {
    if (!Live(slot, gen)) return nullptr;
    const Slot& s = slots[slot];
    return WithPool(s.kind, [&](auto& p) -> Core* { return &p.at(s.index).c; });
  }

  uint32_t AllocSlot() {
    // With 256 free slots the table still grows; from 257 the oldest free one is reused.
    if (freeIn.size() + freeOut.size() > kMinFreeSlots) {
      if (freeOut.empty()) {
        // Reversing makes pops come out oldest first: freeIn 5, 6, 7 becomes freeOut 7, 6, 5, and
        // back() is 5.
        freeOut.assign(freeIn.rbegin(), freeIn.rend());
        freeIn.clear();
      }
      const uint32_t s = freeOut.back();
      freeOut.pop_back();
      return s;
    }
    FY_ASSERT(slots.size() < kPendingBit, "over two billion live tweens: something starts tweens without end");
    slots.emplace_back();
    return static_cast<uint32_t>(slots.size() - 1);
  }

  template <class Rec>
  Tween Start(Pool<Rec>& pool, Kind kind, Rec&& rec) {
    const uint32_t slot = AllocSlot();
    Slot& s = slots[slot];
    s.gen += 1;  // odd to even: live
    s.kind = kind;
    s.completed = false;
    s.index = kPendingBit | static_cast<uint32_t>(pool.pending.size());
    rec.c.slot = slot;
    pool.pending.push_back(std::forward<Rec>(rec));
    ++active;
    return Tween(&owner, slot, s.gen);
  }

  // Ends a slot's tween; with `completed` its callback runs (last, after every bookkeeping
  // step, so that it may start or kill anything).
  void EndSlot(uint32_t slot, bool completed) {
    Slot& s = slots[slot];
    TweenCallback cb;
    // Taken out before the reset below, which would destroy it; a tween that did not complete
    // loses its callback uncalled.
    if (completed) cb = std::move(s.onComplete);
    s.onComplete.Reset();
    s.getter.Reset();
    s.gen += 1;  // even to odd: ended
    s.completed = completed;
    freeIn.push_back(slot);
    --active;
    if (cb) cb();  // `s` may dangle from here: the callback can grow the slot table
  }

  // Start values --------------------------------------------------------------------------

  template <class T>
  void Startup(ValueRec<T>& r) {
    Slot& s = slots[r.c.slot];
    if (!s.getter) return;
    auto get = std::move(s.getter);  // the getter may start tweens and grow the slot table
    T v = r.from;
    get(&v);
    r.from = v;
  }
  void Startup(Vec3Rec& r) {
    const Transform& t = TransformOf(r.c);
    const Vec3 now = Read(t, r.channel);
    r.from = now;
    for (int a = 0; a < 3; ++a)
      if (!(r.axes & (1 << a))) r.to[a] = now[a];
  }
  void Startup(RotateRec& r) {
    const Transform& t = TransformOf(r.c);
    r.from = r.local ? t.localRotation() : t.rotation();
    if (r.eulerPath) r.eulerFrom = math::ToEuler(r.from);
  }
  void Startup(JumpRec& r) {
    const Transform& t = TransformOf(r.c);
    r.from = r.local ? t.localPosition() : t.position();
  }
  void Startup(ShakeRec& r) {
    const Transform& t = TransformOf(r.c);
    r.start = t.localPosition();
    if (r.camera) r.axes = t.localRotation();
    // A shake that starts while another shakes the same target swings around that one's
    // rest point, not around wherever the other has just thrown the target: otherwise the
    // later shake would end, and leave the target, displaced.
    if (const ShakeRec* other = RunningShakeOf(r)) r.start = other->start;
    r.seed = world.random().Next();
  }
  const ShakeRec* RunningShakeOf(const ShakeRec& r) const {
    for (const ShakeRec& o : shakes.live)
      if (&o != &r && (o.c.flags & kStarted) && !(o.c.flags & kDead) && o.c.target.token() == r.c.target.token())
        return &o;
    return nullptr;
  }
  void Startup(PunchRec& r) { r.start = Read(TransformOf(r.c), r.channel); }
  void Startup(DelayRec&) {}

  // Values at eased progress e -------------------------------------------------------------

  template <class T>
  static void Apply(ValueRec<T>& r, float e) {
    r.set(Mix(r.from, r.to, e));
  }
  static void Apply(Vec3Rec& r, float e) {
    Transform& t = TransformOf(r.c);
    Vec3 v = Mix(r.from, r.to, e);
    // Reads the current value again on each update so that only the masked axes change: two
    // MoveAxis tweens on x and y can run side by side, each leaving the other's axis alone.
    if (r.axes != 7) {
      Vec3 now = Read(t, r.channel);
      for (int a = 0; a < 3; ++a)
        if (r.axes & (1 << a)) now[a] = v[a];
      v = now;
    }
    Write(t, r.channel, v);
  }
  static void Apply(RotateRec& r, float e) {
    Transform& t = TransformOf(r.c);
    Quat q;
    // The end is written from the stored quaternion, free of rounding on the way. On an Euler path
    // from 0 to 360 degrees the halfway angle is 180, whereas a slerp between those equal
    // rotations would not turn.
    if (e == 1)
      q = r.to;
    else if (r.eulerPath)
      q = math::Euler(Mix(r.eulerFrom, r.eulerTo, e));
    else
      q = SlerpUnclamped(r.from, r.to, e);
    if (r.local)
      t.SetLocalRotation(q);
    else
      t.SetRotation(q);
  }
  static void Apply(JumpRec& r, float e) {
    Transform& t = TransformOf(r.c);
    Vec3 p = Mix(r.from, r.to, e);
    if (e != 1) {
      // The fraction of e * jumps is the place within one hop, and 4 * hop * (1 - hop) peaks at 1
      // halfway. With two jumps, e = 0.25 gives hop 0.5 and the full power, and e = 0.5 is the
      // landing between them.
      float hop = e * static_cast<float>(r.jumps);
      hop -= std::floor(hop);
      p.y += r.power * 4 * hop * (1 - hop);
    }
    if (r.local)
      t.SetLocalPosition(p);
    else
      t.SetPosition(p);
  }
  static void Apply(ShakeRec& r, float e) {
    Transform& t = TransformOf(r.c);
    if (e >= 1) {
      t.SetLocalPosition(r.start);
      return;
    }
    // Walks straight lines between swing points: with 8 points, e = 0.4375 gives x = 3.5, halfway
    // from point 3 to point 4.
    const float x = std::max(0.0f, e) * static_cast<float>(r.points);
    const int k = static_cast<int>(x);
    Vec3 offset = Mix(ShakePoint(r, k), ShakePoint(r, k + 1), x - static_cast<float>(k));
    // Turns the offset into the camera's own axes as they were at the start. Rounding comes after,
    // so snapped offsets are whole units along the axes of the local position, not of the camera.
    if (r.camera) offset = r.axes * offset;
    if (r.snapping) offset = glm::round(offset);
    t.SetLocalPosition(r.start + offset);
  }
  static void Apply(PunchRec& r, float e) {
    Transform& t = TransformOf(r.c);
    if (e >= 1) {
      Write(t, r.channel, r.start);
      return;
    }
    // Each swing is half a sine wave, shrunk by 1 - e. With 3 swings, e = 1/6 gives 5/6 of the
    // punch; e = 1/2 is the backward swing and gives -1/2 times elasticity, so with elasticity 0
    // the backward swings vanish.
    float swing = std::sin(math::kPi * static_cast<float>(r.swings) * e);
    if (swing < 0) swing *= r.elasticity;
    Write(t, r.channel, r.start + r.punch * (swing * (1 - e)));
  }
  static void Apply(DelayRec&, float) {}

  // Advancing ------------------------------------------------------------------------------

  template <class Rec>
  void Drive(Pool<Rec>& pool, float gameDt, float realDt) {
    // By index and only up to the records present now: tweens started by callbacks go to
    // the pending list, so `live` neither grows nor moves while user code runs.
    const size_t n = pool.live.size();
    for (size_t i = 0; i < n; ++i) {
      Rec& r = pool.live[i];
      Core& c = r.c;
      if (c.flags & kDead) continue;
      // A destroyed target ends the tween as not completed, and must be caught before Startup or
      // Apply reach for its transform.
      if (!c.target.alive()) {
        c.flags |= kDead;
        ++pool.dead;
        EndSlot(c.slot, false);
        continue;
      }
      float dt = (c.flags & kReal) ? realDt : gameDt;
      if (c.delay > 0) {
        c.delay -= dt;
        if (c.delay > kTimeEpsilon) continue;
        // Time beyond the delay counts towards the tween: 0.01 s left and a frame of 0.016 s give
        // a dt of 0.006 s.
        dt = c.delay < 0 ? -c.delay : 0;
        c.delay = 0;
      }
      // The start value is read here, after the delay, so the tween sets out from wherever the
      // target is by then.
      if (!(c.flags & kStarted)) {
        c.flags |= kStarted;
        Startup(r);
        if (c.flags & kDead) continue;  // killed by its own getter
      }
      c.elapsed += dt;
      // The tolerance also settles a duration of zero at once: elapsed 0 already counts as done
      // and e stays 1.
      const bool done = c.elapsed + kTimeEpsilon >= c.duration;
      float e = 1;
      if (!done) {
        const float t = c.elapsed * c.invDuration;
        e = c.ease == Ease::OutQuad ? t * (2 - t) : Evaluate(c.ease, t);  // the default, inlined
      }
      Apply(r, e);
      // A setter run by Apply may have killed this tween; KillRecord has then ended the slot, and
      // ending it again would put it in the free list twice.
      if (done && !(c.flags & kDead)) {
        // Set before the callback runs, so that a KillAll or KillTweensOf inside it passes over
        // this record.
        c.flags |= kDead;
        ++pool.dead;
        EndSlot(c.slot, true);
      }
    }
  }

  template <class Rec>
  void Finish(Rec& r) {
    // A tween killed before its first update, or still in its delay, has not read its start value
    // yet; a punch or shake needs it to know where to return.
    if (!(r.c.flags & kStarted)) {
      r.c.flags |= kStarted;
      Startup(r);
    }
    Apply(r, 1.0f);
    EndSlot(r.c.slot, true);
  }

  template <class Rec>
  void KillRecord(Pool<Rec>& pool, uint32_t index, bool complete) {
    Rec& r = pool.at(index);
    if (r.c.flags & kDead) return;
    r.c.flags |= kDead;  // first: the getter, setter or callback may try to kill it again
    const bool pending = index & kPendingBit;
    if (!pending) ++pool.dead;
    if (!complete || !r.c.target.alive()) {
      EndSlot(r.c.slot, false);
    } else if (pending) {
      // The pending list may grow under the setter: run it from a record of our own.
      Rec own = std::move(r);
      // The moved-from record keeps its flags, kDead included, so the next merge drops it.
      Finish(own);
    } else {
      Finish(r);  // `live` stays put while user code runs
    }
  }

  // Called by Step before any record is driven, because it moves records and may grow `live`.
  // Order is kept: with live A, dead, C, D the loop moves C to 1 and D to 2, then the tail from 3
  // is erased.
  template <class Rec>
  void CompactAndMerge(Pool<Rec>& pool) {
    if (pool.dead > 0) {
      auto& v = pool.live;
      size_t w = 0;
      while (w < v.size() && !(v[w].c.flags & kDead)) ++w;
      for (size_t r = w; r < v.size(); ++r) {
        if (v[r].c.flags & kDead) continue;
        v[w] = std::move(v[r]);
        // Handles find the record through its slot, so a moved record must report its new place.
        slots[v[w].c.slot].index = static_cast<uint32_t>(w);
        ++w;
      }
      v.erase(v.begin() + static_cast<std::ptrdiff_t>(w), v.end());
      pool.dead = 0;
    }
    if (!pool.pending.empty()) {
      for (Rec& r : pool.pending) {
        if (r.c.flags & kDead) continue;
        slots[r.c.slot].index = static_cast<uint32_t>(pool.live.size());
        pool.live.push_back(std::move(r));
      }
      pool.pending.clear();
    }
  }

  template <class Rec>
  int KillMatching(Pool<Rec>& pool, const LifeToken* a, const LifeToken* b, bool all, bool complete) {
    int killed = 0;
    // A record without a target matches only with `all`. Its null token must be tested first,
    // since b is null when the target is not a GameObject and would otherwise compare equal.
    auto match = [&](const Rec& r) {
      return !(r.c.flags & kDead) &&
             (all || (r.c.target.token() && (r.c.target.token() == a || r.c.target.token() == b)));
    };
    // Sizes fixed first: tweens started by completion callbacks are not this call's business.
    const size_t nLive = pool.live.size(), nPending = pool.pending.size();
    for (size_t i = 0; i < nLive; ++i)
      if (match(pool.live[i])) {
        KillRecord(pool, static_cast<uint32_t>(i), complete);
        ++killed;
      }
    for (size_t i = 0; i < nPending; ++i)
      if (match(pool.pending[i])) {
        KillRecord(pool, kPendingBit | static_cast<uint32_t>(i), complete);
        ++killed;
      }
    return killed;
  }

  // The tween starts on the game clock, since no flag is set. A duration of zero or less gets a
  // factor of 0 instead of a division; Drive finishes such a tween without using it.
  static Core MakeCore(const Object* target, float duration, Ease ease = Ease::OutQuad) {
    Core c;
    c.duration = duration;
    c.invDuration = duration > 0 ? 1 / duration : 0;
    c.ease = ease;
    c.target = TargetRef(target);
    return c;
  }
};

// Module -----------------------------------------------------------------------------------

Tweens::Tweens(World& world) : impl_(std::make_unique<Impl>(*this, world)) {}
Tweens::~Tweens() = default;

void Tweens::AfterSequences() {
  const TimeState& t = impl_->world.time();
  Step(static_cast<float>(t.deltaTime), static_cast<float>(t.unscaledDeltaTime));
}

// A plain kill: targets keep the values they have, and no completion callback fires.
void Tweens::SceneUnloading() { KillAll(false); }

void Tweens::Step(float gameDelta, float realDelta) {
  Impl& m = *impl_;
  FY_ASSERT(!m.stepping, "Tweens::Step re-entered from a tween callback: never step the world from inside one");
  m.stepping = true;
  // All pools are merged before the first one is driven. A tween started from a callback therefore
  // waits for the next Step, even when its pool comes later in this one.
  m.ForEachPool([&](auto& p) { m.CompactAndMerge(p); });
  m.ForEachPool([&](auto& p) { m.Drive(p, gameDelta, realDelta); });
  m.stepping = false;
}

size_t Tweens::activeCount() const { return impl_->active; }

int Tweens::KillTweensOf(const Object& target, bool complete) {
  const LifeToken* a = target.lifeToken();
  const LifeToken* b = nullptr;
  // The transform tweens hold the Transform as their target, so a GameObject has to match by its
  // transform's token as well as its own.
  if (auto* g = dynamic_cast<const GameObject*>(&target)) b = g->transform().lifeToken();
  int killed = 0;
  impl_->ForEachPool([&](auto& p) { killed += impl_->KillMatching(p, a, b, false, complete); });
  return killed;
}

void Tweens::KillAll(bool complete) {
  impl_->ForEachPool([&](auto& p) { impl_->KillMatching(p, nullptr, nullptr, true, complete); });
}

// Starting ---------------------------------------------------------------------------------

Tween Tweens::Move(Transform& target, Vec3 to, float duration, Space space) {
  Vec3Rec r{Impl::MakeCore(&target, duration)};
  r.to = to;
  r.channel = space == Space::World ? Channel::WorldPosition : Channel::LocalPosition;
  return impl_->Start(impl_->vec3s, kVec3, std::move(r));
}

Tween Tweens::MoveAxis(Transform& target, Axis axis, float to, float duration, Space space) {
  Vec3Rec r{Impl::MakeCore(&target, duration)};
  r.to[static_cast<int>(axis)] = to;
  // Axis index 1 gives mask 2, so Apply writes that component and leaves the other two.
  r.axes = static_cast<uint8_t>(1u << static_cast<int>(axis));
  r.channel = space == Space::World ? Channel::WorldPosition : Channel::LocalPosition;
  return impl_->Start(impl_->vec3s, kVec3, std::move(r));
}

Tween Tweens::Scale(Transform& target, Vec3 to, float duration) {
  Vec3Rec r{Impl::MakeCore(&target, duration)};
  r.to = to;
  r.channel = Channel::LocalScale;
  return impl_->Start(impl_->vec3s, kVec3, std::move(r));
}

Tween Tweens::ScaleAxis(Transform& target, Axis axis, float to, float duration) {
  Vec3Rec r{Impl::MakeCore(&target, duration)};
  r.to[static_cast<int>(axis)] = to;
  r.axes = static_cast<uint8_t>(1u << static_cast<int>(axis));
  r.channel = Channel::LocalScale;
  return impl_->Start(impl_->vec3s, kVec3, std::move(r));
}

Tween Tweens::Rotate(Transform& target, Vec3 eulerDegrees, float duration, RotateMode mode, Space space) {
  RotateRec r{Impl::MakeCore(&target, duration)};
  r.to = math::Euler(eulerDegrees);
  // Kept as given for the Euler path: as a rotation, 360 degrees equals 0 and the full turn would
  // be lost.
  r.eulerTo = eulerDegrees;
  r.eulerPath = mode == RotateMode::EulerPath;
  r.local = space == Space::Local;
  return impl_->Start(impl_->rotations, kRotate, std::move(r));
}

Tween Tweens::Rotate(Transform& target, Quat to, float duration, Space space) {
  RotateRec r{Impl::MakeCore(&target, duration)};
  r.to = glm::normalize(to);
  r.local = space == Space::Local;
  return impl_->Start(impl_->rotations, kRotate, std::move(r));
}

Tween Tweens::Jump(Transform& target, Vec3 to, float power, int jumps, float duration, Space space) {
  JumpRec r{Impl::MakeCore(&target, duration)};
  r.to = to;
  r.power = power;
  r.jumps = std::max(1, jumps);
  r.local = space == Space::Local;
  return impl_->Start(impl_->jumps, kJump, std::move(r));
}

Tween Tweens::ShakePosition(Transform& target, float duration, Vec3 strength, int vibrato, float randomness,
                            bool snapping, bool fadeOut) {
  ShakeRec r{Impl::MakeCore(&target, duration, Ease::Linear)};
  r.strength = strength;
  r.points = SwingsFor(vibrato, duration);
  // The largest angle a swing may turn away from the shared line; 0 keeps the whole shake on one
  // line.
  r.randomness = std::clamp(randomness, 0.0f, 180.0f);
  r.snapping = snapping;
  r.fadeOut = fadeOut;
  return impl_->Start(impl_->shakes, kShake, std::move(r));
}

Tween Tweens::ShakeCamera(Camera& camera, float duration, Vec3 strength, int vibrato, float randomness, bool snapping,
                          bool fadeOut) {
  // The target is the camera's transform, so KillTweensOf finds the shake through that transform
  // or its object.
  ShakeRec r{Impl::MakeCore(&camera.transform(), duration, Ease::Linear)};
  r.strength = strength;
  r.points = SwingsFor(vibrato, duration);
  r.randomness = std::clamp(randomness, 0.0f, 180.0f);
  r.snapping = snapping;
  r.fadeOut = fadeOut;
  r.camera = true;
  return impl_->Start(impl_->shakes, kShake, std::move(r));
}

Tween Tweens::PunchScale(Transform& target, Vec3 punch, float duration, int vibrato, float elasticity) {
  PunchRec r{Impl::MakeCore(&target, duration, Ease::Linear)};
  r.punch = punch;
  r.swings = SwingsFor(vibrato, duration);
  // At 1 the backward swings are as strong as the forward ones before decay; at 0 they vanish.
  r.elasticity = std::clamp(elasticity, 0.0f, 1.0f);
  r.channel = Channel::LocalScale;
  return impl_->Start(impl_->punches, kPunch, std::move(r));
}

Tween Tweens::PunchPosition(Transform& target, Vec3 punch, float duration, int vibrato, float elasticity) {
  PunchRec r{Impl::MakeCore(&target, duration, Ease::Linear)};
  r.punch = punch;
  r.swings = SwingsFor(vibrato, duration);
  r.elasticity = std::clamp(elasticity, 0.0f, 1.0f);
  r.channel = Channel::LocalPosition;
  return impl_->Start(impl_->punches, kPunch, std::move(r));
}

Tween Tweens::StartFloat(Object* target, float from, Getter get, SmallFunction<void(float)> set, float to,
                         float duration) {
  ValueRec<float> r{Impl::MakeCore(target, duration), from, to, std::move(set)};
  Tween t = impl_->Start(impl_->floats, kFloat, std::move(r));
  // Attached after Start and still in time: the record waits on the pending list and no step runs
  // in between. `from` serves when the getter is empty.
  impl_->slots[t.slot_].getter = std::move(get);
  return t;
}

Tween Tweens::StartVec2(Object* target, Getter get, SmallFunction<void(Vec2)> set, Vec2 to, float duration) {
  ValueRec<Vec2> r{Impl::MakeCore(target, duration), Vec2(0), to, std::move(set)};
  Tween t = impl_->Start(impl_->vec2s, kVec2, std::move(r));
  impl_->slots[t.slot_].getter = std::move(get);
  return t;
}

Tween Tweens::StartColor(Object* target, Getter get, SmallFunction<void(Color)> set, Color to, float duration) {
  ValueRec<Color> r{Impl::MakeCore(target, duration), Color{}, to, std::move(set)};
  Tween t = impl_->Start(impl_->colors, kColor, std::move(r));
  impl_->slots[t.slot_].getter = std::move(get);
  return t;
}

// Runs on the real clock because its own effect would stall it: at a time scale of 0 the game
// delta is 0 and the scale could not rise again. The setter clamps at 0, since an overshooting
// ease can go below it. With no target, KillTweensOf does not match it, while KillAll does.
Tween Tweens::TimeScale(float to, float duration) {
  World* w = &impl_->world;
  return TweenFloat(
             Ref<Object>{}, [w] { return static_cast<float>(w->time().timeScale); },
             [w](float v) { w->time().timeScale = std::max(0.0f, v); }, to, duration)
      .SetClock(Clock::Real);
}

// The wait is the record's duration, so SetDelay adds to it, a kill with completion fires the call
// at once, and a later OnComplete replaces it. If the owner is destroyed first, the call is
// dropped. It runs on real time unless SetClock changes that.
Tween Tweens::DelayedCall(float seconds, TweenCallback fn, const Ref<Object>& owner) {
  DelayRec r{Impl::MakeCore(owner.get(), seconds, Ease::Linear)};
  r.c.flags |= kReal;
  Tween t = impl_->Start(impl_->delays, kDelay, std::move(r));
  impl_->slots[t.slot_].onComplete = std::move(fn);
  return t;
}

// Handles ----------------------------------------------------------------------------------

void Tweens::SetEase(uint32_t slot, uint32_t gen, Ease ease) {
  // Changed midway, the new curve applies to the time already elapsed, so the value can jump.
  if (Core* c = impl_->CoreOf(slot, gen)) c->ease = ease;
}
void Tweens::SetDelay(uint32_t slot, uint32_t gen, float seconds) {
  if (Core* c = impl_->CoreOf(slot, gen); c && !(c->flags & kStarted)) c->delay = std::max(0.0f, seconds);
}
void Tweens::SetClock(uint32_t slot, uint32_t gen, Clock clock) {
  if (Core* c = impl_->CoreOf(slot, gen)) {
    if (clock == Clock::Real)
      c->flags |= kReal;
    else
      c->flags &= static_cast<uint8_t>(~kReal);
  }
}
void Tweens::SetOnComplete(uint32_t slot, uint32_t gen, TweenCallback fn) {
  if (impl_->Live(slot, gen)) impl_->slots[slot].onComplete = std::move(fn);
}
void Tweens::Kill(uint32_t slot, uint32_t gen, bool complete) {
  Impl& m = *impl_;
  if (!m.Live(slot, gen)) return;
  const Slot& s = m.slots[slot];
  // Copied because completion runs user code that can grow the slot table.
  const uint32_t index = s.index;
  m.WithPool(s.kind, [&](auto& p) { m.KillRecord(p, index, complete); });
}
bool Tweens::IsActive(uint32_t slot, uint32_t gen) const { return impl_->Live(slot, gen); }
bool Tweens::IsComplete(uint32_t slot, uint32_t gen) const {
  const Impl& m = *impl_;
  // Ending adds one to the generation, so gen + 1 means this tween was the last to use the slot.
  // Once the slot is reused the answer is false.
  return slot < m.slots.size() && m.slots[slot].gen == gen + 1 && m.slots[slot].completed;
}

// A default-constructed handle has no owner and ignores the call; a stale one is turned away by
// the module's generation check.
Tween& Tween::SetEase(Ease ease) {
  if (owner_) owner_->SetEase(slot_, generation_, ease);
  return *this;
}
Tween& Tween::SetDelay(float seconds) {
  if (owner_) owner_->SetDelay(slot_, generation_, seconds);
  return *this;
}
Tween& Tween::SetClock(Clock clock) {
  if (owner_) owner_->SetClock(slot_, generation_, clock);
  return *this;
}
Tween& Tween::OnComplete(TweenCallback fn) {
  if (owner_) owner_->SetOnComplete(slot_, generation_, std::move(fn));
  return *this;
}
void Tween::Kill(bool complete) {
  if (owner_) owner_->Kill(slot_, generation_, complete);
}
bool Tween::IsActive() const { return owner_ && owner_->IsActive(slot_, generation_); }
bool Tween::IsComplete() const { return owner_ && owner_->IsComplete(slot_, generation_); }

}  // namespace fy
