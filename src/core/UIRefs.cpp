/*
 * Gives bounds-checked access to a panel's widgets and finds the scene's UIRefs by searching the
 * current world.
 */
#include "core/UIRefs.h"

#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace fy {

Button* UIRefs::TaskSpecificUI::ButtonAt(int index) const {
  // An index out of range gives null just as an emptied entry does, so one null test covers both.
  if (index < 0 || static_cast<size_t>(index) >= allButtons.size()) return nullptr;
  return allButtons[static_cast<size_t>(index)].get();
}

Text* UIRefs::TaskSpecificUI::TextAt(int index) const {
  if (index < 0 || static_cast<size_t>(index) >= normalTexts.size()) return nullptr;
  return normalTexts[static_cast<size_t>(index)].get();
}

UIRefs* UIRefs::Find() { return World::current().FindObjectOfType<UIRefs>(); }

}  // namespace fy
