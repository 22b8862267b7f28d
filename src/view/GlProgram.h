#pragma once
#include <string>
#include <unordered_map>

#include "platform/core/Math.h"
#include "view/Gl.h"

namespace fy::view {

/// The GLSL version line of the context: "#version 330 core" on the desktop, "#version 300 es"
/// in the browser (for libraries that add their own precision lines, such as ImGui's backend).
const char* GlslVersion();
/// What goes before every shader source of ours (written without a version line): the
/// version line, and in the browser the default precisions OpenGL ES requires.
const char* GlslHeader();

/// A linked GLSL program with its uniform locations cached by name. Needs a current GL
/// context for its whole life.
class GlProgram {
 public:
  /// Compiles and links the sources, each after GlslHeader(); a shader of ours that does not
  /// compile is a bug and asserts with the driver's log.
  GlProgram(const char* name, const char* vertexSource, const char* fragmentSource);
  ~GlProgram();
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;

  void Use() const { glUseProgram(program_); }
  /// Uniform setters; the program must be in use. Unknown names are ignored (GL's -1).
  void Set(const char* uniform, float v);
  /// Integers, and which texture unit a sampler reads.
  void SetInt(const char* uniform, int v);
  void Set(const char* uniform, const Vec2& v);
  void Set(const char* uniform, const Vec3& v);
  void Set(const char* uniform, const Vec4& v);
  void Set(const char* uniform, const glm::mat3& m);
  void Set(const char* uniform, const Mat4& m);

 private:
  GLint Location(const char* uniform);

  std::string name_;
  GLuint program_ = 0;
  std::unordered_map<std::string, GLint> locations_;
};

}  // namespace fy::view
