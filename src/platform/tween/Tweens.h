#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>

#include "platform/core/EngineModule.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/tween/Tween.h"

namespace fy {

class Camera;
class Object;
class Transform;
class World;

/// Which position or rotation a tween writes: the world value or the one relative to the parent.
enum class Space : uint8_t { World, Local };

/// How a tween to Euler angles turns: the shortest way to the target orientation, or along
/// the Euler angles numerically (0 to 720 on y spins twice).
enum class RotateMode : uint8_t { Shortest, EulerPath };

/// One axis of a vector.
enum class Axis : uint8_t { X, Y, Z };

/// The tween engine of one world (world.module<Tweens>()). Tweens advance once a frame after
/// the timed sequences resume and before delayed calls; the engine's own delayed calls fire
/// in the same phase, after the tweens. Transform tweens read their start value when they
/// start (after their delay) and end silently, without their callback, once their target is
/// destroyed. A duration of zero or less completes on the first update. Tweens started
/// during an update (from a callback or setter) first advance in the next frame. A scene
/// load kills every tween and delayed call.
class Tweens final : public EngineModule {
 public:
  explicit Tweens(World& world);
  ~Tweens() override;
  Tweens(const Tweens&) = delete;
  Tweens& operator=(const Tweens&) = delete;

  /// Moves to `to` (world units) over `duration` seconds.
  Tween Move(Transform& target, Vec3 to, float duration, Space space = Space::World);
  /// Moves one axis only; the other axes stay free for other tweens or code.
  Tween MoveAxis(Transform& target, Axis axis, float to, float duration, Space space = Space::World);
  /// MoveAxis on x, y or z.
  Tween MoveX(Transform& t, float x, float duration, Space s = Space::World) {
    return MoveAxis(t, Axis::X, x, duration, s);
  }
  Tween MoveY(Transform& t, float y, float duration, Space s = Space::World) {
    return MoveAxis(t, Axis::Y, y, duration, s);
  }
  Tween MoveZ(Transform& t, float z, float duration, Space s = Space::World) {
    return MoveAxis(t, Axis::Z, z, duration, s);
  }

  /// Turns to Euler angles (degrees, applied Z, X, then Y).
  Tween Rotate(Transform& target, Vec3 eulerDegrees, float duration, RotateMode mode = RotateMode::Shortest,
               Space space = Space::World);
  /// Turns to a rotation the shortest way.
  Tween Rotate(Transform& target, Quat to, float duration, Space space = Space::World);

  /// Scales the local scale to `to`.
  Tween Scale(Transform& target, Vec3 to, float duration);
  /// Scales to the same factor on every axis.
  Tween Scale(Transform& target, float uniform, float duration) { return Scale(target, Vec3(uniform), duration); }
  /// Scales one axis of the local scale.
  Tween ScaleAxis(Transform& target, Axis axis, float to, float duration);

  /// Jumps to `to` in `jumps` hops; each hop rises `power` world units above the straight
  /// line from start to end, and the last lands exactly on `to`.
  Tween Jump(Transform& target, Vec3 to, float power, int jumps, float duration, Space space = Space::World);

  /// Shakes the local position around where it stands. `strength` is the largest offset on
  /// each axis (world units), `vibrato` the swings per second, `randomness` how far (degrees,
  /// 0..180) each swing may turn away from straight back and forth, `snapping` keeps the
  /// offset on whole units, `fadeOut` shrinks the swings to nothing. A shake always ends
  /// exactly where it started. Random draws come from the world's Random.
  Tween ShakePosition(Transform& target, float duration, Vec3 strength, int vibrato = 10, float randomness = 90,
                      bool snapping = false, bool fadeOut = true);
  /// The same strength on every axis.
  Tween ShakePosition(Transform& target, float duration, float strength = 1, int vibrato = 10, float randomness = 90,
                      bool snapping = false, bool fadeOut = true) {
    return ShakePosition(target, duration, Vec3(strength), vibrato, randomness, snapping, fadeOut);
  }
  /// Shakes a camera's position in its own view plane: strength x along its right, y along
  /// its up, z along its view axis. Same parameters as ShakePosition.
  Tween ShakeCamera(Camera& camera, float duration, Vec3 strength, int vibrato = 10, float randomness = 90,
                    bool snapping = false, bool fadeOut = true);
  /// The same strength along the camera's right and up, none along its view axis.
  Tween ShakeCamera(Camera& camera, float duration, float strength = 1, int vibrato = 10, float randomness = 90,
                    bool snapping = false, bool fadeOut = true) {
    return ShakeCamera(camera, duration, Vec3(strength, strength, 0), vibrato, randomness, snapping, fadeOut);
  }

