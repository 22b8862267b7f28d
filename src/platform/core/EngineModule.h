#pragma once

namespace fy {

class World;

/// An engine service that hooks into the frame (physics, tweens, UI, rendering data).
/// A world creates each module on first use (World::module<M>()) and calls its hooks in the
/// frame order; modules see components only through their own component classes.
class EngineModule {
 public:
  virtual ~EngineModule() = default;
  /// After every component's FixedUpdate of one fixed step (the physics step and its callbacks).
  virtual void FixedStep(double /*dt*/) {}
  /// After the fixed steps, before Update (pointer picking).
  virtual void PointerPhase() {}
  /// After the sequences resumed (tweens advance here), before delayed calls.
  virtual void AfterSequences() {}
  /// After LateUpdate, before the destroy queue.
  virtual void AfterLateUpdate() {}
  /// Before every object of the scene is destroyed by a scene load or teardown.
  virtual void SceneUnloading() {}
  /// Lower runs first within a phase.
  virtual int order() const { return 0; }
};

}  // namespace fy
