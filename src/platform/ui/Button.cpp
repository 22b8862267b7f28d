#include "platform/ui/Button.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/ui/UiSystem.h"

namespace fy {

bool Button::Press() {
  if (!isActiveAndEnabled()) return false;
  if (!interactable) {
    onRefused.Invoke();
    return false;
  }
  // Selected first: handlers may ask which element was just pressed.
  world().module<UiSystem>().SetSelected(&gameObject());
  onClick.Invoke();
  return true;
}

}  // namespace fy
