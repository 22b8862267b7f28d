#include "view/ClosedMesh.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <unordered_map>
#include <utility>
#include <vector>

namespace fy::view {

namespace {

// Corners a flat-shaded mesh repeats per face become one point: positions on a 1e-4 grid.
std::vector<uint32_t> WeldByPosition(const MeshVertex* vertices, size_t count) {
  struct Key {
    int64_t x, y, z;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    size_t operator()(const Key& k) const {
      return static_cast<size_t>((k.x * 73856093) ^ (k.y * 19349663) ^ (k.z * 83492791));
    }
  };
  std::unordered_map<Key, uint32_t, KeyHash> points;
  std::vector<uint32_t> out(count);
  for (size_t i = 0; i < count; ++i) {
    const Vec3& p = vertices[i].position;
    const Key k{std::llround(p.x * 1e4), std::llround(p.y * 1e4), std::llround(p.z * 1e4)};
    out[i] = points.emplace(k, static_cast<uint32_t>(points.size())).first->second;
  }
  return out;
}

uint32_t Root(std::vector<uint32_t>& parent, uint32_t i) {
  while (parent[i] != i) i = parent[i] = parent[parent[i]];
  return i;
}

}  // namespace

bool IsClosedOutward(const MeshVertex* vertices, size_t vertexCount, const uint32_t* indices, size_t indexCount) {
  if (indexCount < 12 || indexCount % 3 != 0) return false;  // nothing smaller than a tetrahedron
  const std::vector<uint32_t> point = WeldByPosition(vertices, vertexCount);
  // Closed and consistently wound: every edge is walked as often one way as the other. Each
  // edge counts under its lower point first: +1 walked that way, -1 the other.
  std::unordered_map<uint64_t, int> edges;
  std::vector<uint32_t> parent(vertexCount);
  std::iota(parent.begin(), parent.end(), 0u);
  std::vector<size_t> kept;  // first index of each triangle that is more than a sliver
  for (size_t t = 0; t < indexCount; t += 3) {
    uint32_t p[3];
    for (int k = 0; k < 3; ++k) {
      if (indices[t + k] >= vertexCount) return false;
      p[k] = point[indices[t + k]];
    }
    if (p[0] == p[1] || p[1] == p[2] || p[2] == p[0]) continue;  // covers no pixel
    kept.push_back(t);
    for (int k = 0; k < 3; ++k) {
      const uint32_t a = p[k], b = p[(k + 1) % 3];
      edges[static_cast<uint64_t>(std::min(a, b)) << 32 | std::max(a, b)] += a < b ? 1 : -1;
      parent[Root(parent, a)] = Root(parent, b);
    }
  }
  for (const auto& [edge, balance] : edges)
    if (balance != 0) return false;
  // Outward: each shell (points joined by edges) encloses a positive volume. Measured from
  // a corner of the shell itself, so that far-off models keep their precision.
  std::unordered_map<uint32_t, std::pair<Vec3, double>> shells;  // root -> (origin, 6 x volume)
  for (const size_t t : kept) {
    const Vec3& a = vertices[indices[t]].position;
    const Vec3& b = vertices[indices[t + 1]].position;
    const Vec3& c = vertices[indices[t + 2]].position;
    auto& shell = shells.try_emplace(Root(parent, point[indices[t]]), a, 0.0).first->second;
    const Vec3 o = shell.first;
    shell.second += static_cast<double>(glm::dot(a - o, glm::cross(b - o, c - o)));
  }
  for (const auto& [root, shell] : shells)
    if (!(shell.second > 0)) return false;
  return !shells.empty();
}

}  // namespace fy::view
