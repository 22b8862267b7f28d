#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace fy {

/// The main scene's switch that holds every scrap machine's spawning, as the machines see it.
/// MainManager implements it (its `stopGlobalProduction`) and registers itself as the live one.
class ProductionSwitch {
 public:
  /// True while the live switch holds production; false when the scene has none.
  static bool Stopped();

  /// True while production is held.
  virtual bool productionStopped() const = 0;

 protected:
  /// Makes `owner` (a component that implements this interface) the live switch.
  static void Register(Component& owner);
  ~ProductionSwitch() = default;

 private:
  static inline Ref<Component> live_;
};

}  // namespace fy
