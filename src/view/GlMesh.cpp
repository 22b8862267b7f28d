/*
 * Copies triangle meshes into GL buffers once and draws them from there. Both constructors pass
 * raw pointers to Upload, which lets shapes and model parts share one path. The vertex array set
 * up there records the attribute layout and the index buffer, so Draw only has to bind it.
 */
#include "view/GlMesh.h"

#include <cstddef>

#include "view/ClosedMesh.h"
#include "view/PrimitiveMeshes.h"

namespace fy::view {

// Upload reads both types through MeshVertex offsets, so moving a field in just one of them has to
// stop the build here.
static_assert(sizeof(MeshVertex) == sizeof(ModelVertex) &&
                  offsetof(MeshVertex, normal) == offsetof(ModelVertex, normal) &&
                  offsetof(MeshVertex, color) == offsetof(ModelVertex, color),
              "shapes and model parts share one vertex layout");

GlMesh::GlMesh(const MeshData& data) {
  Upload(data.vertices.data(), data.vertices.size(), data.indices.data(), data.indices.size());
}

GlMesh::GlMesh(const ModelPart& part) {
  Upload(part.vertices.data(), part.vertices.size(), part.indices.data(), part.indices.size());
}

void GlMesh::Upload(const void* vertices, size_t vertexCount, const uint32_t* indices, size_t indexCount) {
  indexCount_ = static_cast<GLsizei>(indexCount);
  closed_ = IsClosedOutward(static_cast<const MeshVertex*>(vertices), vertexCount, indices, indexCount);
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glGenBuffers(1, &ebo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexCount * sizeof(MeshVertex)), vertices, GL_STATIC_DRAW);
  // The index buffer binding is stored in the bound vertex array, so that array must be bound
  // first.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexCount * sizeof(uint32_t)), indices,
               GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                        reinterpret_cast<const void*>(offsetof(MeshVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                        reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                        reinterpret_cast<const void*>(offsetof(MeshVertex, color)));
  // Unbound so that a later index buffer binding elsewhere does not replace this mesh's own.
  glBindVertexArray(0);
}

GlMesh::~GlMesh() {
  glDeleteBuffers(1, &ebo_);
  glDeleteBuffers(1, &vbo_);
  glDeleteVertexArrays(1, &vao_);
}

void GlMesh::Draw() const {
  glBindVertexArray(vao_);
  // With an index buffer bound, the null pointer means offset 0 into it.
  glDrawElements(GL_TRIANGLES, indexCount_, GL_UNSIGNED_INT, nullptr);
}

}  // namespace fy::view
