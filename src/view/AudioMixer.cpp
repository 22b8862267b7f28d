#include "view/AudioMixer.h"

#include <SDL.h>

#include <algorithm>
#include <array>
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
    // The phase is summed step by step because the frequency changes: sin(2 pi f t) with a moving
    // f would sweep twice as far, taking 1200 to 900 Hz down to 600.
    phase += kTwoPi * f / AudioMixer::kRate;
    // Rises from 0 to full in 1/400 s, about 110 samples, so the sound does not start with a
    // click.
    const float attack = std::min(1.0f, t * 400);
    s[i] = gain * attack * std::exp(-t * decay) * std::sin(phase);
  }
  return s;
}

// Notes one after the other (Hz), each `step` seconds, mixed into one buffer.
std::vector<float> Arpeggio(std::initializer_list<float> notes, float step, float decay, float gain) {
  // The 0.4 s tail leaves room for the last 0.45 s note as long as step is at least 0.05: two
  // notes at 0.06 make 0.52 s, and the second ends at 0.51 s.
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
    // The unsigned product wraps at 32 bits by design, and a fixed seed gives the same noise on
    // each run.
    seed = seed * 1664525u + 1013904223u;
    // Drops the low 8 bits, the least random ones of such a generator; the remaining 24 bits
    // divided by 2^23 give 0 to just under 2, shifted to -1 to just under 1.
    const float white = static_cast<float>(seed >> 8) / 8388608.0f - 1.0f;
    // A one-pole low-pass: each sample moves by the fraction `smoothing` towards the noise, so
    // 0.02 leaves a dull rumble and 0.25 a brighter crunch.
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
  // At i = 0 the start is wholly replaced by old sample n - fade, the one that followed the new
  // last sample, so the wrap continues the wave; the original start then fades in. The tail is cut
  // only afterwards, as it is read here: 88200 - 2205 leaves 85995 samples, 1.95 s.
  for (int i = 0; i < fade; ++i) {
    const float w = static_cast<float>(i) / fade;
    s[static_cast<size_t>(i)] = s[static_cast<size_t>(i)] * w + s[static_cast<size_t>(n - fade + i)] * (1 - w);
  }
  s.resize(static_cast<size_t>(n - fade));
  return s;
}

// One section of the music: a chord per bar (three notes, Hz), a bass note per bar, and
// a melody of eight notes per bar (Hz; 0 rests). Its drums: a soft hat on the off-beats,
// a kick on the ones, or none.
struct Section {
  std::array<std::array<float, 3>, 4> chords;
  std::array<float, 4> bass;
  std::array<std::array<float, 8>, 4> melody;
  bool drums;
};

// A plucked tone: a few harmonics that fade, so it reads as an instrument, not a beep.
float Pluck(float f, float t, float decay) {
  if (t < 0) return 0;
  const float env = std::min(1.0f, t * 300) * std::exp(-t * decay);
  return env * (std::sin(kTwoPi * f * t) + 0.35f * std::sin(kTwoPi * 2 * f * t) + 0.12f * std::sin(kTwoPi * 3 * f * t));
}

// Adds one section of `beat` seconds a beat (4 beats a bar, 4 bars) at sample `start`.
void AddSection(std::vector<float>& s, size_t start, const Section& sec, float beat, uint32_t seed) {
  const int rate = AudioMixer::kRate;
  const size_t n = static_cast<size_t>(16 * beat * rate);
  for (size_t i = 0; i < n && start + i < s.size(); ++i) {
    const float t = static_cast<float>(i) / rate;
    const int bar = std::min(3, static_cast<int>(t / (4 * beat)));
    const float inBar = t - static_cast<float>(bar) * 4 * beat;
    const float pad = std::min(1.0f, inBar * 3) * std::min(1.0f, (4 * beat - inBar) * 3);
    float v = 0;
    for (float f : sec.chords[static_cast<size_t>(bar)]) v += 0.035f * pad * std::sin(kTwoPi * f * t);
    // Bass on beats one and three.
    const float inHalf = std::fmod(inBar, 2 * beat);
    v += 0.09f * Pluck(sec.bass[static_cast<size_t>(bar)], inHalf, 4);
    // Melody in eighths.
    const int eighth = std::min(7, static_cast<int>(inBar / (beat * 0.5f)));
    const float note = sec.melody[static_cast<size_t>(bar)][static_cast<size_t>(eighth)];
    if (note > 0) v += 0.045f * Pluck(note, inBar - static_cast<float>(eighth) * beat * 0.5f, 5);
    if (sec.drums) {
      const float inBeat = std::fmod(inBar, beat);
      seed = seed * 1664525u + 1013904223u;
      const float white = static_cast<float>(seed >> 8) / 8388608.0f - 1.0f;
      const float offBeat = inBeat - beat * 0.5f;
      if (offBeat >= 0) v += 0.025f * white * std::exp(-offBeat * 60);
      if (std::fmod(inBar, 2 * beat) < beat)
        v += 0.12f * std::exp(-inBeat * 18) * std::sin(kTwoPi * (50 + 60 * std::exp(-inBeat * 30)) * inBeat);
    }
    s[start + i] += v;
  }
}

