/*
 * Forwards presses and releases to `purchase`; while that reference is empty, both are ignored.
 */
#include "core/LockedLot.h"

namespace fy {

void LockedLot::OnPointerPressed() {
  if (purchase) purchase->OnPointerPressed();
}

void LockedLot::OnPointerReleased() {
  if (purchase) purchase->OnPointerReleased();
}

}  // namespace fy
