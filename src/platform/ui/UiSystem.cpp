/*
 * Finds the topmost widget at a point by walking widgets in draw order and keeping the last match,
 * then climbs from it to a Button to press.
 */
#include "platform/ui/UiSystem.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"

namespace fy {

Graphic* UiSystem::RaycastAt(Vec2 screen) const {
  std::vector<Canvas*> canvases = world_.FindObjectsOfType<Canvas>();
  // A stable sort keeps canvases of equal sortingOrder in the order they were found, so the later
  // one wins ties.
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  Graphic* hit = nullptr;
  for (Canvas* canvas : canvases) {
    if (!canvas->isActiveAndEnabled()) continue;
    for (Graphic* g : canvas->gameObject().GetComponentsInChildren<Graphic>()) {
      // A nested canvas is drawn in its own turn, not as part of its parent's.
      if (g->gameObject().GetComponentInParent<Canvas>() != canvas) continue;
      if (!g->raycastTarget || !g->isActiveAndEnabled()) continue;
      if (g->screenRect().Contains(screen)) hit = g;  // later draws on top
    }
  }
  return hit;
}

Button* UiSystem::ButtonAt(Vec2 screen) const {
  Graphic* g = RaycastAt(screen);
  // Only the top hit is asked, so a plain image over a button hides it from presses.
  return g ? g->gameObject().GetComponentInParent<Button>() : nullptr;
}

bool UiSystem::PressAt(Vec2 screen) {
  Button* b = ButtonAt(screen);
  return b && b->Press();
}

}  // namespace fy
