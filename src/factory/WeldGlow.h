#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace fy {

class ParticleEffect;

/// A welding robot's glow at its torch tip (built only where the world is shown in a window):
/// its object's renderer shows, flickering, while the torch plays, and hides otherwise.
class WeldGlow : public Behaviour<WeldGlow> {
 public:
  /// The torch whose playing lights the glow.
  Ref<ParticleEffect> torch;

  /// Takes the object's scale as the glow's full size.
  void Start() override;
  /// Shows the renderer while the torch plays, its size flickering with the game clock.
  void Update() override;

 private:
  Vec3 fullSize_{1};
};

}  // namespace fy
