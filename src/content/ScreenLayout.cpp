#include "content/ScreenLayout.h"

#include <algorithm>

#include "content/MainScene.h"
#include "interaction/SwipeMovement.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/OrientationLayout.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace fy {

namespace {

/// The panels' corner, clear of the max-speed button below it.
constexpr Vec2 kPanelCorner{-24, 170};
/// The left column that the screen hints share in landscape.
constexpr float kHintLeft = 30, kHintWidth = 540;
/// Height of the narrow layout's panel hints' centres over the narrow panels' top edge.
constexpr float kNarrowHintAbovePanel = 50;

// The order is anchor, pivot, position, size; all four are Vec2, so the compiler will not catch a
// swap.
WidgetPlacement At(Vec2 anchor, Vec2 pivot, Vec2 position, Vec2 size) { return {anchor, pivot, position, size}; }

/// The panels in rows on a narrow portrait screen, and the tutorial's hints over them.
void AddNarrowLayout(const MainScene& scene, OrientationLayout& layout) {
  layout.narrowBelow = kPanelRowsBelow;
  // The top edges of the panels hung from the screen's bottom, wide and narrow.
  const auto topOf = [](const WidgetPlacement& p) { return p.position.y + p.size.y * (1 - p.pivot.y); };
  float narrowPanelTop = 0, widePanelTop = 0;
  for (const CoreFixturePanel& p : scene.core.panels)
    for (const auto& [widget, narrow] : p.narrowLayout) {
      if (!widget) continue;
      if (p.root && &widget->gameObject() == p.root.get()) {
        widePanelTop = std::max(widePanelTop, topOf(OrientationLayout::PlacementOf(*widget)));
        narrowPanelTop = std::max(narrowPanelTop, topOf(narrow));
      }
      layout.AddNarrow(*widget, narrow);
    }
  // The building of an open panel is shown above the taller narrow panel.
  if (SwipeMovement* swipe = scene.interaction.rig.swipe.get()) {
    swipe->narrowPanelsBelow = kPanelRowsBelow;
    swipe->narrowPanelLift = std::max(0.0f, narrowPanelTop - widePanelTop);
  }
  const std::vector<Ref<GameObject>>& hints = scene.interaction.tutorial.hints;
  // Over the taller narrow panels the hints of the open panel (1, 2, 5: never two at once)
  // sit just above them, and the trucks' banner that joins two of them higher, under the
  // first stock count.
  const float narrowHintY = narrowPanelTop + kNarrowHintAbovePanel;
  const struct {
    size_t hint;
    WidgetPlacement narrow;
  } narrowHints[] = {{1, At(Vec2(0.5f, 0), Vec2(0.5f, 0.5f), Vec2(0, narrowHintY), Vec2(680, 90))},
                     {2, At(Vec2(0.5f, 0), Vec2(0.5f, 0.5f), Vec2(0, narrowHintY), Vec2(680, 90))},
                     {5, At(Vec2(0.5f, 0), Vec2(0.5f, 0.5f), Vec2(0, narrowHintY), Vec2(680, 90))},
                     {3, At(Vec2(0.5f, 1), Vec2(0.5f, 0.5f), Vec2(0, -280), Vec2(680, 120))}};
  for (const auto& h : narrowHints)
    if (h.hint < hints.size() && hints[h.hint]) layout.AddNarrow(RectTransform::Of(*hints[h.hint]), h.narrow);
}

}  // namespace

void AddLandscapeLayout(const MainScene& scene) {
  const CoreFixture& core = scene.core;
  if (!core.canvas) return;
  OrientationLayout& layout = core.canvas->AddComponent<OrientationLayout>();
  const auto add = [&](GameObject* obj, const WidgetPlacement& p) {
    if (obj) layout.Add(RectTransform::Of(*obj), p);
  };
  if (core.levelText) add(&core.levelText->gameObject(), At(Vec2(0, 1), Vec2(0, 0.5f), Vec2(40, -170), Vec2(230, 70)));
  float panelWidth = 0;
  for (const CoreFixturePanel& p : core.panels) {
    add(p.root.get(), At(Vec2(1, 0), Vec2(1, 0), kPanelCorner, RectTransform::Of(*p.root).size()));
    if (p.root) panelWidth = std::max(panelWidth, RectTransform::Of(*p.root).size().x - kPanelCorner.x);
  }
  // The panels take the right of a landscape screen: their building is shown left of them.
  if (SwipeMovement* swipe = scene.interaction.rig.swipe.get()) swipe->landscapePanelWidth = panelWidth;
  if (Button* merge = scene.factory.mergeButton.get())
    add(&merge->gameObject(),
        At(Vec2(0, 0), Vec2(0.5f, 0.5f), Vec2(170, 85), RectTransform::Of(merge->gameObject()).size()));
  if (Button* max = scene.factory.maxSpeedButton.get())
    add(&max->gameObject(),
        At(Vec2(1, 0), Vec2(0.5f, 0.5f), Vec2(-170, 85), RectTransform::Of(max->gameObject()).size()));
  // Screen hints (1, 2, 3, 5) stack in the left column, above the merge button.
  const std::vector<Ref<GameObject>>& hints = scene.interaction.tutorial.hints;
  const struct {
    size_t hint;
    float y;
    float height;
  } column[] = {{1, 560, 90}, {2, 460, 90}, {3, 200, 150}, {5, 360, 90}};
  for (const auto& c : column)
    if (c.hint < hints.size())
      add(hints[c.hint].get(), At(Vec2(0, 0), Vec2(0, 0), Vec2(kHintLeft, c.y), Vec2(kHintWidth, c.height)));
  AddNarrowLayout(scene, layout);
}

}  // namespace fy
