/*
 * Builds GLSL programs from a vertex and a fragment source and sets their uniforms. The
 * constructor compiles each stage behind the platform's header, links them and asserts with the
 * driver's log when a step fails. Every setter goes through Location, which asks the driver for a
 * name once and then answers from the cache.
 */
#include "view/GlProgram.h"

#include <cstdio>
#include <glm/gtc/type_ptr.hpp>
#include <string>

#include "platform/core/Assert.h"

namespace fy::view {

const char* GlslVersion() {
#ifdef __EMSCRIPTEN__
  return "#version 300 es";
#else
  return "#version 330 core";
#endif
}

const char* GlslHeader() {
#ifdef __EMSCRIPTEN__
  // ES has no default precision for floats in fragment shaders nor for shadow samplers;
  // high precision everywhere keeps the pictures the desktop's (depths, fog, light space).
  return "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2DShadow;\n";
#else
  return "#version 330 core\n";
#endif
}

namespace {

GLuint Compile(GLenum kind, const char* source, const std::string& name) {
  const GLuint s = glCreateShader(kind);
  const char* parts[] = {GlslHeader(), source};
  // The null length array tells GL that both strings end in a zero byte. The header goes first
  // because a version line must precede all other GLSL code.
  glShaderSource(s, 2, parts, nullptr);
  glCompileShader(s);
  GLint ok = GL_FALSE;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    std::fprintf(stderr, "shader '%s' (%s): %s\n", name.c_str(), kind == GL_VERTEX_SHADER ? "vertex" : "fragment", log);
    FY_ASSERT(ok,
              "a view shader failed to compile: fix its GLSL source (it must compile as 330 core and as 300 es) (the "
              "driver's log is above)");
  }
  return s;
}

}  // namespace

GlProgram::GlProgram(const char* name, const char* vertexSource, const char* fragmentSource) : name_(name) {
  const GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource, name_);
  const GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentSource, name_);
  program_ = glCreateProgram();
  glAttachShader(program_, vs);
  glAttachShader(program_, fs);
  glLinkProgram(program_);
  // A shader still attached is only marked for deletion; GL frees it together with the program, so
  // nothing else has to keep these handles.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = GL_FALSE;
  glGetProgramiv(program_, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetProgramInfoLog(program_, sizeof log, nullptr, log);
    std::fprintf(stderr, "program '%s': %s\n", name_.c_str(), log);
    FY_ASSERT(ok, "a view shader program failed to link: its stages disagree (the driver's log is above)");
  }
}

GlProgram::~GlProgram() { glDeleteProgram(program_); }

// Misses are cached too: a name the program lacks stores -1, which the glUniform calls silently
// ignore, so it costs one driver query and not one per set.
GLint GlProgram::Location(const char* uniform) {
  auto it = locations_.find(uniform);
  if (it == locations_.end()) it = locations_.emplace(uniform, glGetUniformLocation(program_, uniform)).first;
  return it->second;
}

void GlProgram::Set(const char* u, float v) { glUniform1f(Location(u), v); }
void GlProgram::SetInt(const char* u, int v) { glUniform1i(Location(u), v); }
void GlProgram::Set(const char* u, const Vec2& v) { glUniform2fv(Location(u), 1, glm::value_ptr(v)); }
void GlProgram::Set(const char* u, const Vec3& v) { glUniform3fv(Location(u), 1, glm::value_ptr(v)); }
void GlProgram::Set(const char* u, const Vec4& v) { glUniform4fv(Location(u), 1, glm::value_ptr(v)); }
void GlProgram::Set(const char* u, const glm::mat3& m) {
  // GL_FALSE means no transpose: glm already stores matrices column by column, as GL expects.
  glUniformMatrix3fv(Location(u), 1, GL_FALSE, glm::value_ptr(m));
}
void GlProgram::Set(const char* u, const Mat4& m) { glUniformMatrix4fv(Location(u), 1, GL_FALSE, glm::value_ptr(m)); }

}  // namespace fy::view
