#pragma once

namespace fy {

class Button;

/// Tints the images below an upgrade button: every Image on the button's object and its
/// children (inactive ones too, so a hidden panel opens already tinted) except the first
/// one found, which is the button's own background. White when `valueToSet`, else
/// GameManager::instance->disabledUicolor. Leaves the pressable flag to the caller.
void EnableDisableImage(Button& button, bool valueToSet);
/// Shows whether an upgrade can be bought now: the button's pressable flag, its tint
/// (EnableDisableImage) and, when it cannot, its attention pulse switched off.
void ShowAvailability(Button& button, bool available, const char* why = nullptr);

}  // namespace fy
