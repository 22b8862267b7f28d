#include "platform/render/Bounds.h"

#include <cmath>

namespace fy {

Bounds Bounds::Transformed(const Mat4& m) const {
  // The new half extent along each world axis is the sum of the absolute matrix entries
  // times the old half extents: exact for boxes, and cheaper than eight corners.
  const Vec3 c = Vec3(m * Vec4(center, 1));
  Vec3 e(0);
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) e[row] += std::abs(m[col][row]) * extents[col];
  return Bounds{c, e};
}

}  // namespace fy
