#pragma once
#include "platform/core/Component.h"

namespace fy {

/// Starts the analytics service when the game starts: at once, or on iOS once the
/// tracking-authorisation request has been answered (whatever the answer).
class AnalyticsInitialize : public Behaviour<AnalyticsInitialize> {
 public:
  /// Initialises the service (or asks for tracking authorisation first on iOS).
  void Awake() override;
};

}  // namespace fy
