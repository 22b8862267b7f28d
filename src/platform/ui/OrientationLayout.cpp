/*
 * Stores up to three placements per entry and writes the one that fits the screen's shape into the
 * widget. Start applies the current mode unconditionally, while Update compares modes each frame
 * and rewrites widgets only on a change, so values set by other code last until then. Destroyed
 * widgets stay in the list and are skipped.
 */
#include "platform/ui/OrientationLayout.h"

#include <algorithm>
#include <iterator>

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

const WidgetPlacement& OrientationLayout::Entry::In(Mode mode) const {
  // An entry without a narrow placement falls through to portrait.
  if (mode == Mode::Landscape) return landscape;
  if (mode == Mode::Narrow && narrow) return *narrow;
  return portrait;
}

void OrientationLayout::Add(RectTransform& widget, const WidgetPlacement& landscape) {
  entries_.push_back(Entry{Ref<RectTransform>(&widget), PlacementOf(widget), landscape, std::nullopt});
  // In portrait mode the widget already sits where its entry says, so nothing is written.
  if (mode_ != Mode::Portrait) Place(widget, entries_.back().In(mode_));
}

void OrientationLayout::AddNarrow(RectTransform& widget, const WidgetPlacement& narrow) {
  auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.widget.get() == &widget; });
  if (it == entries_.end()) {
    // Added while a layout other than portrait may be in use: the portrait placement is the
    // authored one only when the widget has not been moved yet, which holds before Start.
    const WidgetPlacement now = PlacementOf(widget);
    // The same placement fills both slots, so turning the screen leaves the widget in place.
    entries_.push_back(Entry{Ref<RectTransform>(&widget), now, now, std::nullopt});
    it = std::prev(entries_.end());
  }
  it->narrow = narrow;
  if (mode_ == Mode::Narrow) Place(widget, narrow);
}

OrientationLayout::Mode OrientationLayout::ModeOfScreen() const {
  const Vec2 screen = world().screenSize();
  // A square screen is not landscape: 800 by 800 is Narrow with narrowBelow at 900, Portrait at 0.
  if (screen.x > screen.y) return Mode::Landscape;
  return screen.x < narrowBelow ? Mode::Narrow : Mode::Portrait;
}

void OrientationLayout::Start() { Apply(ModeOfScreen()); }

void OrientationLayout::Update() {
  if (const Mode mode = ModeOfScreen(); mode != mode_) Apply(mode);
}

void OrientationLayout::Apply(Mode mode) {
  mode_ = mode;
  for (const Entry& e : entries_)
    if (RectTransform* rt = e.widget.get()) Place(*rt, e.In(mode));
}

}  // namespace fy
