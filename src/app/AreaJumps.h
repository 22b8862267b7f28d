#pragma once
#include <string>
#include <vector>

#include "platform/core/Ref.h"

namespace fy {

class World;
class Text;
class SwipeMovement;
class PHManager;
class CFGamePlay;
namespace ShipDevelopment {
class DevelopmentLine;
}

/// The window's area buttons over the main scene: crusher, factory, power house, ships,
/// planes, in SwipeMovement::positions order. A jump flies the camera to the area's viewing
/// point; a locked area shows its price; a bought area with a stock shows its stock count,
/// read from the game's stock label (which the window hides in favour of the badge).
class AreaJumps {
 public:
  static constexpr int kAreas = 5;
  struct Area {
    std::string name;
    bool bought = true;
    std::string price;      ///< "20K" while locked, else empty
    std::string stock;      ///< the stock label's text once bought (may be empty)
    bool available = true;  ///< a jump would fly now (not while the tutorial drives the camera)
  };

  /// The areas as they stand; empty in a scene without the camera rig (side scenes) and
  /// while an upgrade panel is open (the panel has the screen). Also turns on the window's
  /// ground-following drag on the rig.
  std::vector<Area> Read(World& world);
  /// Flies to area `index` when the camera may move; false when not.
  bool Jump(World& world, int index);

  /// 950 -> "950", 12000 -> "12K", 1500000 -> "1.5M".
  static std::string ShortPrice(int coins);

 private:
  void Find(World& world);

  Ref<SwipeMovement> rig_;
  Ref<CFGamePlay> factory_;
  Ref<PHManager> power_;
  Ref<ShipDevelopment::DevelopmentLine> ships_;
  Ref<ShipDevelopment::DevelopmentLine> planes_;
};

}  // namespace fy
