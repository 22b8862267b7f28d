#pragma once
#include <cstddef>
#include <cstdint>

#include "view/PrimitiveMeshes.h"

namespace fy::view {

/// True when the triangles form closed shells, each wound with its faces outward (by the
/// right-hand rule, the normal a face's winding gives points out of the solid): then no
/// back face can ever be seen, and a renderer may skip them. Corners match by position (to
/// 1e-4), as flat-shaded meshes repeat them per face. Open surfaces, shells turned inside
/// out and empty meshes give false: such a mesh must be drawn from both sides.
bool IsClosedOutward(const MeshVertex* vertices, size_t vertexCount, const uint32_t* indices, size_t indexCount);

}  // namespace fy::view
