#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace fy {

class Button;

/// The way back from a side scene: its back button or the Escape key loads the main scene.
class SideSceneExit : public Behaviour<SideSceneExit> {
 public:
  /// Build index of the scene to go back to.
  int mainSceneIndex = 0;
  /// The header's back button (optional: Escape works without it).
  Ref<Button> backButton;

  /// Listens to the back button.
  void Awake() override;
  /// Escape pressed this frame: back to the main scene.
  void Update() override;
  /// Loads the main scene at the end of this frame; logs when it is not registered.
  void Leave();
};

}  // namespace fy
