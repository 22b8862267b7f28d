#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/MeshRenderer.h"

namespace fy::view {

/// One vertex of a lit mesh: position and outward normal in the mesh's own space, and a
/// colour the object's colour multiplies (white on the built-in shapes). Laid out as
/// ModelVertex, so a model's parts upload the same way.
struct MeshVertex {
  Vec3 position;
  Vec3 normal;
  Vec4 color{1, 1, 1, 1};
};

/// Triangles of a mesh on the CPU, indexed.
struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<uint32_t> indices;
};

/// The built-in shapes at the engine's unit sizes (see PrimitiveShape), centred on the
/// origin, with smooth normals on curved surfaces and flat ones on faces. Mesh gives a unit
/// cube: the stand-in for a named model that cannot be found.
MeshData BuildPrimitive(PrimitiveShape shape);

}  // namespace fy::view
