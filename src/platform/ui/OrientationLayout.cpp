/*
 * Swaps registered widgets between stored portrait and landscape placements by comparing screen
 * width and height, rewriting all four layout values at each change.
 */
#include "platform/ui/OrientationLayout.h"

#include "platform/core/World.h"
#include "platform/ui/RectTransform.h"

namespace fy {

namespace {
void Place(RectTransform& rt, const WidgetPlacement& p) {
  rt.SetAnchor(p.anchor);
  rt.SetPivot(p.pivot);
  rt.SetAnchoredPosition(p.position);
  rt.SetSize(p.size);
}
}  // namespace

WidgetPlacement OrientationLayout::PlacementOf(const RectTransform& widget) {
  return WidgetPlacement{widget.anchor(), widget.pivot(), widget.anchoredPosition(), widget.size()};
}

void OrientationLayout::Add(RectTransform& widget, const WidgetPlacement& landscape) {
  // Reads the portrait values before Place below overwrites them, so add each widget once.
  entries_.push_back(Entry{Ref<RectTransform>(&widget), PlacementOf(widget), landscape});
  if (landscape_) Place(widget, landscape);
}

void OrientationLayout::Start() { Apply(world().screenSize().x > world().screenSize().y); }

void OrientationLayout::Update() {
  // A square screen counts as portrait, since the test is strict.
  const bool wide = world().screenSize().x > world().screenSize().y;
  if (wide != landscape_) Apply(wide);
}

void OrientationLayout::Apply(bool landscape) {
  landscape_ = landscape;
  // Destroyed widgets yield null and are skipped.
  for (const Entry& e : entries_)
    if (RectTransform* rt = e.widget.get()) Place(*rt, landscape ? e.landscape : e.portrait);
}

}  // namespace fy
