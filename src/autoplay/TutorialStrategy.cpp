#include "autoplay/TutorialStrategy.h"

namespace fy {

namespace {

// A burst of taps every half minute or so; the line's speed decays within seconds, so the
// taps only ever lift it for a moment, as an idle player's would.
constexpr double kBurstEvery = 30;
constexpr int kTapsPerBurst = 5;

}  // namespace

Choice TutorialStrategy::Choose(const Situation& s) {
  if (tapsLeft_ == 0 && s.now >= nextBurst_) {
    tapsLeft_ = kTapsPerBurst;
    nextBurst_ = s.now + kBurstEvery;
  }
  if (tapsLeft_ == 0) return Choice::Wait();
  --tapsLeft_;
  return Choice::SpeedTap();
}

}  // namespace fy
