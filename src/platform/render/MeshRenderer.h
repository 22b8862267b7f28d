#pragma once
#include <optional>
#include <string>

#include "platform/render/Renderer.h"

namespace fy {

/// Built-in shapes the view can draw without a mesh file, at the engine's unit sizes.
enum class PrimitiveShape {
  Cube,      // 1 x 1 x 1
  Sphere,    // diameter 1
  Cylinder,  // diameter 1, height 2 (along Y)
  Capsule,   // diameter 1, height 2 (along Y)
  Plane,     // 10 x 10 on XZ, facing +Y
  Quad,      // 1 x 1 on XY, facing -Z
  Mesh,      // the named mesh in `mesh`
};

/// Draws a primitive shape or a named mesh with its material slots (one per sub-mesh).
class MeshRenderer final : public Behaviour<MeshRenderer, Renderer> {
 public:
  MeshRenderer() = default;
  explicit MeshRenderer(PrimitiveShape s) : shape(s) {}

  PrimitiveShape shape = PrimitiveShape::Cube;
  /// Mesh id the view looks up when shape is Mesh.
  std::string mesh;

  /// Authored local bounds when set, else the shape's (a unit cube for named meshes).
  Bounds localBounds() const override;
  /// Overrides the local bounds (named meshes whose size content knows).
  void SetLocalBounds(const Bounds& b) { customBounds_ = b; }
  /// Local bounds of a primitive at its unit size.
  static Bounds ShapeBounds(PrimitiveShape shape);

 private:
  std::optional<Bounds> customBounds_;
};

}  // namespace fy
