#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "view/AudioMixer.h"

namespace fy {
namespace {

using view::AudioMixer;
using view::Loop;
using view::Sound;

// Returns the largest absolute sample of the next `frames` frames, at two samples per frame.
// Mixing moves playback on, so each call hears what follows the previous one.
float Peak(AudioMixer& mixer, int frames) {
  std::vector<float> out(static_cast<size_t>(2 * frames));
  mixer.Mix(out.data(), frames);
  float peak = 0;
  for (float v : out) peak = std::max(peak, std::abs(v));
  return peak;
}

// No audio device at all: silence, and every call still works.
TEST(AudioMixerTest, WithoutADeviceItIsSilentAndNeverFails) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  AudioMixer mixer;
  EXPECT_FALSE(mixer.audible());
  for (int k = 0; k < static_cast<int>(Sound::Count); ++k) {
    EXPECT_GT(mixer.samples(static_cast<Sound>(k)).size(), 1000u) << "sound " << k;
    mixer.Play(static_cast<Sound>(k));
  }
  mixer.SetLoopLevel(Loop::Belts, 1);
  mixer.SetVolumes(1, 1);
  unsetenv("SDL_AUDIODRIVER");
}

// SDL's dummy driver: a device that plays to nowhere.
TEST(AudioMixerTest, OpensSDLsDummyDevice) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  {
    // The inner scope destroys the mixer while the dummy driver's name is still set.
    AudioMixer mixer;
    EXPECT_TRUE(mixer.audible());
    mixer.Play(Sound::Unlock);
    mixer.SetLoopLevel(Loop::Music, 1);
  }
  unsetenv("SDL_AUDIODRIVER");
}

TEST(AudioMixerTest, VolumesScaleEffectsAndMusicApart) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  AudioMixer mixer;
  unsetenv("SDL_AUDIODRIVER");
  EXPECT_EQ(Peak(mixer, 512), 0) << "nothing plays: silence";

  mixer.SetVolumes(1, 0);
  mixer.Play(Sound::Purchase);
  const float loud = Peak(mixer, AudioMixer::kRate);  // the whole effect, to its end
  EXPECT_GT(loud, 0.05f);
  mixer.SetVolumes(0.5f, 0);
  mixer.Play(Sound::Purchase);
  EXPECT_NEAR(Peak(mixer, AudioMixer::kRate), loud * 0.5f, loud * 0.02f);
  mixer.SetVolumes(0, 1);
  mixer.Play(Sound::Purchase);
  EXPECT_EQ(Peak(mixer, AudioMixer::kRate), 0) << "effects at volume 0";

  // The effects volume is still 0 here, so any sound measured comes from the music loop.
  mixer.SetLoopLevel(Loop::Music, 1);
  EXPECT_GT(Peak(mixer, AudioMixer::kRate), 0.01f) << "the music loop plays at the music volume";
  mixer.SetVolumes(1, 0);
  // The loop's level is still 1; only the music volume of 0 silences it.
  EXPECT_EQ(Peak(mixer, 4096), 0);
  // Every sound stays within full scale, even all at once.
  for (int k = 0; k < static_cast<int>(Sound::Count); ++k) mixer.Play(static_cast<Sound>(k));
  mixer.SetLoopLevel(Loop::Belts, 1);
  EXPECT_LE(Peak(mixer, AudioMixer::kRate), 1.0f);
}

// An effect comes out as its samples times the volume, the same on both channels, and ends
// with its samples; a mix writes its frames and nothing past them.
TEST(AudioMixerTest, AnEffectIsItsSamplesTimesTheVolumeOnBothChannels) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  AudioMixer mixer;
  unsetenv("SDL_AUDIODRIVER");
  mixer.SetVolumes(0.5f, 0);
  const std::vector<float>& s = mixer.samples(Sound::Coins);
  const int frames = static_cast<int>(s.size());
  constexpr float kGuard = 12345.0f;
  std::vector<float> out(static_cast<size_t>(2 * frames + 4), kGuard);
  mixer.Play(Sound::Coins);
  mixer.Mix(out.data(), frames);
  int differ = 0;
  for (int i = 0; i < frames; ++i) {
    const float want = std::clamp(s[static_cast<size_t>(i)] * 0.5f, -1.0f, 1.0f);
    differ += std::abs(out[static_cast<size_t>(2 * i)] - want) > 1e-6f;
    differ += std::abs(out[static_cast<size_t>(2 * i + 1)] - want) > 1e-6f;
  }
  EXPECT_EQ(differ, 0) << "samples off their value, either channel";
  for (size_t k = static_cast<size_t>(2 * frames); k < out.size(); ++k)
    EXPECT_EQ(out[k], kGuard) << "written past the end";
  EXPECT_EQ(Peak(mixer, 1024), 0) << "the effect has ended";
}

}  // namespace
}  // namespace fy

namespace fy {
namespace {

// The music runs for most of a minute before it comes round again, its four parts are
// different tunes (no part a copy of another), and it never clips.
TEST(AudioMixerMusicTest, SeveralDifferentPartsBeforeItRepeats) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  view::AudioMixer mixer;
  const std::vector<float>& music = mixer.loopSamples(view::Loop::Music);
  ASSERT_GE(music.size(), static_cast<size_t>(40 * view::AudioMixer::kRate)) << "a short loop repeats too soon";
  float peak = 0;
  for (float v : music) peak = std::max(peak, std::abs(v));
  EXPECT_GT(peak, 0.05f);
  EXPECT_LT(peak, 0.9f);
  const size_t part = music.size() / 4;
  for (size_t a = 0; a < 4; ++a) {
    for (size_t b = a + 1; b < 4; ++b) {
      double ab = 0, aa = 0, bb = 0;
      for (size_t i = 0; i < part; ++i) {
        const double x = music[a * part + i], y = music[b * part + i];
        ab += x * y, aa += x * x, bb += y * y;
      }
      EXPECT_LT(ab / std::sqrt(aa * bb), 0.95) << "parts " << a << " and " << b << " sound the same";
    }
  }
}

}  // namespace
}  // namespace fy
