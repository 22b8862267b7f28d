#include "interaction/DragEnabledObject.h"

#include "interaction/DragObject.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"

namespace fy {

namespace {
DragObject* Dragger(const Component& who) {
  DragObject* drag = DragObject::Instance();
  if (!drag) Log::Error("DragEnabledObject on " + who.name() + ": the scene has no DragObject");
  return drag;
}
}  // namespace

void DragEnabledObject::OnPointerPressed() {
  if (DragObject* drag = Dragger(*this)) drag->InputDown();
}

void DragEnabledObject::OnPointerDragged() {
  // The engine reports every held frame; a finger resting still is not a drag yet.
  if (world().input().pointerDelta() == Vec2(0, 0)) return;
  isDragging = true;
  clickCancelled = true;
  Log::Info("ClickedCanceled!");
}

void DragEnabledObject::OnPointerReleased() {
  isDragging = false;
  if (!clickCancelled) Log::Info("Clicked!");
  if (DragObject* drag = Dragger(*this)) drag->inputDown = false;
}

}  // namespace fy
