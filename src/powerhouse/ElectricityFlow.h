#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/sequence/Sequence.h"

namespace fy {

class GameObject;

/// Streams glowing orbs along a power line while its object is shown: an orb leaves
/// startPoint every 1.5 s and takes 6 s to reach endPoint, where it goes dark. Each time the
/// object is shown the stream starts again from the first orb.
class ElectricityFlow : public Behaviour<ElectricityFlow> {
 public:
  /// The orbs, sent in array order.
  std::vector<Ref<GameObject>> electricityOrbs;
  /// Where each orb sets off.
  Ref<GameObject> startPoint;
  /// Where each orb goes dark.
  Ref<GameObject> endPoint;

  /// Restarts the stream: every orb dark and still, then the sequence from the first orb.
  void OnEnable() override;
  /// The stream (timed sequence, run under its own name).
  Sequence StartFlowElectricity();

  /// Seconds between two orbs leaving the start.
  static constexpr double kOrbGap = 1.5;
  /// Seconds an orb takes from start to end.
  static constexpr float kTripSeconds = 6;
};

}  // namespace fy
