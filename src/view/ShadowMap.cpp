#include "view/ShadowMap.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace fy::view {

namespace {

// A depth texture of `size` texels a side, sampled with hardware comparison, and a
// framebuffer drawing into it.
void MakeDepthTarget(int size, GLuint& texture, GLuint& framebuffer) {
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // Clamped to the edge rather than to a border: a software rasterizer samples a border
  // much more slowly. Outside the map nothing is in shadow; the lit shader checks that.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture, 0);
  const GLenum none = GL_NONE;  // glDrawBuffers: OpenGL ES has no glDrawBuffer
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glBindTexture(GL_TEXTURE_2D, 0);
}

}  // namespace

ShadowMap::ShadowMap(int size) : size_(size) {
  MakeDepthTarget(size, texture_, framebuffer_);
  MakeDepthTarget(size, stillTexture_, stillFramebuffer_);
}

ShadowMap::~ShadowMap() {
  glDeleteFramebuffers(1, &stillFramebuffer_);
  glDeleteTextures(1, &stillTexture_);
  glDeleteFramebuffers(1, &framebuffer_);
  glDeleteTextures(1, &texture_);
}

void ShadowMap::BeginStillPass() const {
  glBindFramebuffer(GL_FRAMEBUFFER, stillFramebuffer_);
  glViewport(0, 0, size_, size_);
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
}

void ShadowMap::ContinuePass() const {
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glViewport(0, 0, size_, size_);
  glDepthMask(GL_TRUE);
}

void ShadowMap::RestoreStill(int x0, int y0, int x1, int y1) const {
  // Same format, same place, no scaling: a plain copy of depths (OpenGL ES 3.0 allows a
  // depth blit only so).
  glBindFramebuffer(GL_READ_FRAMEBUFFER, stillFramebuffer_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer_);
  glBlitFramebuffer(x0, y0, x1, y1, x0, y0, x1, y1, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
}

void ShadowMap::BeginPass() const {
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glViewport(0, 0, size_, size_);
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
}

void ShadowMap::BindTexture(int unit) const {
  glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
  glBindTexture(GL_TEXTURE_2D, texture_);
  glActiveTexture(GL_TEXTURE0);
}

Mat4 ShadowMap::FitLight(const Vec3& toLight, const std::vector<Vec3>& seen, int size) {
  constexpr float kReach = 150;  // depth from the sun's near plane past the farthest point seen
  const Vec3 up = std::abs(toLight.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
  // Our world is left-handed: a left-handed view from the sun, fixed to the world's origin
  // (not to the camera) so that whole texels stay whole as the camera moves.
  const Mat4 view = glm::lookAtLH(toLight, Vec3(0), up);
  Vec3 lo(1e9f), hi(-1e9f);
  for (const Vec3& p : seen) {
    const Vec3 q(view * Vec4(p, 1));
    lo = glm::min(lo, q);
    hi = glm::max(hi, q);
  }
  if (seen.empty()) lo = hi = Vec3(0);
  const Vec2 side = glm::ceil(Vec2(hi - lo) + 2.0f);  // a metre of margin each way
  const Vec2 texel = side / static_cast<float>(std::max(size, 1));
  const Vec2 corner = glm::floor((Vec2(lo + hi) * 0.5f - side * 0.5f) / texel) * texel;
  const float far = hi.z + 1;
  const Mat4 projection = glm::orthoLH_NO(corner.x, corner.x + side.x, corner.y, corner.y + side.y, far - kReach, far);
  return projection * view;
}

}  // namespace fy::view
