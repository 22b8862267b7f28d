/*
 * Builds each primitive shape and checks its geometry by rules instead of stored vertex lists:
 * whole triangles with valid indices, a bounding box of the stated size centred on the origin, and
 * outward unit normals. A second test pins down what those rules leave open, namely the sphere's
 * roundness and the way the flat shapes face.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "view/PrimitiveMeshes.h"

// The built-in shapes at their stated sizes: every vertex within the shape, every normal of
// unit length and pointing away from the shape's middle.

namespace fy::view {
namespace {

struct ShapeCase {
  const char* name;
  PrimitiveShape shape;
  // A zero marks the axis along which a flat shape has no thickness, as in the plane's (5, 0, 5),
  // a 10 by 10 sheet.
  Vec3 half;  // half the box the shape fills
};

class PrimitiveMeshTest : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(PrimitiveMeshTest, FillsItsBoxWithUnitNormalsPointingOut) {
  const ShapeCase& c = GetParam();
  const MeshData m = BuildPrimitive(c.shape);
  ASSERT_FALSE(m.vertices.empty());
  ASSERT_EQ(m.indices.size() % 3, 0u);
  // ASSERT stops at the first index past the vertices, which would read outside the vertex array
  // when drawn.
  for (uint32_t i : m.indices) ASSERT_LT(i, m.vertices.size());
  // Starts inside out, so the first vertex replaces both corners.
  Vec3 lo(1e9f), hi(-1e9f);
  // Counted and checked once after the loop, so a broken shape gives one failure instead of one
  // for each vertex.
  int bad = 0;
  for (const MeshVertex& v : m.vertices) {
    lo = glm::min(lo, v.position);
    hi = glm::max(hi, v.position);
    bad += std::abs(glm::length(v.normal) - 1) > 1e-4f;
    // A negative dot product means the normal leans back towards the origin. On the plane and the
    // quad the product is 0 for either facing, so this check cannot tell their front from their
    // back; the next test does.
    bad += glm::dot(v.normal, v.position) < -1e-4f;  // every shape is convex round its middle
  }
  EXPECT_EQ(bad, 0) << "normals off unit length or pointing in";
  // Checking both corners also catches a shape of the right size that sits off centre.
  for (int a = 0; a < 3; ++a) {
    EXPECT_NEAR(lo[a], -c.half[a], 1e-4f) << "axis " << a;
    EXPECT_NEAR(hi[a], c.half[a], 1e-4f) << "axis " << a;
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, PrimitiveMeshTest,
                         ::testing::Values(ShapeCase{"Cube", PrimitiveShape::Cube, Vec3(0.5f)},
                                           ShapeCase{"Sphere", PrimitiveShape::Sphere, Vec3(0.5f)},
                                           ShapeCase{"Cylinder", PrimitiveShape::Cylinder, Vec3(0.5f, 1, 0.5f)},
                                           ShapeCase{"Capsule", PrimitiveShape::Capsule, Vec3(0.5f, 1, 0.5f)},
                                           ShapeCase{"Plane", PrimitiveShape::Plane, Vec3(5, 0, 5)},
                                           ShapeCase{"Quad", PrimitiveShape::Quad, Vec3(0.5f, 0.5f, 0)}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PrimitiveMeshTest, TheSphereIsRoundAndTheFlatShapesFaceTheirWay) {
  for (const MeshVertex& v : BuildPrimitive(PrimitiveShape::Sphere).vertices) {
    ASSERT_NEAR(glm::length(v.position), 0.5f, 1e-4f);
    // With the centre at the origin, the normalised position is the outward direction, so shared
    // smooth normals pass and flat facet normals do not.
    ASSERT_LT(glm::distance(v.normal, glm::normalize(v.position)), 1e-3f) << "smooth: the normal is the radius";
  }
  for (const MeshVertex& v : BuildPrimitive(PrimitiveShape::Plane).vertices) ASSERT_EQ(v.normal, Vec3(0, 1, 0));
  for (const MeshVertex& v : BuildPrimitive(PrimitiveShape::Quad).vertices) ASSERT_EQ(v.normal, Vec3(0, 0, -1));
}

}  // namespace
}  // namespace fy::view
