#pragma once
#include "core/ProductionSwitch.h"
#include "core/Singleton.h"

namespace fy {

class PinchZoom;
class SwipeMovement;

/// Hub of the main scene: fixes the frame rate, handles the close buttons of the upgrade
/// panels (giving the camera back to the player) and drives the two tutorial steps that a
/// panel close reaches. Reached through MainManager::Instance().
class MainManager : public Singleton<MainManager>, public ProductionSwitch {
 public:
  /// When true, every scrap machine stops spawning scrap.
  bool stopGlobalProduction = false;
  /// The first panel close of this scene has been handled (scene lifetime only).
  bool clickedFirst = false;
  /// The factory-updated tutorial step has been triggered from here (scene lifetime only).
  bool tutorialShown = false;

  /// Registers this component as the Singleton instance and as the live ProductionSwitch.
  void Awake() override;
  /// Sets the target frame rate to 60 on the first activation.
  void Start() override;

  /// Close-button handler of every upgrade panel: runs the tutorial check, then frees the
  /// camera rig and switches pinch zoom back on. Hiding the panel is the button's own wiring.
  void ClosePanels();

  /// `stopGlobalProduction`.
  bool productionStopped() const override { return stopGlobalProduction; }

  /// The camera rig: the SwipeMovement on the main camera or one of its parents, or null.
  static SwipeMovement* CameraRig();
  /// The PinchZoom on the main camera, or null.
  static PinchZoom* CameraZoom();

 private:
  void CheckTutorial();
};

}  // namespace fy