  /// Springs the local scale out by `punch` and back: `vibrato` swings per second that die
  /// away, `elasticity` (0..1) how far each swing goes past the start the other way. Ends
  /// exactly on the starting scale.
  Tween PunchScale(Transform& target, Vec3 punch, float duration, int vibrato = 10, float elasticity = 1);
  /// The same for the local position.
  Tween PunchPosition(Transform& target, Vec3 punch, float duration, int vibrato = 10, float elasticity = 1);

  /// Tweens a float from the getter's value (read when the tween starts) to `to`, writing
  /// through `set` every frame. With a `target`, the tween ends silently once it is destroyed;
  /// without one the caller keeps what the getter and setter touch alive.
  template <class Get, class Set>
  requires std::is_invocable_r_v<float, Get&> && std::is_invocable_v<Set&, float> Tween
  TweenFloat(const Ref<Object>& target, Get&& get, Set&& set, float to, float duration) {
    return StartFloat(target.get(), 0, MakeGetter<float>(std::forward<Get>(get)), std::forward<Set>(set), to, duration);
  }
  /// Tweens a float from `from` to `to` through `set`.
  template <class Set>
  requires std::is_invocable_v<Set&, float> Tween TweenFloat(float from, float to, float duration, Set&& set,
                                                             const Ref<Object>& target = {}) {
    return StartFloat(target.get(), from, nullptr, std::forward<Set>(set), to, duration);
  }
  /// Tweens a 2D vector (an anchored position) through a getter and a setter.
  template <class Get, class Set>
  requires std::is_invocable_r_v<Vec2, Get&> && std::is_invocable_v<Set&, Vec2> Tween
  TweenVec2(const Ref<Object>& target, Get&& get, Set&& set, Vec2 to, float duration) {
    return StartVec2(target.get(), MakeGetter<Vec2>(std::forward<Get>(get)), std::forward<Set>(set), to, duration);
  }
  /// Tweens a colour (an image's or a label's) through a getter and a setter, channel by channel.
  template <class Get, class Set>
  requires std::is_invocable_r_v<Color, Get&> && std::is_invocable_v<Set&, Color> Tween
  TweenColor(const Ref<Object>& target, Get&& get, Set&& set, Color to, float duration) {
    return StartColor(target.get(), MakeGetter<Color>(std::forward<Get>(get)), std::forward<Set>(set), to, duration);
  }
  /// Tweens the world's time scale to `to` on the real clock (so it runs on while the
  /// scale drops to 0). Negative values are written as 0.
  Tween TimeScale(float to, float duration);

  /// Calls `fn` after `seconds` of real time (SetClock(Clock::Game) for game time), after
  /// this frame's tweens. With an `owner`, the call is dropped once the owner is destroyed.
  Tween DelayedCall(float seconds, TweenCallback fn, const Ref<Object>& owner = {});

  /// Kills every tween and delayed call whose target is `target` (a GameObject also
  /// counts its Transform). Returns how many were killed.
  int KillTweensOf(const Object& target, bool complete = false);
  /// Kills every tween and delayed call.
  void KillAll(bool complete = false);
  /// Tweens and delayed calls not yet ended.
  size_t activeCount() const;

  /// Advances every tween by the given seconds of game and real time. Called once per frame
  /// by the world; public for benchmarks and tools. Must not be re-entered from a callback.
  void Step(float gameDelta, float realDelta);

  /// Advances by this frame's game and real time (the frame's tween phase).
  void AfterSequences() override;
  /// Kills every tween without completion: their targets are about to go.
  void SceneUnloading() override;

 private:
  friend class Tween;
  struct Impl;
  using Getter = SmallFunction<void(void*), 32>;

  template <class T, class Get>
  static Getter MakeGetter(Get&& get) {
    using G = std::decay_t<Get>;
    return Getter([g = G(std::forward<Get>(get))](void* out) mutable { *static_cast<T*>(out) = static_cast<T>(g()); });
  }

  Tween StartFloat(Object* target, float from, Getter get, SmallFunction<void(float)> set, float to, float duration);
  Tween StartVec2(Object* target, Getter get, SmallFunction<void(Vec2)> set, Vec2 to, float duration);
  Tween StartColor(Object* target, Getter get, SmallFunction<void(Color)> set, Color to, float duration);

  // Handle operations (Tween forwards here).
  void SetEase(uint32_t slot, uint32_t gen, Ease ease);
  void SetDelay(uint32_t slot, uint32_t gen, float seconds);
  void SetClock(uint32_t slot, uint32_t gen, Clock clock);
  void SetOnComplete(uint32_t slot, uint32_t gen, TweenCallback fn);
  void Kill(uint32_t slot, uint32_t gen, bool complete);
  bool IsActive(uint32_t slot, uint32_t gen) const;
  bool IsComplete(uint32_t slot, uint32_t gen) const;

  std::unique_ptr<Impl> impl_;
};

}  // namespace fy
