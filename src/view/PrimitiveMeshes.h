#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/MeshRenderer.h"

namespace fy::view {

/// One vertex of a lit mesh: position and outward normal in the mesh's own space.
struct MeshVertex {
  Vec3 position;
  Vec3 normal;
};

/// Triangles of a mesh on the CPU, indexed.
struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<uint32_t> indices;
};

/// The built-in shapes at the engine's unit sizes (see PrimitiveShape), centred on the
/// origin, with smooth normals on curved surfaces and flat ones on faces. Mesh gives a unit
/// cube: the view has no mesh files and stands a box in for a named mesh.
MeshData BuildPrimitive(PrimitiveShape shape);

}  // namespace fy::view
