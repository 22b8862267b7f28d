#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace fy {

class GameObject;
class ParticleEffect;

namespace ShipDevelopment {

/// Data of one ship or plane of the ship and plane lines: its parts in build order, its
/// exit effects and its build state. Every frame it watches for the cranes' report and hands
/// the finished item to its line once (ships to SDGamePlay, planes to PDGamePlay).
class References : public Behaviour<References> {
 public:
  /// Build state: cranes set `fix` after the last part; the hand-over sets `deployed`.
  enum class ItemState : int32_t { demaged = 0, fix = 1, deployed = 2 };
  /// Kind of item; only `ship` and `plane` have behaviour.
  enum class ItemType : int32_t {
    ship = 0,
    crane = 1,
    spray = 2,
    weldAblePart = 3,
    robotPart = 4,
    clutch = 5,
    plane = 6,
  };
  /// Names of a ship's six part slots (content labels; nothing reads them).
  enum class WeldAblePartName : int32_t {
    backFunnel = 0,
    frontBridge = 1,
    backContainer = 2,
    frontContainer = 3,
    middleLeftContainer = 4,
    middleRightContainer = 5,
  };

  /// The parts in build order; inactive until a crane fixes them.
  std::vector<Ref<GameObject>> parts;
  /// Played one after another (0.3 s apart) as a finished ship leaves.
  std::vector<Ref<ParticleEffect>> splashParticles;
  /// Played one a frame after the splash effects.
  std::vector<Ref<ParticleEffect>> followParticles;
  /// Part indexes at which a crane aims its arm 5 degrees less.
  std::vector<int> rightRotationIndexs{2, 3};
  /// Build state, from `demaged` to `fix` (cranes) to `deployed` (hand-over).
  ItemState itemState = ItemState::demaged;
  /// `ship` on ships, `plane` on planes.
  ItemType itemType = ItemType::ship;

  /// Hands a fixed item to its line, once.
  void Update() override;
};

}  // namespace ShipDevelopment
}  // namespace fy
