#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/render/Model.h"
#include "view/Gl.h"

namespace fy::view {

struct MeshData;

/// A static indexed mesh on the GPU: positions at attribute 0, normals at attribute 1,
/// colours at attribute 2. Needs a current GL context for its whole life.
class GlMesh {
 public:
  explicit GlMesh(const MeshData& data);
  /// Uploads one part of a model.
  explicit GlMesh(const ModelPart& part);
  ~GlMesh();
  GlMesh(const GlMesh&) = delete;
  GlMesh& operator=(const GlMesh&) = delete;

  /// Draws the triangles with whatever program is in use.
  void Draw() const;
  /// True when the mesh is made of closed shells facing outward (see IsClosedOutward): its
  /// back faces never show, so they may be culled.
  bool closed() const { return closed_; }
  /// Triangles a Draw sends.
  int triangles() const { return static_cast<int>(indexCount_ / 3); }

 private:
  void Upload(const void* vertices, size_t vertexCount, const uint32_t* indices, size_t indexCount);

  GLuint vao_ = 0, vbo_ = 0, ebo_ = 0;
  GLsizei indexCount_ = 0;
  bool closed_ = false;
};

}  // namespace fy::view
