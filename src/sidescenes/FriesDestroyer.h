#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace fy {

class GameObject;

/// On a batch holder whose children are pieces of fries: from 1 s after its first activation
/// it watches its pieces and destroys itself (with them) once none of them is active.
class FriesDestroyer final : public Behaviour<FriesDestroyer> {
 public:
  /// The holder's direct children, in child order, taken on first activation.
  std::vector<Ref<GameObject>> childObjects;
  /// True from 1 s after first activation: the holder then watches its pieces.
  bool IsDetectingStarted = false;

  /// Takes the children and starts the watch 1 s later.
  void Start() override;
  /// Destroys the holder once the watch runs and no piece is active.
  void Update() override;
  /// Starts the watch (called 1 s after first activation).
  void ActiveDetection();
};

}  // namespace fy
