#pragma once
#include "view/Gl.h"

namespace fy::view {

struct MeshData;

/// A static indexed mesh on the GPU: positions at attribute 0, normals at attribute 1.
/// Needs a current GL context for its whole life.
class GlMesh {
 public:
  explicit GlMesh(const MeshData& data);
  ~GlMesh();
  GlMesh(const GlMesh&) = delete;
  GlMesh& operator=(const GlMesh&) = delete;

  /// Draws the triangles with whatever program is in use.
  void Draw() const;

 private:
  GLuint vao_ = 0, vbo_ = 0, ebo_ = 0;
  GLsizei indexCount_ = 0;
};

}  // namespace fy::view
