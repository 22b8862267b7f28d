// The mixer's signals on known tones: what each sound is made of (its pitch, its notes in
// order), how loops run round and wait, and the limits on voices, volumes and levels, at
// their edges and one past them. No device: the mixer is silent and Mix is called by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "view/AudioMixer.h"

namespace fy {
namespace {

using view::AudioMixer;
using view::Loop;
using view::Sound;

constexpr float kRate = AudioMixer::kRate;

std::unique_ptr<AudioMixer> SilentMixer() {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  auto mixer = std::make_unique<AudioMixer>();
  unsetenv("SDL_AUDIODRIVER");
  return mixer;
}

std::vector<float> Mixed(AudioMixer& mixer, int frames) {
  std::vector<float> out(static_cast<size_t>(2 * frames));
  mixer.Mix(out.data(), frames);
  return out;
}

float Peak(const std::vector<float>& v) {
  float peak = 0;
  for (float x : v) peak = std::max(peak, std::abs(x));
  return peak;
}

// The pitch of a plain tone over samples [from, to): zero crossings per second, halved.
float Pitch(const std::vector<float>& s, size_t from, size_t to) {
  int crossings = 0;
  for (size_t i = from + 1; i < to; ++i) crossings += (s[i - 1] < 0) != (s[i] < 0);
  return static_cast<float>(crossings) * 0.5f * kRate / static_cast<float>(to - from);
}

// How strongly `hz` sounds in samples [from, from + n) (Goertzel).
double Strength(const std::vector<float>& s, size_t from, size_t n, float hz) {
  const double w = 2 * 3.14159265358979 * hz / kRate, c = 2 * std::cos(w);
  double a = 0, b = 0;
  for (size_t i = from; i < from + n && i < s.size(); ++i) {
    const double v = s[i] + c * a - b;
    b = a;
    a = v;
  }
  return std::sqrt(std::max(0.0, a * a + b * b - c * a * b));
}

// When a note starts: the first 5 ms step at which its frequency reaches half its strongest.
double Onset(const std::vector<float>& s, float hz) {
  const size_t window = static_cast<size_t>(0.02f * kRate), hop = static_cast<size_t>(0.005f * kRate);
  double strongest = 0;
  for (size_t at = 0; at + window <= s.size(); at += hop) strongest = std::max(strongest, Strength(s, at, window, hz));
  for (size_t at = 0; at + window <= s.size(); at += hop)
    if (Strength(s, at, window, hz) >= strongest * 0.5) return static_cast<double>(at) / kRate;
  return -1;
}

struct SweepCase {
  Sound sound;
  float low, high;  // Hz: the tone stays within them and falls from one towards the other
};

class AudioMixerPitchTest : public ::testing::TestWithParam<SweepCase> {};

// A tap is a short high blip, a refusal a low one; both fall in pitch as they sound.
TEST_P(AudioMixerPitchTest, ABlipFallsWithinItsRange) {
  const auto mixer = SilentMixer();
  const std::vector<float>& s = mixer->samples(GetParam().sound);
  const size_t third = s.size() / 3;
  const float first = Pitch(s, 0, third), last = Pitch(s, 2 * third, s.size());
  EXPECT_GT(first, last) << "the blip does not fall";
  for (const float f : {first, last}) {
    EXPECT_GE(f, GetParam().low);
    EXPECT_LE(f, GetParam().high);
  }
}

INSTANTIATE_TEST_SUITE_P(Blips, AudioMixerPitchTest,
                         ::testing::Values(SweepCase{Sound::Tap, 850, 1250}, SweepCase{Sound::Refused, 140, 230}));

struct ChimeCase {
  Sound sound;
  std::vector<float> notes;  // Hz, in the order they are heard
};

class AudioMixerChimeTest : public ::testing::TestWithParam<ChimeCase> {};

// A chime's notes come one after the other, evenly, the first at once, and the last still
// rings before the sound ends.
TEST_P(AudioMixerChimeTest, NotesComeInOrderEvenlySpaced) {
  const auto mixer = SilentMixer();
  const std::vector<float>& s = mixer->samples(GetParam().sound);
  std::vector<double> onsets;
  for (const float hz : GetParam().notes) onsets.push_back(Onset(s, hz));
  EXPECT_LE(onsets.front(), 0.01) << "the first note is late";
  for (size_t k = 1; k < onsets.size(); ++k) {
    EXPECT_GT(onsets[k], onsets[k - 1] + 0.03) << "note " << k << " does not follow note " << k - 1;
    EXPECT_NEAR(onsets[k] - onsets[k - 1], onsets[1] - onsets[0], 0.011) << "uneven step before note " << k;
  }
  EXPECT_LT(onsets.back() + 0.2, static_cast<double>(s.size()) / kRate) << "the last note is cut off";
}

INSTANTIATE_TEST_SUITE_P(Chimes, AudioMixerChimeTest,
                         ::testing::Values(ChimeCase{Sound::Coins, {1318.5f, 1760}},
                                           ChimeCase{Sound::Purchase, {523.25f, 659.25f, 783.99f}},
                                           ChimeCase{Sound::Unlock, {523.25f, 659.25f, 783.99f, 1046.5f, 1318.5f}}));

// The music's third part plays the first part's tune an octave up: its first note, E5 in the
// first part, sounds at twice the pitch in the third.
TEST(AudioMixerLoopTest, TheThirdPartIsTheFirstAnOctaveUp) {
  const auto mixer = SilentMixer();
  const std::vector<float>& music = mixer->loopSamples(Loop::Music);
  const size_t part = music.size() / 4, note = static_cast<size_t>(0.3f * kRate);
  constexpr float kE5 = 659.25f;
  const double firstLow = Strength(music, 0, note, kE5), firstHigh = Strength(music, 0, note, 2 * kE5);
  const double thirdLow = Strength(music, 2 * part, note, kE5), thirdHigh = Strength(music, 2 * part, note, 2 * kE5);
  EXPECT_GT(firstLow, 2 * thirdLow) << "the third part still plays E5";
  EXPECT_GT(thirdHigh, 2 * firstHigh) << "the third part does not play E6";
}

// The belts' hum loops without a click and without a gap: the step from its last sample to
// its first is no bigger than steps inside it, and no stretch of it is silent.
TEST(AudioMixerLoopTest, TheBeltHumJoinsItsEndToItsStart) {
  const auto mixer = SilentMixer();
  const std::vector<float>& s = mixer->loopSamples(Loop::Belts);
  ASSERT_GT(s.size(), static_cast<size_t>(kRate));
  float step = 0;
  for (size_t i = 1; i < s.size(); ++i) step = std::max(step, std::abs(s[i] - s[i - 1]));
  EXPECT_LE(std::abs(s.front() - s.back()), step) << "a click where the loop comes round";
  const size_t window = static_cast<size_t>(0.01f * kRate);
  for (size_t at = 0; at + window <= s.size(); at += window) {
    const float loud = Peak(
        std::vector<float>(s.begin() + static_cast<ptrdiff_t>(at), s.begin() + static_cast<ptrdiff_t>(at + window)));
    ASSERT_GT(loud, 0.01f) << "silent at " << static_cast<float>(at) / kRate << " s";
  }
}

// A loop comes round to its start, and one turned down to nothing waits where it was: turned
// up again it goes on from there. Both channels carry it.
TEST(AudioMixerLoopTest, ALoopRunsRoundAndASilentLoopWaits) {
  const auto mixer = SilentMixer();
  mixer->SetVolumes(1, 0);
  mixer->SetLoopLevel(Loop::Belts, 1);
  const std::vector<float>& s = mixer->loopSamples(Loop::Belts);
  const int n = static_cast<int>(s.size());
  const std::vector<float> round = Mixed(*mixer, n + 50);
  int differ = 0;
  for (int i = 0; i < n + 50; ++i) {
    const float want = s[static_cast<size_t>(i % n)];
    differ += std::abs(round[static_cast<size_t>(2 * i)] - want) > 1e-6f;
    differ += std::abs(round[static_cast<size_t>(2 * i + 1)] - want) > 1e-6f;
  }
  EXPECT_EQ(differ, 0) << "the loop does not come round to its start";

  mixer->SetLoopLevel(Loop::Belts, 0);
  EXPECT_EQ(Peak(Mixed(*mixer, 700)), 0) << "a loop at level 0 is heard";
  mixer->SetLoopLevel(Loop::Belts, 1);
  const std::vector<float> resumed = Mixed(*mixer, 10);
  for (int i = 0; i < 10; ++i)
    EXPECT_NEAR(resumed[static_cast<size_t>(2 * i)], s[static_cast<size_t>(50 + i)], 1e-6f) << "frame " << i;
}

// The belts follow the effects volume and the music its own; each loop's level scales it.
TEST(AudioMixerLoopTest, EachLoopFollowsItsOwnVolume) {
  struct Case {
    Loop loop;
    float level, sound, music, gain;  // gain: what the loop's samples come out times
  };
  const Case cases[] = {
      {Loop::Belts, 1, 1, 0, 1},           {Loop::Belts, 1, 0, 1, 0}, {Loop::Belts, 0.5f, 1, 1, 0.5f},
      {Loop::Belts, 1, 0.25f, 1, 0.25f},   {Loop::Music, 1, 0, 1, 1}, {Loop::Music, 1, 1, 0, 0},
      {Loop::Music, 0.5f, 0, 0.5f, 0.25f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "loop " << static_cast<int>(c.loop) << " level " << c.level << " sound "
                                    << c.sound << " music " << c.music);
    const auto mixer = SilentMixer();
    mixer->SetVolumes(c.sound, c.music);
    mixer->SetLoopLevel(c.loop, c.level);
    const std::vector<float>& s = mixer->loopSamples(c.loop);
    const std::vector<float> out = Mixed(*mixer, 4096);
    float worst = 0;
    for (size_t i = 0; i < 4096; ++i) worst = std::max(worst, std::abs(out[2 * i + 1] - s[i] * c.gain));
    EXPECT_LT(worst, 1e-6f);
  }
}

// Volumes and levels outside 0..1 are held at the nearest end.
TEST(AudioMixerLimitTest, VolumesAndLevelsAreHeldToZeroToOne) {
  struct Case {
    float asked, heard;
  };
  for (const Case c : {Case{-0.5f, 0}, Case{0, 0}, Case{1, 1}, Case{1.5f, 1}}) {
    SCOPED_TRACE(testing::Message() << "asked " << c.asked);
    const auto effects = SilentMixer();
    effects->SetVolumes(c.asked, 0);
    effects->Play(Sound::Tap);
    const std::vector<float>& tap = effects->samples(Sound::Tap);
    EXPECT_NEAR(Peak(Mixed(*effects, static_cast<int>(tap.size()))), Peak(tap) * c.heard, 1e-6f) << "effects volume";

    const auto music = SilentMixer();
    music->SetVolumes(0, c.asked);
    music->SetLoopLevel(Loop::Music, 1);
    const std::vector<float>& song = music->loopSamples(Loop::Music);
    const std::vector<float> out = Mixed(*music, 2048);
    EXPECT_NEAR(Peak(out), Peak(std::vector<float>(song.begin(), song.begin() + 2048)) * c.heard, 1e-6f)
        << "music volume";

    const auto belts = SilentMixer();
    belts->SetVolumes(1, 0);
    belts->SetLoopLevel(Loop::Belts, c.asked);
    const std::vector<float>& hum = belts->loopSamples(Loop::Belts);
    EXPECT_NEAR(Peak(Mixed(*belts, 2048)), Peak(std::vector<float>(hum.begin(), hum.begin() + 2048)) * c.heard, 1e-6f)
        << "loop level";
  }
}

// One effect sounds at most eight times at once; a ninth press is not heard.
TEST(AudioMixerLimitTest, AtMostEightOfOneEffect) {
  for (const int presses : {1, 7, 8, 9, 12}) {
    const auto mixer = SilentMixer();
    mixer->SetVolumes(0.1f, 0);  // eight taps together stay well under full scale
    for (int k = 0; k < presses; ++k) mixer->Play(Sound::Tap);
    const float one = Peak(mixer->samples(Sound::Tap)) * 0.1f;
    EXPECT_NEAR(Peak(Mixed(*mixer, 2000)), one * static_cast<float>(std::min(presses, 8)), 1e-5f)
        << presses << " presses";
  }
}

// All effects together: 32 voices at most. The 32nd starts; past them a new one is dropped
// and what plays is unchanged.
TEST(AudioMixerLimitTest, ThirtyTwoVoicesAtMost) {
  const Sound eightEach[] = {Sound::Tap, Sound::Coins, Sound::Purchase, Sound::Unlock};
  const auto mix = [&](int voices, bool extra) {
    const auto mixer = SilentMixer();
    mixer->SetVolumes(0.01f, 0);
    for (int k = 0; k < voices; ++k) mixer->Play(eightEach[k / 8]);
    if (extra) mixer->Play(Sound::Crusher);
    return Mixed(*mixer, 4000);
  };
  EXPECT_TRUE(mix(31, true) != mix(31, false)) << "the 32nd voice was not heard";
  EXPECT_TRUE(mix(32, true) == mix(32, false)) << "a 33rd voice was heard";
}

// A mix in small pieces is the same as one long mix: voices and loops carry on where the
// last piece left them, and nothing is written past the frames asked for.
TEST(AudioMixerLimitTest, MixingInPiecesIsMixingAtOnce) {
  const auto setUp = [] {
    auto mixer = SilentMixer();
    mixer->SetVolumes(0.5f, 0.5f);
    mixer->SetLoopLevel(Loop::Belts, 0.7f);
    mixer->SetLoopLevel(Loop::Music, 1);
    mixer->Play(Sound::Unlock);
    mixer->Play(Sound::Crusher);
    return mixer;
  };
  constexpr int kFrames = 30000, kPiece = 997;
  const auto whole = setUp();
  const std::vector<float> once = Mixed(*whole, kFrames);
  const auto pieces = setUp();
  constexpr float kGuard = 777.0f;
  std::vector<float> joined(2 * kFrames + 2 * kPiece, kGuard);
  for (int at = 0; at < kFrames; at += kPiece) {
    const int n = std::min(kPiece, kFrames - at);
    pieces->Mix(joined.data() + 2 * at, n);
    ASSERT_EQ(joined[static_cast<size_t>(2 * (at + n))], kGuard) << "written past the piece at " << at;
  }
  joined.resize(once.size());
  EXPECT_TRUE(joined == once) << "the pieces differ from the whole";
}

}  // namespace
}  // namespace fy
