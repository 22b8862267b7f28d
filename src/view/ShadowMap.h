#pragma once
#include <vector>

#include "platform/core/Math.h"
#include "view/Gl.h"

namespace fy::view {

/// The sun's depth picture: a square depth texture with hardware depth comparison (read
/// through a sampler2DShadow, so each tap is already a 2 x 2 filtered test) and the
/// framebuffer that renders into it; beside it a second map of the same size that holds
/// only what stands still, copied under the moving casters each frame so that those alone
/// are drawn again. Needs a current GL context for its whole life.
class ShadowMap {
 public:
  explicit ShadowMap(int size);
  ~ShadowMap();
  ShadowMap(const ShadowMap&) = delete;
  ShadowMap& operator=(const ShadowMap&) = delete;

  /// Binds the framebuffer, sets the viewport to the map and clears its depth.
  void BeginPass() const;
  /// The same for the map of the still casters.
  void BeginStillPass() const;
  /// Binds the sampled map's framebuffer and viewport without clearing (drawing over it).
  void ContinuePass() const;
  /// Copies the still casters' texels in [x0, x1) x [y0, y1) into the sampled map.
  void RestoreStill(int x0, int y0, int x1, int y1) const;
  /// Binds the depth texture to texture unit `unit`.
  void BindTexture(int unit) const;
  int size() const { return size_; }

  /// World to light clip space for a sun shining from `toLight` (unit) onto `seen`: the
  /// rectangle round those points as the sun sees them, with room towards the sun for what
  /// throws shadows on them. Its sides go in whole metres and its corner in whole texels,
  /// so the edges of shadows stay put while the camera pans.
  Mat4 LightViewProjection(const Vec3& toLight, const std::vector<Vec3>& seen) const {
    return FitLight(toLight, seen, size_);
  }
  /// LightViewProjection for a map of `size` texels a side; needs no GL.
  static Mat4 FitLight(const Vec3& toLight, const std::vector<Vec3>& seen, int size);

 private:
  int size_;
  GLuint texture_ = 0, framebuffer_ = 0;
  GLuint stillTexture_ = 0, stillFramebuffer_ = 0;
};

}  // namespace fy::view
