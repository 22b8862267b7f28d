#include "core/EnableDisableImage.h"

#include <unordered_map>
#include <vector>

#include "core/GameManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/tween/AttentionPulse.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

namespace fy {

namespace {

/// The images found below one button, and the hierarchy version of the button's object then.
struct ImageCache {
  Ref<Button> button;  // reads empty once the button is gone (and its address may be reused)
  uint32_t hierarchyVersion = 0;
  std::vector<Ref<Image>> images;
};

/// Every Image on the button's object and below, in the order GetComponentsInChildren gives,
/// looked up again only when that subtree gained or lost objects or components. Availability
/// is shown every frame by every upgrade button; the walk with a cast per child is not.
const std::vector<Ref<Image>>& ImagesBelow(Button& button) {
  static std::unordered_map<const Button*, ImageCache> caches;
  const uint32_t version = button.transform().hierarchyVersion();
  ImageCache& cache = caches[&button];
  if (cache.button.get() == &button && cache.hierarchyVersion == version) return cache.images;
  if (caches.size() > 256) {
    // Buttons of worlds gone by: drop their entries now and then (not this one's).
    std::erase_if(caches, [&](const auto& e) { return e.first != &button && !e.second.button; });
  }
  // The erase above keeps this button's entry, and erasing from an unordered_map leaves
  // references to the kept entries valid.
  cache.button = Ref<Button>(&button);
  cache.hierarchyVersion = version;
  cache.images.clear();
  for (Image* image : button.gameObject().GetComponentsInChildren<Image>(true)) cache.images.emplace_back(image);
  return cache.images;
}

}  // namespace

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
  const std::vector<Ref<Image>>& images = ImagesBelow(button);
  for (size_t k = 1; k < images.size(); ++k)
    if (Image* image = images[k].get()) image->SetColor(tint);
}

void ShowAvailability(Button& button, bool available, const char* why) {
  button.interactable = available;
  button.refusedWhy = available ? nullptr : why;
  EnableDisableImage(button, available);
  if (!available)
    if (auto* pulse = button.gameObject().GetComponent<AttentionPulse>()) pulse->SetEnabled(false);
}

}  // namespace fy
