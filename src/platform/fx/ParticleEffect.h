#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace fy {

/// A particle effect as data: the view draws `particleCount()` particles from these fields;
/// here the effect is only its clock. Emission runs from Play for `duration` seconds (round
/// after round when looping) at `emissionRate` particles a second; each particle lives
/// `startLifetime` seconds. A non-looping effect stops playing once its duration has passed
/// (its last particles then fade out). The clock advances in Update by game time (or real
/// time) x simulationSpeed. Disabling the component or deactivating its object stops and
/// clears it; with playOnAwake it plays again from the start when enabled.
class ParticleEffect final : public Behaviour<ParticleEffect> {
 public:
  /// Seconds of one round of emission.
  float duration = 5;
  bool loop = true;
  /// Starts playing each time the component is enabled.
  bool playOnAwake = true;
  Color startColor = Color::White();
  /// Seconds a particle lives.
  float startLifetime = 1;
  float startSize = 1;
  /// World units per second.
  float startSpeed = 5;
  /// Particles emitted per second while emitting.
  float emissionRate = 10;
  /// Upper bound of live particles.
  int maxParticles = 1000;
  float simulationSpeed = 1;
  /// Advances by unscaled time (effects that run while the game is paused).
  bool useUnscaledTime = false;

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  /// Starts from the beginning when stopped; resumes when paused; no change while playing.
  void Play();
  /// Stops emitting; live particles fade out over their lifetime. With `clear` they go at once.
  void Stop(bool clear = false);
  /// Halts the clock with the particles where they are; Play resumes.
  void Pause();
  /// Removes every live particle (emission goes on if playing).
  void Clear();
  /// Seeks to `seconds` into the effect as if it had played that long (0..duration for a
  /// one-shot; any value for a loop, wrapped into the round).
  void SetTime(float seconds);
  /// Seconds into the current round (0..duration).
  float time() const;
  bool isPlaying() const { return state_->playing; }
  bool isPaused() const { return state_->paused; }
  /// Playing and within its emission time.
  bool isEmitting() const;
  /// Not playing and no particle alive.
  bool isStopped() const { return !state_->playing && !state_->paused && particleCount() == 0; }
  /// Estimate of the live particles: emission rate x the emitting time within the last
  /// lifetime, capped at maxParticles.
  int particleCount() const;
  /// Moves the clock by `seconds` of effect time now (what Update does).
  void Simulate(float seconds);

 private:
  struct State {
    bool playing = false;
    bool paused = false;
    double elapsed = 0;    // seconds since Play
    double emitEnd = 0;    // elapsed time at which emission ended (or ends)
    double clearedAt = 0;  // nothing emitted before this elapsed time is alive
  };
  double EmissionEnd() const;
  NoCopy<State> state_;
};

}  // namespace fy
