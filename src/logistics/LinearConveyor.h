#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace fy {

class Collider;
class MeshRenderer;
class Rigidbody;

/// A belt surface that carries the rigid bodies resting on it: every fixed step its
/// kinematic body is stepped back and moved forward to where it was, which gives it a
/// velocity without moving it. Also scrolls the belt texture at the same rate.
class LinearConveyor : public Behaviour<LinearConveyor> {
 public:
  /// Divisor of the surface movement per fixed step (not of the texture scroll).
  float distance = 1;
  /// ChangeSpeed gives the belt its own copy of the material.
  bool instancedMaterial = false;
  /// The belt's body, made kinematic without gravity in Start.
  Ref<Rigidbody> rb;
  /// The belt's collider (a mesh collider is added when there is none).
  Ref<Collider> col;
  /// The belt's renderer (its own or the first below it).
  Ref<MeshRenderer> mr;
  /// Surface speed in units per second along the object's forward axis; also the texture
  /// scroll rate. Others write it directly; 0 stops both.
  float speed = 0.5f;
  /// The shader speed value is negated.
  bool isInverse = false;
  /// The texture stops scrolling.
  bool isStoped = false;
  /// Accumulated texture offset, wrapped to 0 past +-10.
  float speed2 = 0;

  void Start() override;
  /// Scrolls the "_MainTex" offset unless isStoped.
  void Update() override;
  /// Gives the body the velocity of `speed` without moving it.
  void FixedUpdate() override;

  /// Finds the body, collider and renderer; logs when the belt has no renderer.
  void RefreshReferences();
  /// Sets the surface speed and the "_Speed" shader value.
  void ChangeSpeed(float newSpeed);
};

}  // namespace fy
