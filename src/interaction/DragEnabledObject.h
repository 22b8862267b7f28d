#pragma once
#include "platform/core/Component.h"

namespace fy {

/// Sits on a grabbable object (with a collider): a press starts the scene's DragObject, a
/// movement of the held pointer makes it a drag, and a release without any drag ever is a
/// plain tap ("Clicked!").
class DragEnabledObject : public Behaviour<DragEnabledObject> {
 public:
  /// True between the first drag movement and the release.
  bool isDragging = false;
  /// Set by the first drag movement and never cleared: later releases are no taps.
  bool clickCancelled = false;

  /// Starts the scene's drag.
  void OnPointerPressed() override;
  /// Counts as a drag only in frames where the held pointer moved.
  void OnPointerDragged() override;
  /// Ends the drag; a release on a never-dragged object logs "Clicked!".
  void OnPointerReleased() override;
};

}  // namespace fy
