#include "view/AudioMixer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <string>

namespace fy::view {

namespace {

constexpr float kTwoPi = 6.2831853f;

// A sine sweep from `from` to `to` Hz with a quick attack and an exponential fall.
std::vector<float> Blip(float seconds, float from, float to, float decay, float gain) {
  std::vector<float> s(static_cast<size_t>(seconds * AudioMixer::kRate));
  float phase = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    const float t = static_cast<float>(i) / AudioMixer::kRate;
    const float f = from + (to - from) * t / seconds;
    phase += kTwoPi * f / AudioMixer::kRate;
    const float attack = std::min(1.0f, t * 400);
    s[i] = gain * attack * std::exp(-t * decay) * std::sin(phase);
  }
  return s;
}

// Notes one after the other (Hz), each `step` seconds, mixed into one buffer.
std::vector<float> Arpeggio(std::initializer_list<float> notes, float step, float decay, float gain) {
  const float total = step * static_cast<float>(notes.size()) + 0.4f;
  std::vector<float> s(static_cast<size_t>(total * AudioMixer::kRate), 0.0f);
  size_t start = 0;
  for (float f : notes) {
    const std::vector<float> n = Blip(0.45f, f, f, decay, gain);
    for (size_t i = 0; i < n.size() && start + i < s.size(); ++i) s[start + i] += n[i];
    start += static_cast<size_t>(step * AudioMixer::kRate);
  }
  return s;
}

// Filtered noise: a crunch (short) or a hum bed (long, looped).
std::vector<float> Noise(float seconds, float smoothing, float decay, float gain, uint32_t seed) {
  std::vector<float> s(static_cast<size_t>(seconds * AudioMixer::kRate));
  float low = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    seed = seed * 1664525u + 1013904223u;
    const float white = static_cast<float>(seed >> 8) / 8388608.0f - 1.0f;
    low += (white - low) * smoothing;
    const float t = static_cast<float>(i) / AudioMixer::kRate;
    s[i] = gain * low * (decay > 0 ? std::exp(-t * decay) : 1.0f);
  }
  return s;
}

// The belts: a low hum with a slow beat, seamless over its length (whole cycles only).
std::vector<float> BeltHum() {
  const int n = AudioMixer::kRate * 2;
  std::vector<float> s = Noise(2, 0.02f, 0, 0.5f, 7);
  for (int i = 0; i < n; ++i) {
    const float t = static_cast<float>(i) / AudioMixer::kRate;
    s[static_cast<size_t>(i)] = s[static_cast<size_t>(i)] * (0.7f + 0.3f * std::sin(kTwoPi * 2 * t)) +
                                0.12f * std::sin(kTwoPi * 55 * t) + 0.06f * std::sin(kTwoPi * 110 * t);
  }
  // Fade the seam of the noise: the two ends meet.
  const int fade = AudioMixer::kRate / 20;
  for (int i = 0; i < fade; ++i) {
    const float w = static_cast<float>(i) / fade;
    s[static_cast<size_t>(i)] = s[static_cast<size_t>(i)] * w + s[static_cast<size_t>(n - fade + i)] * (1 - w);
  }
  s.resize(static_cast<size_t>(n - fade));
  return s;
}

// A quiet 8-bar loop: soft chords under a slow melody, 16 s at 60 beats a minute.
std::vector<float> MusicLoop() {
  const int rate = AudioMixer::kRate;
  const float beat = 1.0f;
  const float chords[4][3] = {
      {220.0f, 277.18f, 329.63f}, {196.0f, 246.94f, 293.66f}, {174.61f, 220.0f, 261.63f}, {196.0f, 246.94f, 329.63f}};
  const float melody[16] = {659.25f, 587.33f, 554.37f, 493.88f, 587.33f, 554.37f, 493.88f, 440.0f,
                            523.25f, 493.88f, 440.0f,  392.0f,  493.88f, 554.37f, 587.33f, 659.25f};
  std::vector<float> s(static_cast<size_t>(16 * beat * rate), 0.0f);
  for (size_t i = 0; i < s.size(); ++i) {
    const float t = static_cast<float>(i) / rate;
    const int bar = static_cast<int>(t / (4 * beat)) % 4;
    const float inBar = std::fmod(t, 4 * beat);
    const float pad = std::min(1.0f, inBar * 2) * std::min(1.0f, (4 * beat - inBar) * 2);
    float v = 0;
    for (float f : chords[bar]) v += 0.05f * pad * std::sin(kTwoPi * f * t);
    const int note = static_cast<int>(t / beat) % 16;
    const float inNote = std::fmod(t, beat);
    v += 0.07f * std::exp(-inNote * 3) * std::min(1.0f, inNote * 200) * std::sin(kTwoPi * melody[note] * t);
    s[i] = v;
  }
  return s;
}

