#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace fy {

class Collider;
class GameObject;

/// Trigger volume at the bottom of the fryer: a piece of fries (raw or fried) that lands in
/// it is taken out of the scene (deactivated) `delay` seconds later.
class FriesBasket final : public Behaviour<FriesBasket> {
 public:
  /// Game seconds a piece lies in the basket before it goes.
  float delay = 1.5f;

  /// Notes the landing time of a piece (once per piece).
  void OnTriggerEnter(Collider& other) override;
  /// Deactivates the pieces whose time in the basket is up.
  void Update() override;

 private:
  struct Landed {
    Ref<GameObject> piece;
    double due = 0;
  };
  std::vector<Landed> landed_;
};

}  // namespace fy
