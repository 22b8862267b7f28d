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

/// What the availability display of one button looks up, and the hierarchy version of the
/// button's object then.
struct ButtonLookups {
  Ref<Button> button;  // reads empty once the button is gone (and its address may be reused)
  uint32_t hierarchyVersion = 0;
  /// Every Image on the button's object and below, in the order GetComponentsInChildren gives.
  std::vector<Ref<Image>> images;
  /// The first AttentionPulse on the button's own object, as GetComponent finds it.
  Ref<AttentionPulse> pulse;
};

/// The lookups of `button`, done again only when its subtree gained or lost objects or
/// components. Availability is shown every frame by every upgrade button; the walks with a
/// cast per component are not.
const ButtonLookups& LookupsOf(Button& button) {
  static std::unordered_map<const Button*, ButtonLookups> caches;
  const uint32_t version = button.transform().hierarchyVersion();
  ButtonLookups& cache = caches[&button];
  if (cache.button.get() == &button && cache.hierarchyVersion == version) return cache;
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
  cache.pulse = button.gameObject().GetComponent<AttentionPulse>();
  return cache;
}

/// Tints the images in `lookups` but the first (see EnableDisableImage).
void TintImages(Button& button, const ButtonLookups& lookups, bool valueToSet) {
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
  for (size_t k = 1; k < lookups.images.size(); ++k)
    if (Image* image = lookups.images[k].get()) image->SetColor(tint);
}

}  // namespace

void EnableDisableImage(Button& button, bool valueToSet) { TintImages(button, LookupsOf(button), valueToSet); }

void ShowAvailability(Button& button, bool available, const char* why) {
  button.interactable = available;
  button.refusedWhy = available ? nullptr : why;
  const ButtonLookups& lookups = LookupsOf(button);
  TintImages(button, lookups, available);
  if (!available)
    if (AttentionPulse* pulse = lookups.pulse.get()) pulse->SetEnabled(false);
}

}  // namespace fy
