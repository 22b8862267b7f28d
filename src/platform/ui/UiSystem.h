#pragma once
#include <cstdint>

#include "platform/core/EngineModule.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace fy {

class Button;
class GameObject;
class Graphic;
class World;

/// The world's UI state: the selected element and pointer hit tests over the widgets of
/// active canvases. Reach it as world.module<UiSystem>().
class UiSystem final : public EngineModule {
 public:
  explicit UiSystem(World& world) : world_(world) {}

  /// The element selected last (the button just pressed); null when none or destroyed.
  GameObject* selected() const { return selected_.get(); }
  /// Selects an element (null clears the selection); every button press selects its button.
  void SetSelected(GameObject* obj) {
    selected_ = Ref<GameObject>(obj);
    if (obj) ++selections_;
  }
  /// Elements selected so far (a count that only grows): a change means a button was pressed.
  uint64_t selections() const { return selections_; }

  /// The topmost active, enabled raycast-target Graphic whose rect holds `screen` (pixels,
  /// origin bottom left): canvases in sortingOrder, widgets within a canvas in hierarchy
  /// order, later on top. Widgets outside every canvas are not hit. Null when none.
  Graphic* RaycastAt(Vec2 screen) const;
  /// The Button on the hit Graphic's object or its nearest ancestor with one; null when
  /// the hit widget belongs to no button (it still blocks what lies behind it).
  Button* ButtonAt(Vec2 screen) const;
  /// Presses the button under a screen point; false when there is none or it refused.
  bool PressAt(Vec2 screen);
  /// True when a widget would catch a press at this point (world picking should skip it).
  bool IsPointerOverUi(Vec2 screen) const { return RaycastAt(screen) != nullptr; }

  void SceneUnloading() override { selected_ = nullptr; }

 private:
  World& world_;
  Ref<GameObject> selected_;
  uint64_t selections_ = 0;
};

}  // namespace fy
