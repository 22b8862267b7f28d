/*
 * Generates the built-in shapes as indexed triangles on the CPU. Flat faces are added as quads,
 * while round shapes sweep a profile of radius, height and normal angle about the Y axis, with
 * flat caps where needed. Each helper appends to the mesh it is given and offsets its indices by
 * the vertices already there, so pieces can be combined in one mesh. Triangles are wound outward
 * by the right-hand rule, which back-face culling depends on.
 */
#include "view/PrimitiveMeshes.h"

#include <cmath>

namespace fy::view {

namespace {

constexpr int kSegments = 32;  // around curved shapes
constexpr int kRings = 16;     // pole to pole on spheres

// Corners go round the face so that (b - a) x (c - a) points along `n`; the normal is not derived
// from them, so a wrong order would show only in the winding. Faces share no vertices, which keeps
// their normals flat: a cube has 24 vertices, not 8.
void AddQuad(MeshData& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 n) {
  const auto base = static_cast<uint32_t>(m.vertices.size());
  for (const Vec3& p : {a, b, c, d}) m.vertices.push_back({p, n});
  for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) m.indices.push_back(base + i);
}

MeshData Cube() {
  MeshData m;
  const float h = 0.5f;
  AddQuad(m, {h, -h, -h}, {h, h, -h}, {h, h, h}, {h, -h, h}, {1, 0, 0});
  AddQuad(m, {-h, -h, h}, {-h, h, h}, {-h, h, -h}, {-h, -h, -h}, {-1, 0, 0});
  AddQuad(m, {-h, h, -h}, {-h, h, h}, {h, h, h}, {h, h, -h}, {0, 1, 0});
  AddQuad(m, {-h, -h, h}, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {0, -1, 0});
  AddQuad(m, {h, -h, h}, {h, h, h}, {-h, h, h}, {-h, -h, h}, {0, 0, 1});
  AddQuad(m, {-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {h, -h, -h}, {0, 0, -1});
  return m;
}

// A surface of revolution about Y through the profile points (radius, height, normal
// angle from the horizontal): spheres, capsules and cylinder walls.
struct ProfilePoint {
  float radius;
  float y;
  float normalElevation;  // radians: 0 points sideways, +pi/2 straight up
};

// The profile must run from bottom to top, or the walls turn inside out. Two points give 2 * 33 =
// 66 vertices and 32 * 2 = 64 triangles.
void AddRevolution(MeshData& m, const std::vector<ProfilePoint>& profile) {
  const auto base = static_cast<uint32_t>(m.vertices.size());
  const auto cols = static_cast<uint32_t>(kSegments + 1);
  for (const ProfilePoint& p : profile) {
    // The last column repeats the first one's position, so the index loop needs no wrap-around at
    // the seam.
    for (int s = 0; s <= kSegments; ++s) {
      const float a = 2 * math::kPi * static_cast<float>(s) / kSegments;
      const float ca = std::cos(a), sa = std::sin(a);
      const float ce = std::cos(p.normalElevation), se = std::sin(p.normalElevation);
      m.vertices.push_back({{p.radius * ca, p.y, p.radius * sa}, {ce * ca, se, ce * sa}});
    }
  }
  for (uint32_t r = 0; r + 1 < profile.size(); ++r) {
    for (uint32_t s = 0; s < static_cast<uint32_t>(kSegments); ++s) {
      const uint32_t i0 = base + r * cols + s, i1 = i0 + 1, i2 = i0 + cols, i3 = i2 + 1;
      for (uint32_t i : {i0, i2, i1, i1, i2, i3}) m.indices.push_back(i);
    }
  }
}

// The rim gets vertices of its own, because a wall vertex at the same place has a sideways normal
// and the edge must stay sharp.
void AddCap(MeshData& m, float y, float radius, float ny) {
  const auto centre = static_cast<uint32_t>(m.vertices.size());
  m.vertices.push_back({{0, y, 0}, {0, ny, 0}});
  for (int s = 0; s <= kSegments; ++s) {
    const float a = 2 * math::kPi * static_cast<float>(s) / kSegments;
    m.vertices.push_back({{radius * std::cos(a), y, radius * std::sin(a)}, {0, ny, 0}});
  }
  // Wound to face along `ny`, as the walls face outward: the renderer culls back faces.
  for (uint32_t s = 0; s < static_cast<uint32_t>(kSegments); ++s) {
    m.indices.push_back(centre);
    // Rim angles run from +X to +Z, an order that faces down, so an upward cap swaps the two rim
    // corners.
    m.indices.push_back(ny > 0 ? centre + 2 + s : centre + 1 + s);
    m.indices.push_back(ny > 0 ? centre + 1 + s : centre + 2 + s);
  }
}

// Half-sphere rings from the equator (elevation 0) to a pole, shifted by `yOffset`.
void AddHemisphereProfile(std::vector<ProfilePoint>& out, float radius, float yOffset, bool top) {
  const int rings = kRings / 2;
  for (int r = 0; r <= rings; ++r) {
    float e = (math::kPi * 0.5f) * static_cast<float>(r) / rings;
    if (!top) e = -e;
    out.push_back({radius * std::cos(e), yOffset + radius * std::sin(e), e});
  }
}

MeshData Sphere() {
  MeshData m;
  std::vector<ProfilePoint> profile;
  for (int r = 0; r <= kRings; ++r) {
    // Elevation climbs from the south pole to the north; ring 8 of 16 gives 0, the equator at
    // radius 0.5.
    const float e = -math::kPi * 0.5f + math::kPi * static_cast<float>(r) / kRings;
    profile.push_back({0.5f * std::cos(e), 0.5f * std::sin(e), e});
  }
  AddRevolution(m, profile);
  return m;
}

MeshData Cylinder() {
  MeshData m;
  AddRevolution(m, {{0.5f, -1, 0}, {0.5f, 1, 0}});
  AddCap(m, 1, 0.5f, 1);
  AddCap(m, -1, 0.5f, -1);
  return m;
}

MeshData Capsule() {
  // Two half-spheres of radius 0.5 joined by a wall: 2 units tall in all.
  MeshData m;
  std::vector<ProfilePoint> bottom, top;
  AddHemisphereProfile(bottom, 0.5f, -0.5f, false);
  AddHemisphereProfile(top, 0.5f, 0.5f, true);
  // The lower half was listed from the equator down, so it is reversed to keep the profile rising.
  // The two equators, at heights -0.5 and 0.5, then sit next to each other and the sweep between
  // them forms the wall.
  std::vector<ProfilePoint> profile(bottom.rbegin(), bottom.rend());  // pole up to the equator
  profile.insert(profile.end(), top.begin(), top.end());
  AddRevolution(m, profile);
  return m;
}

MeshData Plane() {
  MeshData m;
  const float h = 5;
  AddQuad(m, {-h, 0, -h}, {-h, 0, h}, {h, 0, h}, {h, 0, -h}, {0, 1, 0});
  return m;
}

MeshData Quad() {
  MeshData m;
  const float h = 0.5f;
  AddQuad(m, {-h, -h, 0}, {-h, h, 0}, {h, h, 0}, {h, -h, 0}, {0, 0, -1});
  return m;
}

}  // namespace

MeshData BuildPrimitive(PrimitiveShape shape) {
  switch (shape) {
    case PrimitiveShape::Cube:
    case PrimitiveShape::Mesh: return Cube();
    case PrimitiveShape::Sphere: return Sphere();
    case PrimitiveShape::Cylinder: return Cylinder();
    case PrimitiveShape::Capsule: return Capsule();
    case PrimitiveShape::Plane: return Plane();
    case PrimitiveShape::Quad: return Quad();
  }
  // Reached only by a value that matches no case.
  return Cube();
}

}  // namespace fy::view
