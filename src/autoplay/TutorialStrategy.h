#pragma once
#include "autoplay/Strategy.h"

namespace fy {

/// Plays the tutorial (as every strategy does), then buys nothing: now and then it taps
/// the ground by the factory line a few times to speed the line up. The idle player.
class TutorialStrategy final : public Strategy {
 public:
  const char* name() const override { return "tutorial"; }
  Choice Choose(const Situation& s) override;
  bool buys() const override { return false; }

 private:
  /// Game seconds of the next burst of taps, and the taps left in the running one.
  double nextBurst_ = 0;
  int tapsLeft_ = 0;
};

}  // namespace fy
