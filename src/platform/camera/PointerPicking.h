#pragma once
#include "platform/core/EngineModule.h"
#include "platform/core/Ref.h"

namespace fy {

class GameObject;
class World;

/// Picks what the pointer presses: after the fixed steps of each frame, a press ray from
/// Camera::main() through the pointer goes to the first collider hit (triggers included),
/// OnPointerPressed on every component of its object; OnPointerDragged to that object each
/// later frame while held; OnPointerReleased to it on release, wherever the pointer is then.
/// Made by the first camera's Awake (without a camera nothing is picked).
class PointerPicking final : public EngineModule {
 public:
  /// Made by World::module.
  explicit PointerPicking(World& world) : world_(world) {}

  /// The object that got the current pointer press, or null.
  GameObject* pressedObject() const { return pressed_.get(); }

  /// This frame's press, drag and release (the World calls it).
  void PointerPhase() override;
  /// Forgets the pressed object.
  void SceneUnloading() override { pressed_ = {}; }
  /// After the UI, which takes the pointer first.
  int order() const override { return 100; }

 private:
  World& world_;
  Ref<GameObject> pressed_;
};

}  // namespace fy
