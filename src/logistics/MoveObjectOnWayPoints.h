#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace fy {

class GameObject;

/// Moves its object from point to point, one whole segment per second, only while the
/// primary pointer is held; after the last point it heads back to the first.
class MoveObjectOnWayPoints : public Behaviour<MoveObjectOnWayPoints> {
 public:
  /// The point being approached.
  Vec3 targetVector{0, 0, 0};
  /// Index of the next point to take as target.
  int wayIndex = 0;
  /// 1 while the pointer is held, else 0.
  float speed = 0;
  /// The object's position when the current target was taken.
  Vec3 oldPos{0, 0, 0};
  /// The points in travel order.
  std::vector<Ref<GameObject>> trackPoints;

  /// Starts at rest, aimed at the first point.
  void Start() override;
  /// Picks the next point within 1 unit, turns toward it and steps along the segment.
  void Update() override;
};

}  // namespace fy
