/*
 * Casts the last registered component to the interface on each query; with none, Stopped returns
 * false.
 */
#include "core/ProductionSwitch.h"

namespace fy {

bool ProductionSwitch::Stopped() {
  const auto* live = dynamic_cast<const ProductionSwitch*>(live_.get());
  return live && live->productionStopped();
}

void ProductionSwitch::Register(Component& owner) { live_ = &owner; }

}  // namespace fy
