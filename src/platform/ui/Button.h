#pragma once
#include "platform/core/Component.h"
#include "platform/ui/UiEvent.h"

namespace fy {

/// A pressable widget. It has no rect of its own: presses reach it through the Graphic
/// (usually an Image) on its object or below it that UiSystem::RaycastAt hits. The view
/// routes taps with UiSystem::PressAt; tests call Press().
class Button final : public Behaviour<Button> {
 public:
  /// Pressable flag: a button that is not interactable ignores presses (it still blocks
  /// presses to what lies behind it).
  bool interactable = true;
  /// Why the button is not pressable, in the game's words ("not enough coins"), for the
  /// record of a refused press; null: "not interactable". Points at a string literal.
  const char* refusedWhy = nullptr;
  /// Called on each accepted press.
  UiEvent onClick;
  /// Called on each press refused because the button is not interactable (an upgrade the
  /// player cannot buy yet): feedback only, the press itself stays refused.
  UiEvent onRefused;

  /// Presses the button: refused (false) when not interactable or not active and enabled;
  /// else the button becomes the selected element and onClick runs. A refusal of an active
  /// button that is not interactable runs onRefused.
  bool Press();
};

}  // namespace fy