// The music: four sections of four bars at 84 beats a minute (A, B, A an octave up with drums, C),
// about 46 s before it comes round again, each with its own chords and tune.
std::vector<float> MusicLoop() {
  constexpr float A4 = 440, B4 = 493.88f, C5 = 523.25f, D5 = 587.33f, E5 = 659.25f, G5 = 783.99f, A5 = 880;
  constexpr float G4 = 392, F4 = 349.23f, E4 = 329.63f;
  const std::array<std::array<float, 3>, 4> home = {
      {{220, 261.63f, 329.63f}, {174.61f, 220, 261.63f}, {261.63f, 329.63f, 392}, {196, 246.94f, 293.66f}}};
  const std::array<std::array<float, 3>, 4> away = {
      {{174.61f, 220, 261.63f}, {196, 246.94f, 293.66f}, {164.81f, 207.65f, 246.94f}, {220, 277.18f, 329.63f}}};
  const Section a{home,
                  {110, 87.31f, 130.81f, 98},
                  {{{E5, 0, D5, C5, B4, 0, C5, 0},
                    {A4, 0, C5, 0, D5, C5, A4, 0},
                    {G4, 0, C5, E5, G5, 0, E5, 0},
                    {D5, 0, B4, 0, G4, 0, 0, 0}}},
                  false};
  const Section b{away,
                  {87.31f, 98, 82.41f, 110},
                  {{{C5, A4, F4, A4, C5, 0, 0, 0},
                    {D5, B4, G4, B4, D5, 0, 0, 0},
                    {B4, 0, E5, 0, B4, A4, G4, 0},
                    {A4, 0, 0, 0, E4, 0, A4, 0}}},
                  false};
  // The first part again, with drums and its tune an octave up.
  Section a2 = a;
  a2.drums = true;
  for (auto& bar : a2.melody)
    for (float& note : bar) note *= 2;
  a2.melody[3] = {D5, E5, G5, 0, A5, 0, 0, 0};
  const Section c{home,
                  {110, 87.31f, 130.81f, 98},
                  {{{A5, 0, 0, 0, E5, 0, 0, 0},
                    {F4, 0, A4, 0, C5, 0, 0, 0},
                    {G5, 0, E5, 0, C5, 0, 0, 0},
                    {B4, 0, D5, 0, 0, 0, 0, 0}}},
                  true};
  const float beat = 60.0f / 84;
  const size_t section = static_cast<size_t>(16 * beat * AudioMixer::kRate);
  std::vector<float> s(section * 4, 0.0f);
  const Section* order[] = {&a, &b, &a2, &c};
  for (size_t k = 0; k < 4; ++k) AddSection(s, k * section, *order[k], beat, 11u + static_cast<uint32_t>(k));
  return s;
}

// ALSA on a machine without a sound card writes its own error lines to stderr when a
// device is opened; such a machine is simply silent.
bool AlsaWithoutCard() {
  const char* driver = SDL_GetCurrentAudioDriver();
  if (!driver || std::strcmp(driver, "alsa") != 0) return false;
  std::ifstream cards("/proc/asound/cards");
  std::string first;
  // A list that is missing or empty counts as no card too.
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
  // Play treats this capacity as its limit, so push_back does not reallocate while the audio
  // thread is locked out.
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
    // A stereo frame is two 4-byte floats: 8192 bytes are 1024 frames.
    static_cast<AudioMixer*>(self)->Mix(reinterpret_cast<float*>(stream), bytes / static_cast<int>(2 * sizeof(float)));
  };
  want.userdata = this;
  // Allowing no changes (the last 0) makes SDL convert for the hardware, so the callback gets
  // exactly the format in `want`.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device_ == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  // A device opens paused; the callback starts here, once the buffers are complete.
  SDL_PauseAudioDevice(device_, 0);
}

AudioMixer::~AudioMixer() {
  if (device_ == 0) return;
  // Closing stops the callback before the buffers it reads are destroyed.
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
  // Voices of one effect are recognised by the address of their shared samples.
  const auto same = std::count_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.samples == samples; });
  // A voice over either limit is dropped, not queued. This also bounds the list when there is no
  // device and so no callback to drain it.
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
  // Voices and loops add to the buffer, so it has to start silent.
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
    // Levels start at 0, so a loop stays silent until SetLoopLevel raises it; at level 1 the
    // default music gain is 0.4.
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
  // Sums can pass full scale: eight taps of gain 0.35 at volume 0.8 could reach 2.24.
  for (int i = 0; i < 2 * frames; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace fy::view
