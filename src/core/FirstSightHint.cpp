/*
 * Shows a card once per save. Update either counts a visible card down or checks the stored keys
 * to decide whether to show it, and Hide ends the display from a press, a timeout or a disable.
 */
#include "core/FirstSightHint.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/Button.h"

namespace fy {

void FirstSightHint::Awake() {
  if (card) card->SetActive(false);
  if (Button* button = gameObject().GetComponent<Button>())
    button->onClick.AddListener(*this, &FirstSightHint::Hide);
  else
    Log::Error("FirstSightHint on " + name() + ": no Button on its object to explain");
}

void FirstSightHint::Hide() {
  left_ = 0;
  if (card) card->SetActive(false);
}

void FirstSightHint::Update() {
  if (!card) return;
  if (left_ > 0) {
    left_ -= Time::unscaledDeltaTime();
    if (left_ <= 0) Hide();
    return;
  }
  if (seenKey.empty() || world().store().HasKey(seenKey)) return;
  if (!afterKey.empty() && !world().store().HasKey(afterKey)) return;
  // Stored before the card appears, so a hint cut short by Hide does not return.
  world().store().SetInt(seenKey, 1);
  left_ = seconds;
  card->SetActive(true);
}

}  // namespace fy
