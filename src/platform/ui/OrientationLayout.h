#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace fy {

class RectTransform;

/// Where a widget sits: the RectTransform values that place it.
struct WidgetPlacement {
  Vec2 anchor{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 position{0, 0};
  Vec2 size{100, 100};
};

/// Moves widgets between two layouts as the screen turns: the placement they were authored
/// with on a portrait screen (taken when each is added), and a landscape placement given
/// with it. Checked every frame; a widget is only moved when the orientation changes.
class OrientationLayout final : public Behaviour<OrientationLayout> {
 public:
  /// Gives `widget` a landscape placement; its current placement is its portrait one.
  void Add(RectTransform& widget, const WidgetPlacement& landscape);
  /// Applies the layout of the current screen.
  void Start() override;
  void Update() override;

  /// True while the landscape placements are in use.
  bool landscape() const { return landscape_; }
  /// The placement a widget has now.
  static WidgetPlacement PlacementOf(const RectTransform& widget);

 private:
  void Apply(bool landscape);
  struct Entry {
    Ref<RectTransform> widget;
    WidgetPlacement portrait;
    WidgetPlacement landscape;
  };
  std::vector<Entry> entries_;
  bool landscape_ = false;
};

}  // namespace fy
