#pragma once
#include "platform/core/Math.h"

namespace fy {
class Camera;
}

namespace fy::view {

/// The GL matrices of a camera. A world point taken through viewProjection and the
/// viewport of the world's screen lands on the pixel Camera::WorldToScreenPoint gives,
/// so what is drawn matches what the headless maths (picking, visibility) sees.
struct CameraMatrices {
  Mat4 view{1};        // world to camera space (+X right, +Y up, +Z forward)
  Mat4 projection{1};  // camera space to clip space; depth -1 at the near plane, +1 at the far
  Mat4 viewProjection{1};
  Vec3 position{0, 0, 0};
};

/// The matrices of `camera` for its world's current screen size.
CameraMatrices MatricesOf(const Camera& camera);

/// Camera-space to clip-space matrix of a perspective view (vertical `fovDegrees`) or an
/// orthographic one (`orthoHalfHeight` world units above the centre).
Mat4 ProjectionMatrix(bool orthographic, float fovDegrees, float orthoHalfHeight, float aspect, float nearPlane,
                      float farPlane);

}  // namespace fy::view
