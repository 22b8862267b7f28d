#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace fy {

class Transform;

/// Lets the player skip watching the first truck's drive: a tap on the scene (not on a
/// widget) while the tutorial follows the truck jumps the camera to where it goes next,
/// the delivery view. The truck drives on as before, so it arrives when it would have.
class TruckWatchSkip : public Behaviour<TruckWatchSkip> {
 public:
  /// Where the camera waits for the truck (the tutorial's delivery marker).
  Ref<Transform> deliveryView;

  /// Watches for the tap.
  void Update() override;
  /// True once the watching was skipped.
  bool skipped() const { return skipped_; }

 private:
  bool skipped_ = false;
};

}  // namespace fy
