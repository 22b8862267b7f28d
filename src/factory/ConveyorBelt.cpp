/*
 * Scrolls a belt by deriving its texture offset from game time on each update; Start must first
 * find the renderer, without which Update does nothing.
 */
#include "factory/ConveyorBelt.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/log/Log.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"

namespace fy {

void ConveyorBelt::Start() {
  rend = gameObject().GetComponent<Renderer>();
  if (!rend) {
    Log::Error("ConveyorBelt on \"" + name() + "\" has no renderer to scroll");
    return;
  }
  // Offsets grow past 1 with time, so the texture has to wrap around.
  rend->material().wrapMode = TextureWrap::Repeat;
}

void ConveyorBelt::Update() {
  if (!rend) return;
  const float t = static_cast<float>(Time::time());
  rend->material().mainTextureOffset = Vec2(t * scrollSpeedX, t * scrollSpeedY);
}

}  // namespace fy
