/*
 * Models an effect as a clock and an emission window instead of storing particles. Play opens the
 * window, Stop closes it, Update advances the clock through Simulate, and particleCount derives
 * the live count from these times whenever asked.
 */
#include "platform/fx/ParticleEffect.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/Time.h"

namespace fy {

namespace {
constexpr double kForever = std::numeric_limits<double>::infinity();
// Summed float frame times round: 60 frames of 1/60 s must reach a duration of 1 s.
constexpr double kTimeEpsilon = 1e-6;
}  // namespace

double ParticleEffect::EmissionEnd() const { return loop ? kForever : std::max(0.0f, duration); }

void ParticleEffect::OnEnable() {
  if (playOnAwake) {
    // Resetting first keeps Play from returning early or resuming a paused run.
    state_.value = State{};
    Play();
  }
}

void ParticleEffect::OnDisable() { Stop(true); }

void ParticleEffect::Play() {
  State& s = state_.value;
  if (s.playing) return;
  if (s.paused) {
    s.paused = false;
    s.playing = true;
    return;
  }
  s = State{};
  s.playing = true;
  // Fixed for this run: later changes to duration or loop reach emitEnd only through SetTime.
  s.emitEnd = EmissionEnd();
}

void ParticleEffect::Stop(bool clear) {
  State& s = state_.value;
  // Ends emission now but lets emitted particles age out; an already stopped effect keeps its
  // earlier end.
  if (s.playing || s.paused) s.emitEnd = std::min(s.emitEnd, s.elapsed);
  s.playing = false;
  s.paused = false;
  if (clear) Clear();
}

void ParticleEffect::Pause() {
  State& s = state_.value;
  if (!s.playing) return;
  s.playing = false;
  s.paused = true;
}

void ParticleEffect::Clear() { state_->clearedAt = state_->elapsed; }

void ParticleEffect::SetTime(float seconds) {
  State& s = state_.value;
  const double t = std::max(0.0f, seconds);
  s.elapsed = loop ? t : std::min(t, static_cast<double>(std::max(0.0f, duration)));
  // Otherwise a jump back could leave the clear mark ahead of the clock and hide new particles.
  s.clearedAt = 0;
  if (s.playing || s.paused) s.emitEnd = EmissionEnd();
  if (!loop && s.playing && s.elapsed + kTimeEpsilon >= s.emitEnd) s.playing = false;
}

float ParticleEffect::time() const {
  const State& s = state_.value;
  const double d = std::max(0.0f, duration);
  if (d <= 0) return 0;
  if (loop) return static_cast<float>(std::fmod(s.elapsed, d));
  return static_cast<float>(std::min(s.elapsed, d));
}

bool ParticleEffect::isEmitting() const { return state_->playing && state_->elapsed < state_->emitEnd; }

// Counts emission time still within one lifetime. With rate 10, lifetime 2, emitEnd 4 and elapsed
// 5, the span 3 to 4 gives 10 particles; at elapsed 6 it is empty.
int ParticleEffect::particleCount() const {
  const State& s = state_.value;
  const double from = std::max(s.clearedAt, s.elapsed - std::max(0.0f, startLifetime));
  const double to = std::min(s.elapsed, s.emitEnd);
  if (to <= from || emissionRate <= 0) return 0;
  const double n = std::floor((to - from) * emissionRate);
  return static_cast<int>(std::min<double>(n, std::max(0, maxParticles)));
}

void ParticleEffect::Update() {
  State& s = state_.value;
  if (s.paused) return;
  // Stopped effects keep their clock running so their last particles age out.
  if (!s.playing && particleCount() == 0) return;
  const float dt = useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime();
  Simulate(dt * simulationSpeed);
}

void ParticleEffect::Simulate(float seconds) {
  State& s = state_.value;
  // Written as a negation so that NaN is rejected along with zero and negative steps.
  if (!(seconds > 0)) return;
  s.elapsed += seconds;
  if (s.playing && !loop && s.elapsed + kTimeEpsilon >= s.emitEnd) s.playing = false;
}

}  // namespace fy
