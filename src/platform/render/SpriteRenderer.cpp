/*
 * Derives sprite bounds from half its size, flat in Z.
 */
#include "platform/render/SpriteRenderer.h"

namespace fy {

Bounds SpriteRenderer::localBounds() const { return {{0, 0, 0}, {size.x * 0.5f, size.y * 0.5f, 0}}; }

}  // namespace fy
