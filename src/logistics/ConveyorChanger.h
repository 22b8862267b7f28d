#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace fy {

class Collider;
class Transform;

/// A belt junction: items tagged targetTag that enter its trigger are moved onto another
/// belt at targetPos and turned to its heading (0.4 s); other items ride through.
class ConveyorChanger : public Behaviour<ConveyorChanger> {
 public:
  /// Seconds of the move and turn onto the other belt.
  static constexpr float kMoveSeconds = 0.4f;

  /// Tag of the items to steer.
  std::string targetTag;
  /// Point and heading on the other belt.
  Ref<Transform> targetPos;

  /// Steers an entering item with targetTag.
  void OnTriggerEnter(Collider& other) override;
};

}  // namespace fy
