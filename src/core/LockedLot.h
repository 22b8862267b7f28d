#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace fy {

/// The tap volume of a locked area's lot: a press and a release anywhere on the lot reach
/// the area's purchase (its manager's own press and release), whatever the area's delivery
/// trigger is doing. Part of the locked look, so it goes with it once the area is bought.
class LockedLot : public Behaviour<LockedLot> {
 public:
  /// The component that buys the area on a tap (the power house or a development line).
  Ref<Component> purchase;

  /// Passes the press on.
  void OnPointerPressed() override;
  /// Passes the release on.
  void OnPointerReleased() override;
};

}  // namespace fy
