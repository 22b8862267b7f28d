#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/Ref.h"

namespace fy {

class World;
class PyramidStack;
class ConveyorBelt;

/// What the game did this frame that the window turns into sound, read from what the game
/// shows and stores: a press on the world or on a button (a panel's close among them), coins landing, a purchase, an
/// unlock, a refused purchase, a block pressed by a crusher; and how loud the belts run.
class SoundCues {
 public:
  struct Cues {
    bool tap = false, coins = false, purchase = false, unlock = false, refused = false, crusher = false;
    float belts = 0;  ///< 0..1
  };
  /// Seconds between two crusher sounds at most (several presses run at once).
  static constexpr double kCrusherGap = 0.25;

  /// This frame's cues; call once after each frame of the world. The first call only looks.
  Cues Read(World& world);

 private:
  bool started_ = false;
  int coins_ = 0;
  int unlocks_ = 0;
  bool refusedShown_ = false;
  uint64_t selections_ = 0;  // the UI's button presses at the last read
  double lastCrusher_ = -1;
  std::vector<Ref<PyramidStack>> pyramids_;
  std::vector<int> stacked_;
  Ref<ConveyorBelt> belt_;
  bool lookedForBelts_ = false;
};

}  // namespace fy
