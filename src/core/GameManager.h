#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace fy {

class GameObject;
class Transform;

/// Scene-wide settings: reward tables, the car line's speed settings, shared templates,
/// reference points and colours. One per scene, reached through `instance`.
class GameManager : public Behaviour<GameManager> {
 public:
  /// Authored phase of the game; nothing changes it at run time.
  enum class GameState : int32_t { start = 0, playing = 1, fail = 2, win = 3 };

  /// The scrap trucks, started together once the pyramid stack first holds scrap.
  std::vector<Ref<GameObject>> allTrucks;
  /// Tint of the child images of an upgrade button that cannot be pressed.
  Color disabledUicolor{0.5f, 0.5f, 0.5f, 1};
  /// Template of the floating dollar pop-up; copies go under the template's own parent.
  Ref<GameObject> dollarSign;
  /// Reference points of the car factory line: [2] gives the hand-over x, the last the exit.
  std::vector<Ref<Transform>> positions;
  /// The component created last; empty before any is created or once it is destroyed.
  static inline Ref<GameManager> instance;
  /// Coins per piece of scrap placed on the pyramid stack (before the multiplier).
  int stackDevelopmentBonus = 500;
  /// Waypoint movers move only while this is not `start`.
  GameState gameState = GameState::start;
  /// Coins per finished vehicle, indexed by the add-robot level.
  std::vector<int> vehicleWeldBonus{200};
  /// Coins per finished ship, indexed by the ship line's crane level.
  std::vector<int> shipDevelopmentBonus{200};
  /// Coins per power-house payout, indexed by the chimney level.
  std::vector<int> powerGenerationBonus{200};
  /// Coins per finished plane, indexed by the plane line's crane level.
  std::vector<int> planeDevelopmentBonus{200};
  /// Authored defaults of the three line-speed settings below; the car factory's own copies
  /// and the factory balance start from these.
  static constexpr float kDefaultGameSpeedInc = 0.1f;
  static constexpr float kDefaultMaxSpeed = 3;
  static constexpr float kDefaultResetTime = 0.5f;
  /// Speed step of the car factory line.
  float gameSpeedInc = kDefaultGameSpeedInc;
  /// Top speed of the car factory line.
  float maxSpeed = kDefaultMaxSpeed;
  /// Seconds before the line falls back from a raised speed.
  float resetTime = kDefaultResetTime;
  /// Spawn and show the alternative vehicle set.
  bool legoVehicles = false;
  /// Body colours; each new vehicle picks one at random.
  std::vector<Color> vehicleColors;

  /// Registers this component in `instance`.
  void Awake() override;
};

}  // namespace fy
