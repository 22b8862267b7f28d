#pragma once
#include <optional>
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

/// Moves widgets between layouts as the screen turns or narrows: the placement they were
/// authored with on a portrait screen (taken when each is added), a landscape placement given
/// with it, and for some a narrow placement used on portrait screens narrower than
/// narrowBelow. Checked every frame; a widget is only moved when the layout changes.
class OrientationLayout final : public Behaviour<OrientationLayout> {
 public:
  /// Portrait screens narrower than this many pixels use the narrow placements (0: none do).
  float narrowBelow = 0;

  /// Gives `widget` a landscape placement; its current placement is its portrait one.
  void Add(RectTransform& widget, const WidgetPlacement& landscape);
  /// Gives `widget` a narrow placement; a widget not added yet keeps its current placement
  /// in portrait and landscape.
  void AddNarrow(RectTransform& widget, const WidgetPlacement& narrow);
  /// Applies the layout of the current screen.
  void Start() override;
  void Update() override;

  /// True while the landscape placements are in use.
  bool landscape() const { return mode_ == Mode::Landscape; }
  /// True while the narrow placements are in use.
  bool narrow() const { return mode_ == Mode::Narrow; }
  /// The placement a widget has now.
  static WidgetPlacement PlacementOf(const RectTransform& widget);

 private:
  enum class Mode { Portrait, Landscape, Narrow };
  struct Entry {
    Ref<RectTransform> widget;
    WidgetPlacement portrait;
    WidgetPlacement landscape;
    std::optional<WidgetPlacement> narrow;
    const WidgetPlacement& In(Mode mode) const;
  };
  Mode ModeOfScreen() const;
  void Apply(Mode mode);
  std::vector<Entry> entries_;
  Mode mode_ = Mode::Portrait;
};

}  // namespace fy
