/*
 * Gives out the camera's controls and handles the closing of panels. ClosePanels runs the tutorial
 * check first, then undoes the lock that ClickDetection put on the rig and the pinch zoom.
 */
#include "interaction/MainManager.h"

#include "interaction/PinchZoom.h"
#include "interaction/SwipeMovement.h"
#include "interaction/TutorialManager.h"
#include "logistics/PyramidStack.h"
#include "platform/camera/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"

namespace fy {

void MainManager::Awake() {
  // The base call has to stay, as this override replaces the Singleton's own Awake.
  Singleton::Awake();
  Register(*this);
}

void MainManager::Start() { Time::SetTargetFrameRate(60); }

SwipeMovement* MainManager::CameraRig() {
  Camera* camera = Camera::main();
  return camera ? camera->gameObject().GetComponentInParent<SwipeMovement>() : nullptr;
}

PinchZoom* MainManager::CameraZoom() {
  Camera* camera = Camera::main();
  return camera ? camera->gameObject().GetComponent<PinchZoom>() : nullptr;
}

void MainManager::ClosePanels() {
  CheckTutorial();
  if (SwipeMovement* rig = CameraRig()) {
    rig->canMove = true;
  } else {
    Log::Error("MainManager: the main camera has no SwipeMovement rig to free");
  }
  if (PinchZoom* zoom = CameraZoom()) zoom->SetEnabled(true);
}

void MainManager::CheckTutorial() {
  TutorialManager* tutorial = TutorialManager::instance.get();
  using S = TutorialManager::TutorialState;
  // The first close, with or without a tutorial, starts the trucks and returns, so it can't also
  // trigger the factory step below.
  if (!clickedFirst) {
    clickedFirst = true;
    if (tutorial) {
      tutorial->tutorialState = S::truckFollow;
      tutorial->GetTutorial();
    }
    // Every pyramid is asked: the one that holds the first blocks starts the trucks, and
    // once they run the others ignore the call.
    for (PyramidStack* stack : world().FindObjectsOfType<PyramidStack>()) stack->EnableTrucks();
    return;
  }
  // Waits for the state that ClickDetection writes on the first factory tap. Closes in other
  // states leave tutorialShown false, so a later one can still qualify.
  if (tutorialShown || !tutorial || tutorial->tutorialState != S::clickFactory) return;
  tutorialShown = true;
  tutorial->tutorialState = S::factoryUpdated;
  tutorial->GetTutorial();
}

}  // namespace fy
