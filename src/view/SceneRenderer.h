#pragma once
#include <array>
#include <memory>

#include "platform/core/Math.h"
#include "view/BillboardBatch.h"
#include "view/GlMesh.h"
#include "view/GlProgram.h"

namespace fy {
class World;
}

namespace fy::view {

/// Draws a world's 3D content from its main camera: lit primitive shapes of every enabled
/// MeshRenderer, flat SpriteRenderers, and ParticleEffects while they play. Holds GL
/// objects: make and destroy it with the window's context current.
class SceneRenderer {
 public:
  SceneRenderer();
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  /// Clears the framebuffer (`pixels` wide and high) to the main camera's background and
  /// draws the scene; with no camera only the clear happens.
  void Draw(World& world, Vec2 pixels);

 private:
  const GlMesh& ShapeMesh(int shape) const { return *shapes_[static_cast<size_t>(shape)]; }

  GlProgram lit_;
  GlProgram billboard_;
  std::array<std::unique_ptr<GlMesh>, 7> shapes_;  // by PrimitiveShape
  BillboardBatch particles_;
};

}  // namespace fy::view
