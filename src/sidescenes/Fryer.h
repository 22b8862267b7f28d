#pragma once
#include <memory>

#include "platform/core/Component.h"

namespace fy {

class Collider;
class Material;
class Transform;

/// The fryer's trigger volume: browns every raw piece of fries ("Fries") that enters it,
/// shakes it for 3 s and retags it "FriedFries", so each piece is fried once.
class Fryer final : public Behaviour<Fryer> {
 public:
  /// Material given to the first child (the visible mesh) of a fried piece; shared.
  std::shared_ptr<Material> friedPotatoMaterial;

  /// Fries a raw piece; anything else is ignored.
  void OnTriggerEnter(Collider& other) override;
  /// Shakes the fried piece's mesh in place for 3 s.
  void ShakePosition(Transform& fries);
};

}  // namespace fy
