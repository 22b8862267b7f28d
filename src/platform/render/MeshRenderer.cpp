/*
 * Gives a mesh renderer its local box: one set by the caller wins, otherwise the shape picks a
 * fixed one.
 */
#include "platform/render/MeshRenderer.h"

namespace fy {

Bounds MeshRenderer::ShapeBounds(PrimitiveShape s) {
  switch (s) {
    case PrimitiveShape::Cube:
    case PrimitiveShape::Sphere:
    case PrimitiveShape::Mesh: return {{0, 0, 0}, {0.5f, 0.5f, 0.5f}};
    case PrimitiveShape::Cylinder:
    case PrimitiveShape::Capsule: return {{0, 0, 0}, {0.5f, 1, 0.5f}};
    // The second triple is half sizes, so a 10 x 10 plane gives 5, 0, 5.
    case PrimitiveShape::Plane: return {{0, 0, 0}, {5, 0, 5}};
    case PrimitiveShape::Quad: return {{0, 0, 0}, {0.5f, 0.5f, 0}};
  }
  return {{0, 0, 0}, {0.5f, 0.5f, 0.5f}};
}

Bounds MeshRenderer::localBounds() const { return customBounds_ ? *customBounds_ : ShapeBounds(shape); }

}  // namespace fy
