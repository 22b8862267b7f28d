/*
 * Turns a press into a refusal or a click, reporting the outcome to the world's record sink when
 * there is one.
 */
#include "platform/ui/Button.h"

#include "platform/core/GameObject.h"
#include "platform/core/RecordSink.h"
#include "platform/core/World.h"
#include "platform/ui/UiSystem.h"

namespace fy {

bool Button::Press() {
  // Checked before interactable, so a hidden button never runs onRefused, even when it is also not
  // interactable.
  if (!isActiveAndEnabled()) {
    if (RecordSink* r = world().records()) r->Report("refused", {{"target", PathOf(gameObject())}, {"why", "hidden"}});
    return false;
  }
  if (!interactable) {
    if (RecordSink* r = world().records())
      r->Report("refused", {{"target", PathOf(gameObject())}, {"why", refusedWhy ? refusedWhy : "not interactable"}});
    onRefused.Invoke();
    return false;
  }
  // Reported before onClick, so anything its handlers report comes after the press.
  if (RecordSink* r = world().records()) r->Report("press", {{"target", PathOf(gameObject())}});
  // Selected first: handlers may ask which element was just pressed.
  world().module<UiSystem>().SetSelected(&gameObject());
  onClick.Invoke();
  return true;
}

}  // namespace fy
