#include "view/CameraProjection.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/camera/Camera.h"
#include "platform/core/Transform.h"

namespace fy::view {

Mat4 ProjectionMatrix(bool orthographic, float fovDegrees, float orthoHalfHeight, float aspect, float nearPlane,
                      float farPlane) {
  // Camera space looks down +Z (left-handed), which is also the way GL's clip space looks,
  // so unlike glm::perspective no axis is flipped: clip w is +z.
  const float n = nearPlane;
  const float f = std::max(farPlane, nearPlane + 1e-3f);
  Mat4 p(0.0f);
  if (orthographic) {
    p[0][0] = 1.0f / (orthoHalfHeight * aspect);
    p[1][1] = 1.0f / orthoHalfHeight;
    p[2][2] = 2.0f / (f - n);
    p[3][2] = -(f + n) / (f - n);
    p[3][3] = 1.0f;
  } else {
    const float th = std::tan(fovDegrees * 0.5f * math::kDeg2Rad);
    p[0][0] = 1.0f / (th * aspect);
    p[1][1] = 1.0f / th;
    p[2][2] = (f + n) / (f - n);
    p[2][3] = 1.0f;
    p[3][2] = -2.0f * f * n / (f - n);
  }
  return p;
}

CameraMatrices MatricesOf(const Camera& camera) {
  CameraMatrices m;
  const Transform& t = camera.transform();
  m.position = t.position();
  // Scale of the camera object does not change the view (as in the headless maths).
  const Mat4 cameraToWorld = glm::translate(Mat4(1.0f), m.position) * glm::mat4_cast(t.rotation());
  m.view = glm::inverse(cameraToWorld);
  m.projection = ProjectionMatrix(camera.orthographic, camera.fieldOfView, camera.orthographicSize, camera.aspect(),
                                  camera.nearClipPlane, camera.farClipPlane);
  m.viewProjection = m.projection * m.view;
  return m;
}

}  // namespace fy::view
