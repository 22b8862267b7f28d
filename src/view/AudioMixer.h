#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace fy::view {

/// The game's sounds, all made in code at start-up (no sound files).
enum class Sound : uint8_t { Tap, Coins, Purchase, Unlock, Refused, Crusher, Count };
/// Sounds that run continuously at a level the game sets each frame.
enum class Loop : uint8_t { Belts, Music, Count };

/// Synthesizes the sounds and mixes them through SDL audio: short effects at the effects
/// volume, ambient loops at their level times the effects volume, the music loop at the
/// music volume. Without an audio device it is silent and every call still works.
class AudioMixer {
 public:
  static constexpr int kRate = 44100;

  /// Opens the default audio device; silent (never an error) when there is none.
  AudioMixer();
  ~AudioMixer();
  AudioMixer(const AudioMixer&) = delete;
  AudioMixer& operator=(const AudioMixer&) = delete;

  /// True when a device plays what is mixed.
  bool audible() const { return device_ != 0; }
  /// Starts one effect (the same effect at most eight at once).
  void Play(Sound sound);
  /// Level 0..1 of a loop (its volume is also scaled by the matching setting).
  void SetLoopLevel(Loop loop, float level);
  /// Effects and music volumes, 0..1.
  void SetVolumes(float sound, float music);

  /// Mixes `frames` stereo frames into `out` (what the device's callback does; tests call it).
  void Mix(float* out, int frames);
  /// The synthesized samples of a sound (mono, kRate), for tests.
  const std::vector<float>& samples(Sound sound) const { return sounds_[static_cast<size_t>(sound)]; }
  /// The synthesized samples of a loop (mono, kRate), for tests.
  const std::vector<float>& loopSamples(Loop loop) const { return loops_[static_cast<size_t>(loop)]; }

 private:
  struct Voice {
    const std::vector<float>* samples;
    size_t position;
  };
  void Lock();
  void Unlock();

  std::array<std::vector<float>, static_cast<size_t>(Sound::Count)> sounds_;
  std::array<std::vector<float>, static_cast<size_t>(Loop::Count)> loops_;
  std::array<size_t, static_cast<size_t>(Loop::Count)> loopPositions_{};
  std::array<float, static_cast<size_t>(Loop::Count)> loopLevels_{};
  std::vector<Voice> voices_;
  float soundVolume_ = 0.8f, musicVolume_ = 0.4f;
  uint32_t device_ = 0;
};

}  // namespace fy::view
