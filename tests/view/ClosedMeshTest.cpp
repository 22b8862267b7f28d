// Which meshes may lose their back faces: only closed shells wound outward.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "view/ClosedMesh.h"
#include "view/PrimitiveMeshes.h"

namespace fy::view {
namespace {

// Flat-shaded: every triangle has corners of its own, as the model files have them.
void AddTriangle(MeshData& m, Vec3 a, Vec3 b, Vec3 c) {
  // Corners are never shared by index, so neighbouring triangles meet only by position, and the
  // check has to match edges that way. The normal is the same for every corner and tells nothing
  // about the winding.
  for (const Vec3& p : {a, b, c}) {
    m.indices.push_back(static_cast<uint32_t>(m.vertices.size()));
    m.vertices.push_back(MeshVertex{p, Vec3(0, 1, 0), Vec4(1)});
  }
}

// A box round `centre`, every face wound outward unless `inward`.
void AddBox(MeshData& m, Vec3 centre, Vec3 half, bool inward = false) {
  // Three axes with two sides each give six faces, or 12 triangles and 36 indices. The +z face
  // comes last.
  for (int axis = 0; axis < 3; ++axis) {
    for (const float side : {-1.0f, 1.0f}) {
      Vec3 n(0), u(0), v(0);
      n[axis] = side;
      // Taking the next two axes in cyclic order makes u x v point along +axis: for x, u is y and
      // v is z.
      u[(axis + 1) % 3] = 1;
      v[(axis + 2) % 3] = 1;
      const Vec3 mid = centre + n * half[axis];
      const Vec3 du = u * half[(axis + 1) % 3], dv = v * half[(axis + 2) % 3];
      Vec3 q[4] = {mid - du - dv, mid + du - dv, mid + du + dv, mid - du + dv};
      // u x v is the axis itself: turn the face where that points inward.
      if ((side < 0) != inward) std::swap(q[1], q[3]);
      // Both triangles share the diagonal q[0]-q[2] and keep the quad's winding.
      AddTriangle(m, q[0], q[1], q[2]);
      AddTriangle(m, q[0], q[2], q[3]);
    }
  }
}

TEST(ClosedMeshTest, OnlyClosedShellsFacingOutward) {
  struct Case {
    const char* name;
    std::function<void(MeshData&)> build;
    bool closed;
  };
  const Case cases[] = {
      {"a box", [](MeshData& m) { AddBox(m, Vec3(0), Vec3(1, 2, 3)); }, true},
      {"a box far from the origin", [](MeshData& m) { AddBox(m, Vec3(500, -3, 800), Vec3(0.01f)); }, true},
      {"two boxes, one inside the other",
       [](MeshData& m) {
         AddBox(m, Vec3(0), Vec3(2));
         // The inner box spans 0 to 1 within the outer one's -2 to 2. Both shells face outward, so
         // nesting alone must not fail the mesh.
         AddBox(m, Vec3(0.5f), Vec3(0.5f));
       },
       true},
      {"a box inside out", [](MeshData& m) { AddBox(m, Vec3(0), Vec3(1), true); }, false},
      {"a box and another inside out",
       [](MeshData& m) {
         AddBox(m, Vec3(0), Vec3(1));
         // This box spans 4 to 6 in x, clear of the first. One inverted shell must fail the whole
         // mesh even though the other is sound.
         AddBox(m, Vec3(5, 0, 0), Vec3(1), true);
       },
       false},
      {"a box with one face turned",
       [](MeshData& m) {
         AddBox(m, Vec3(0), Vec3(1));
         // Reverses the first triangle only, so it runs along its edges in the same direction as
         // its neighbours.
         std::swap(m.indices[1], m.indices[2]);
       },
       false},
      {"a box without its lid",
       [](MeshData& m) {
         AddBox(m, Vec3(0), Vec3(1));
         // Six indices are the last two triangles, the +z face. Its vertices stay in the list,
         // unused.
         m.indices.resize(m.indices.size() - 6);
       },
       false},
      {"a two-sided sheet",
       [](MeshData& m) {
         // Each triangle is paired with its own reverse, so every edge is matched in the opposite
         // direction although the sheet encloses no volume. Matching edges alone would accept it.
         AddTriangle(m, Vec3(0), Vec3(1, 0, 0), Vec3(0, 0, 1));
         AddTriangle(m, Vec3(0), Vec3(0, 0, 1), Vec3(1, 0, 0));
         AddTriangle(m, Vec3(1, 0, 0), Vec3(1, 0, 1), Vec3(0, 0, 1));
         AddTriangle(m, Vec3(1, 0, 0), Vec3(0, 0, 1), Vec3(1, 0, 1));
       },
       false},
      {"nothing", [](MeshData&) {}, false},
  };
  for (const Case& c : cases) {
    // The builders append, so each case needs an empty mesh of its own.
    MeshData m;
    c.build(m);
    EXPECT_EQ(IsClosedOutward(m.vertices.data(), m.vertices.size(), m.indices.data(), m.indices.size()), c.closed)
        << c.name;
  }
}

// The engine's own solids are closed; its flat shapes are not.
TEST(ClosedMeshTest, BuiltInShapes) {
  for (const auto& [shape, closed] :
       {std::pair(PrimitiveShape::Cube, true), std::pair(PrimitiveShape::Sphere, true),
        std::pair(PrimitiveShape::Cylinder, true), std::pair(PrimitiveShape::Capsule, true),
        std::pair(PrimitiveShape::Quad, false), std::pair(PrimitiveShape::Plane, false)}) {
    const MeshData m = BuildPrimitive(shape);
    EXPECT_EQ(IsClosedOutward(m.vertices.data(), m.vertices.size(), m.indices.data(), m.indices.size()), closed)
        << static_cast<int>(shape);
  }
}

}  // namespace
}  // namespace fy::view
