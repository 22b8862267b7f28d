#pragma once
#include <cstdint>

#include "core/ObjectType.h"
#include "platform/core/Component.h"

namespace fy {

/// Sits on a tappable building (with a collider) and decides from its kind what a tap does:
/// a release within 0.5 s of the press, while no panel is open, opens the building's panel
/// and flies the camera there (crushers also report the first tap to the tutorial; the
/// factory waits for the tutorial; a crusher buy spot buys the next crusher).
class ClickDetection : public Behaviour<ClickDetection> {
 public:
  /// Kind of building; also indexes the camera's viewing points and the upgrade panels.
  using ObjectType = fy::ObjectType;

  /// Length of the tap window opened by a press, seconds of game time.
  static constexpr float kTapWindow = 0.5f;

  /// Kind of building.
  ObjectType type = ObjectType::Truck;
  /// Time left in which a release still counts as a tap, seconds.
  float clickTime = 0;
  /// Crusher number (0 to 5) for Crusher buildings.
  int id = 0;
  /// This component already reported the first crusher tap to the tutorial.
  bool clickedFirst = false;
  /// This component already reported the first factory tap to the tutorial.
  bool clickedFactory = false;

  /// Runs the tap window down.
  void Update() override;
  /// Opens the tap window.
  void OnPointerPressed() override;
  /// Performs the tap when it counts.
  void OnPointerReleased() override;

  /// Performs a counted tap of this building's kind (no window or panel check).
  void PerformTap();

 private:
  void OpenPanel();
};

}  // namespace fy
