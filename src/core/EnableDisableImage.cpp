#include "core/EnableDisableImage.h"

#include "core/GameManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/tween/AttentionPulse.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

namespace fy {

void EnableDisableImage(Button& button, bool valueToSet) {
  Color tint = Color::White();
  if (!valueToSet) {
    if (!GameManager::instance) {
      // Called every frame by every upgrade button: say it once per world, not 60 times a second.
      static const World* reported = nullptr;
      if (reported != &button.world()) {
        reported = &button.world();
        Log::Error("EnableDisableImage: the scene has no GameManager, so there is no disabled tint");
      }
      return;
    }
    tint = GameManager::instance->disabledUicolor;
  }
  const auto images = button.gameObject().GetComponentsInChildren<Image>(true);
  for (size_t k = 1; k < images.size(); ++k) images[k]->SetColor(tint);
}

void ShowAvailability(Button& button, bool available) {
  button.interactable = available;
  EnableDisableImage(button, available);
  if (!available)
    if (auto* pulse = button.gameObject().GetComponent<AttentionPulse>()) pulse->SetEnabled(false);
}

}  // namespace fy