// ALSA on a machine without a sound card writes its own error lines to stderr when a
// device is opened; such a machine is simply silent.
bool AlsaWithoutCard() {
  const char* driver = SDL_GetCurrentAudioDriver();
  if (!driver || std::strcmp(driver, "alsa") != 0) return false;
  std::ifstream cards("/proc/asound/cards");
  std::string first;
  return !std::getline(cards, first) || first.find("no soundcards") != std::string::npos;
}

}  // namespace

AudioMixer::AudioMixer() {
  auto at = [](auto e) { return static_cast<size_t>(e); };
  sounds_[at(Sound::Tap)] = Blip(0.06f, 1200, 900, 60, 0.35f);
  sounds_[at(Sound::Coins)] = Arpeggio({1318.5f, 1760.0f}, 0.06f, 14, 0.22f);
  sounds_[at(Sound::Purchase)] = Arpeggio({523.25f, 659.25f, 783.99f}, 0.08f, 9, 0.3f);
  sounds_[at(Sound::Unlock)] = Arpeggio({523.25f, 659.25f, 783.99f, 1046.5f, 1318.5f}, 0.11f, 5, 0.3f);
  sounds_[at(Sound::Refused)] = Blip(0.28f, 220, 150, 8, 0.35f);
  sounds_[at(Sound::Crusher)] = Noise(0.25f, 0.25f, 16, 0.5f, 3);
  loops_[at(Loop::Belts)] = BeltHum();
  loops_[at(Loop::Music)] = MusicLoop();
  voices_.reserve(32);

  // No device (a server, a test, a muted machine) is silence, never an error.
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
  if (AlsaWithoutCard()) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  SDL_AudioSpec want{}, have{};
  want.freq = kRate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = [](void* self, Uint8* stream, int bytes) {
    static_cast<AudioMixer*>(self)->Mix(reinterpret_cast<float*>(stream), bytes / static_cast<int>(2 * sizeof(float)));
  };
  want.userdata = this;
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device_ == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  SDL_PauseAudioDevice(device_, 0);
}

AudioMixer::~AudioMixer() {
  if (device_ == 0) return;
  SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioMixer::Lock() {
  if (device_) SDL_LockAudioDevice(device_);
}
void AudioMixer::Unlock() {
  if (device_) SDL_UnlockAudioDevice(device_);
}

void AudioMixer::Play(Sound sound) {
  const std::vector<float>* samples = &sounds_[static_cast<size_t>(sound)];
  Lock();
  const auto same = std::count_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.samples == samples; });
  if (same < 8 && voices_.size() < voices_.capacity()) voices_.push_back({samples, 0});
  Unlock();
}

void AudioMixer::SetLoopLevel(Loop loop, float level) {
  Lock();
  loopLevels_[static_cast<size_t>(loop)] = std::clamp(level, 0.0f, 1.0f);
  Unlock();
}

void AudioMixer::SetVolumes(float sound, float music) {
  Lock();
  soundVolume_ = std::clamp(sound, 0.0f, 1.0f);
  musicVolume_ = std::clamp(music, 0.0f, 1.0f);
  Unlock();
}

void AudioMixer::Mix(float* out, int frames) {
  std::fill(out, out + 2 * frames, 0.0f);
  for (Voice& v : voices_) {
    const std::vector<float>& s = *v.samples;
    for (int i = 0; i < frames && v.position < s.size(); ++i, ++v.position) {
      out[2 * i] += s[v.position] * soundVolume_;
      out[2 * i + 1] += s[v.position] * soundVolume_;
    }
  }
  std::erase_if(voices_, [](const Voice& v) { return v.position >= v.samples->size(); });
  for (size_t k = 0; k < loops_.size(); ++k) {
    const float gain = loopLevels_[k] * (k == static_cast<size_t>(Loop::Music) ? musicVolume_ : soundVolume_);
    const std::vector<float>& s = loops_[k];
    if (gain <= 0 || s.empty()) continue;  // a silent loop waits where it was
    size_t& p = loopPositions_[k];
    for (int i = 0; i < frames; ++i) {
      out[2 * i] += s[p] * gain;
      out[2 * i + 1] += s[p] * gain;
      if (++p >= s.size()) p = 0;
    }
  }
  for (int i = 0; i < 2 * frames; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace fy::view
