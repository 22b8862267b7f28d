#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace fy {

class Transform;

/// A lifting bridge over the ships' water: its leaves swing up while a ship comes within
/// `reach` of it along the water and down again once every ship is past; a ship that turns
/// up already within reach finds them up at once. Only looks: the trucks' road and its
/// rules stay as they are.
class LiftBridge final : public Behaviour<LiftBridge> {
 public:
  /// The leaves' hinges; each turns about its local z by its sign times the lift angle.
  std::vector<Ref<Transform>> leaves;
  /// +1 or -1 per leaf: the way that raises its free end.
  std::vector<float> signs;
  /// The ships: every active child of this is one.
  Ref<Transform> ships;
  /// World metres along z between the bridge's own position and a ship's that open it.
  float reach = 10;
  /// Degrees the leaves stand up when open.
  float openAngle = 80;
  /// How fast they swing, degrees per second of game time.
  float degreesPerSecond = 45;

  /// Swings the leaves a frame's way toward open or closed.
  void Update() override;
  /// How far up the leaves stand now, degrees.
  float angle() const { return angle_; }
  /// True while a ship lies within reach.
  bool ShipNear() const;

 private:
  // True when a ship within reach was not out on the water last frame.
  bool ShipAppearedNear() const;

  float angle_ = 0;
  std::vector<Ref<Transform>> out_;  // the ships out on the water last frame
};

}  // namespace fy
