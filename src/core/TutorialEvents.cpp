/*
 * Casts the last registered component to the interface on each call, giving null without one.
 */
#include "core/TutorialEvents.h"

namespace fy {

TutorialEvents* TutorialEvents::Live() { return dynamic_cast<TutorialEvents*>(live_.get()); }

void TutorialEvents::Register(Component& walkthrough) { live_ = &walkthrough; }

}  // namespace fy
