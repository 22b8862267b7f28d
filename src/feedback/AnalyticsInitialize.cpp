#include "feedback/AnalyticsInitialize.h"

#include "platform/analytics/Analytics.h"
#include "platform/core/World.h"

#if defined(__APPLE__)
#include <TargetConditionals.h>
#endif

namespace fy {
namespace {
#if defined(TARGET_OS_IOS) && TARGET_OS_IOS
constexpr bool kRunsOnIos = true;
#else
constexpr bool kRunsOnIos = false;
#endif
}  // namespace

void AnalyticsInitialize::Awake() {
  Analytics& analytics = world().analytics();
  if constexpr (kRunsOnIos) {
    // The service may be asked again by a later scene: initialise on whichever world is
    // current when the answer arrives.
    analytics.RequestTrackingAuthorization([](bool /*authorized*/) { World::current().analytics().Initialize(); });
  } else {
    analytics.Initialize();
  }
}

}  // namespace fy
