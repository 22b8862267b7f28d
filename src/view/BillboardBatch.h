#pragma once
#include <vector>

#include "platform/core/Math.h"
#include "view/Gl.h"

namespace fy::view {

/// Camera-facing squares streamed to the GPU each frame (particles): position at attribute
/// 0, colour at 1, corner coordinates (0..1) at 2. Needs a current GL context for its life.
class BillboardBatch {
 public:
  BillboardBatch();
  ~BillboardBatch();
  BillboardBatch(const BillboardBatch&) = delete;
  BillboardBatch& operator=(const BillboardBatch&) = delete;

  /// Queues a square of `size` world units centred on `centre`, spanned by the camera's
  /// unit `right` and `up`.
  void Add(const Vec3& centre, const Vec3& right, const Vec3& up, float size, const Vec4& color);
  bool empty() const { return vertices_.empty(); }
  /// Uploads and draws what is queued with the program in use, then empties the batch.
  void Flush();

 private:
  struct Vertex {
    Vec3 position;
    Vec4 color;
    Vec2 corner;
  };
  std::vector<Vertex> vertices_;
  GLuint vao_ = 0, vbo_ = 0;
};

}  // namespace fy::view
