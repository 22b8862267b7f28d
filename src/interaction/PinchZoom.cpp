#include "interaction/PinchZoom.h"

#include <algorithm>

#include "platform/camera/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"

namespace fy {

void PinchZoom::Update() {
  const Input& in = world().input();
  if (in.touchCount() != 2) return;
  Camera* camera = gameObject().GetComponent<Camera>();
  if (!camera) {
    Log::Error("PinchZoom on " + name() + " needs a Camera on the same object");
    SetEnabled(false);
    return;
  }
  const Touch& a = in.GetTouch(0);
  const Touch& b = in.GetTouch(1);
  const float before = glm::length((a.position - a.deltaPosition) - (b.position - b.deltaPosition));
  const float now = glm::length(a.position - b.position);
  const float change = before - now;  // positive when the fingers close
  if (camera->orthographic) {
    camera->orthographicSize = std::max(camera->orthographicSize + change * orthoZoomSpeed, kMinOrthographicSize);
  } else {
    camera->fieldOfView =
        std::clamp(camera->fieldOfView + change * perspectiveZoomSpeed, kMinFieldOfView, kMaxFieldOfView);
  }
}

}  // namespace fy
