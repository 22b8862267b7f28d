#pragma once
#include "core/UIRefs.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace fy {

/// Level buttons: next level and restart, both by reloading the active scene. Its object
/// faces the main camera every frame. Reached through `instance`.
class UIManager : public Behaviour<UIManager> {
 public:
  /// The scene's UI references, found in Start.
  Ref<UIRefs> uiRefs;
  /// The component created last; empty before any is created or once it is destroyed.
  static inline Ref<UIManager> instance;

  /// Registers this component in `instance`.
  void Awake() override;
  /// Finds the scene's UIRefs.
  void Start() override;
  /// Turns the object toward the main camera.
  void Update() override;

  /// Advances the level, then reloads the active scene at the end of the frame.
  void LoadNextLevel();
  /// Saves the level, then reloads the active scene at the end of the frame.
  void RestartLevel();
};

}  // namespace fy
