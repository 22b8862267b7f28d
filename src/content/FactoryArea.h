#pragma once
#include <vector>

#include "content/FactoryBalance.h"
#include "core/UIRefs.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace fy {

class AddRobotUpgradeManager;
class BoxCollider;
class Button;
class CFGamePlay;
class FXManager;
class GameManager;
class GameObject;
class MergeManager;
class RoboticArmManager;
class RobotUpgradeManager;
class SpotReferences;
class Text;
class Transform;
class World;

/// What the factory area takes from the rest of the scene.
struct FactoryAreaWiring {
  /// Gets the factory's settings: the line's reference points, rewards, speed steps, body
  /// colours, and the dollar pop-up template when it has none. Null leaves them unset.
  GameManager* gameManager = nullptr;
  /// Gets the weld spark template when it offers a place for one.
  FXManager* fxManager = nullptr;
  /// The car factory panel: button 0 buys a robot, button 1 a speed level.
  UIRefs::TaskSpecificUI panel;
  /// Parent of the merge button, the max-speed button and the stock label (a canvas);
  /// they are left out without one.
  Transform* uiParent = nullptr;
  /// World position of the area's root; the line runs along +Z from it.
  Vec3 position{0, 0, 0};
};

/// Handles to the key objects of the factory area.
struct FactoryArea {
  Ref<GameObject> root;
  /// The line controller; its object carries the trucks' intake trigger.
  Ref<CFGamePlay> line;
  Ref<BoxCollider> intakeTrigger;
  Ref<MergeManager> merge;
  Ref<RobotUpgradeManager> robotUpgrade;
  Ref<AddRobotUpgradeManager> addRobotUpgrade;
  /// The spots in line order.
  std::vector<Ref<SpotReferences>> spots;
  /// Every robot object, kind-major (kind k on spot s at k x spot count + s).
  std::vector<Ref<GameObject>> robots;
  /// Vehicle templates, one per model, inactive.
  std::vector<Ref<Transform>> templates;
  Ref<GameObject> startConveyor, robotsConveyor, endConveyor;
  Ref<Transform> loadingPosition;
  Ref<GameObject> meltingMachine;
  /// Merge and max-speed buttons and the stock label (empty without a uiParent).
  Ref<Button> mergeButton;
  Ref<Button> maxSpeedButton;
  Ref<Text> resourcesText;
  /// The line's reference points (GameManager::positions): queue front, first stop, line
  /// axis, exit.
  std::vector<Ref<Transform>> positions;
  /// The dollar pop-up template made here (inactive; empty when GameManager had one).
  Ref<GameObject> dollarSign;
  /// The weld spark template (inactive).
  Ref<GameObject> sparks;

  /// The robot of `kind` on `spot`.
  RoboticArmManager* robot(int kind, int spot) const;
  /// Number of spots.
  int spotCount() const { return static_cast<int>(spots.size()); }
};

/// Builds the car factory area into `world` as one scene build (also inside a larger one):
/// the line controller with its intake trigger, loading position and melting machine; the
/// three conveyor sections; the spots, each with a robot of each of the four kinds (arm
/// joints, gripper, spray nozzle, torch, trigger volume, stop marker); the waiting queue and
/// one template per vehicle model (left and right weldable parts, paint jobs); the merge
/// manager and the two upgrades bound to the panel. Every number comes from `balance`; a
/// balance that does not fit together is reported as an error line and built as far as it goes.
FactoryArea BuildFactoryArea(World& world, const FactoryBalance& balance = {}, const FactoryAreaWiring& wiring = {});

}  // namespace fy
