/*
 * Turns a press and release on a building into an action chosen by its kind. A press fills
 * clickTime, Update drains it, and a release that passes the panel, time and drag checks reaches
 * PerformTap. Opening a panel clears the rig's canMove flag, which makes further releases return
 * early until MainManager::ClosePanels sets it again.
 */
#include "interaction/ClickDetection.h"

#include "core/InGameUIManager.h"
#include "interaction/MainManager.h"
#include "interaction/PinchZoom.h"
#include "interaction/SwipeMovement.h"
#include "interaction/TutorialManager.h"
#include "logistics/CrusherSceneManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"

namespace fy {

namespace {
using S = TutorialManager::TutorialState;

/// Writes a tutorial step and runs it (nothing when the scene has no tutorial).
void AdvanceTutorial(S state) {
  if (TutorialManager* tutorial = TutorialManager::instance.get()) {
    tutorial->tutorialState = state;
    tutorial->GetTutorial();
  }
}

/// Locks the camera for an open panel: no swipe, no building taps, no pinch.
SwipeMovement* LockCamera() {
  // Returns the rig so that callers can send it to a viewing point, or null when there is none.
  // MainManager::ClosePanels undoes both locks.
  SwipeMovement* rig = MainManager::CameraRig();
  if (rig) rig->canMove = false;
  if (PinchZoom* zoom = MainManager::CameraZoom()) zoom->SetEnabled(false);
  return rig;
}

CrusherSceneManager* Yard(const Component& who) {
  CrusherSceneManager* yard = CrusherSceneManager::Instance();
  if (!yard) Log::Error("ClickDetection on " + who.name() + ": the scene has no CrusherSceneManager");
  return yard;
}
}  // namespace

void ClickDetection::Update() {
  if (clickTime > 0) clickTime -= Time::deltaTime();
}

void ClickDetection::OnPointerPressed() { clickTime = kTapWindow; }

void ClickDetection::OnPointerReleased() {
  const SwipeMovement* rig = MainManager::CameraRig();
  // A scene without a rig has no panel lock, so taps go on to the next checks.
  if (rig && !rig->canMove) return;                       // a panel is open
  if (clickTime <= 0) return;                             // held too long
  if (world().input().pointerReleaseCancelled()) return;  // dragged, or let go outside the window
  PerformTap();
}

void ClickDetection::PerformTap() {
  switch (type) {
    case ObjectType::Crusher: {
      // While the tutorial follows the truck, crusher taps are dropped before any state changes,
      // so the first-tap report is still to come.
      if (TutorialManager::CurrentState() == S::truckFollow) return;
      clickTime = 0;
      if (!clickedFirst) {
        clickedFirst = true;
        AdvanceTutorial(S::crusherClicked);
      }
      if (CrusherSceneManager* yard = Yard(*this)) yard->OpenCrusherPanel(id);
      if (SwipeMovement* rig = LockCamera()) rig->MoveCameraToCrusherPosition(id);
      return;
    }
    case ObjectType::Factory: {
      const S state = TutorialManager::CurrentState();
      // Factory taps count only in these two tutorial states; in the others nothing opens and
      // clickedFactory stays as it was.
      if (state != S::truckReached && state != S::tutorialEnd) return;
      if (!clickedFactory) {
        clickedFactory = true;
        AdvanceTutorial(S::clickFactory);
      }
      OpenPanel();
      return;
    }
    case ObjectType::Truck: return;
    case ObjectType::Powerhouse: OpenPanel(); return;
    case ObjectType::CrusherUnlock:
      Log::Info("Here");
      clickTime = 0;
      // Buys directly: no panel opens, so the camera stays free.
      if (CrusherSceneManager* yard = Yard(*this)) yard->UnlockCrusher();
      return;
    case ObjectType::ShipBuilder:
    case ObjectType::PlaneBuilder:
      Log::Info("clicked");
      OpenPanel();
      return;
  }
  // Each case above returns, so this is reached only when `type` holds a value outside them.
  Log::Error("ClickDetection on " + name() + ": unknown building kind " + std::to_string(static_cast<int>(type)));
}

void ClickDetection::OpenPanel() {
  clickTime = 0;
  if (InGameUIManager* ui = InGameUIManager::Instance()) {
    ui->EnablePanels(type);
  } else {
    Log::Error("ClickDetection on " + name() + ": the scene has no InGameUIManager to open a panel with");
  }
  if (SwipeMovement* rig = LockCamera()) rig->MoveCameraToPosition(type);
}

}  // namespace fy
