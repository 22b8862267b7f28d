#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace fy {

class Renderer;

/// Scrolls its belt mesh's texture while enabled; the line controller switches belts on
/// and off. The offset is a function of game time, so a belt enabled again jumps to where
/// the current time puts it.
class ConveyorBelt : public Behaviour<ConveyorBelt> {
 public:
  /// Texture offset per second of game time along x.
  float scrollSpeedX = 0.5f;
  /// Texture offset per second of game time along y.
  float scrollSpeedY = 0.5f;
  /// The belt's renderer, found in Start.
  Ref<Renderer> rend;

  /// Finds the renderer and makes its main texture repeat.
  void Start() override;
  /// Offset = game time x scroll speeds.
  void Update() override;
};

}  // namespace fy
