#pragma once
#include "platform/core/Component.h"

namespace fy {

/// Root of a screen-space panel: its widgets are laid out in the whole screen and drawn
/// (and hit) in hierarchy order, depth first. Canvases draw in sortingOrder (higher on
/// top), ties in creation order. Show and hide a panel with SetActive.
class Canvas final : public Behaviour<Canvas> {
 public:
  int sortingOrder = 0;
};

}  // namespace fy
