#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace fy {

class GameObject;
class Transform;

/// The trash-picking robot's magnet: picks every trash piece up onto its hang point and
/// drops them all again. Called by the content (animation cues or buttons).
class RoboticTrashScene final : public Behaviour<RoboticTrashScene> {
 public:
  /// The trash pieces; each carries a Rigidbody.
  std::vector<Ref<GameObject>> trashObjects;
  /// For each piece, where it hangs on the magnet (world position and rotation).
  std::vector<Ref<Transform>> initialTransforms;
  /// The magnet the pieces hang from.
  Ref<GameObject> magnet;

  /// Puts every piece, kinematic and active, on its hang point under `magnet`.
  void PickupItems();
  /// Makes every piece dynamic and detaches it where it is, so that it falls.
  void DropItems();
};

}  // namespace fy
