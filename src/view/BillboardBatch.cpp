/*
 * Turns each queued square into two triangles on the CPU and draws the whole queue with one call.
 * The vertex layout is recorded once at construction; after that squares gather in a plain vector
 * until Flush uploads, draws and empties it. Blending, depth state and program are left as the
 * caller set them.
 */
#include "view/BillboardBatch.h"

#include <cstddef>

namespace fy::view {

BillboardBatch::BillboardBatch() {
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glBindVertexArray(vao_);
  // Must be bound before the attribute calls below: each one records the buffer bound at that
  // moment.
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        reinterpret_cast<const void*>(offsetof(Vertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        reinterpret_cast<const void*>(offsetof(Vertex, color)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        reinterpret_cast<const void*>(offsetof(Vertex, corner)));
  glBindVertexArray(0);
}

BillboardBatch::~BillboardBatch() {
  glDeleteBuffers(1, &vbo_);
  glDeleteVertexArrays(1, &vao_);
}

void BillboardBatch::Add(const Vec3& c, const Vec3& right, const Vec3& up, float size, const Vec4& color) {
  const Vec3 r = right * (size * 0.5f), u = up * (size * 0.5f);
  const Vertex a{c - r - u, color, {0, 0}}, b{c + r - u, color, {1, 0}};
  const Vertex d{c + r + u, color, {1, 1}}, e{c - r + u, color, {0, 1}};
  // Two triangles sharing the diagonal a-d, so six vertices a square and no index buffer.
  for (const Vertex& v : {a, b, d, a, d, e}) vertices_.push_back(v);
}

void BillboardBatch::Flush() {
  if (vertices_.empty()) return;
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  // Orphan last frame's storage so the driver need not wait for it.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)), vertices_.data(),
               GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
  vertices_.clear();
}

}  // namespace fy::view
