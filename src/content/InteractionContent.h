#pragma once
#include <vector>

#include "content/CameraRig.h"
#include "content/InteractionBalance.h"
#include "content/TutorialContent.h"
#include "platform/core/Ref.h"

namespace fy {

class Button;
class Camera;
class ClickDetection;
class GameObject;
class MainManager;
class World;
struct CrusherYard;

/// Handles to the hub that BuildHub made.
struct HubContent {
  Ref<MainManager> main;
  /// One per upgrade panel, in InGameUIManager order ("CloseButton" under each panel).
  std::vector<Ref<Button>> closeButtons;
};

/// Makes the hub (MainManager) and a close button on each upgrade panel (`panels` in
/// InGameUIManager order: crusher, car factory, power house, ship, plane). A close hides
/// its panel (through InGameUIManager::DisablePanels where it serves, directly for the ship
/// and plane panels), then calls MainManager::ClosePanels. Runs as one scene build.
HubContent BuildHub(World& world, const std::vector<Ref<GameObject>>& panels);

/// A building that gets a tap volume: its object and the building's centre on the ground in
/// the object's local space (the tap volume stands on it and the camera views it).
struct TapArea {
  GameObject* object = nullptr;
  Vec3 center{0, 0, 0};
};

/// What the interaction content is laid over; entries may be empty where a scene has no
/// such area (no tap volume and a viewing point at the origin then).
struct InteractionLinks {
  /// The main camera (goes under the rig), the canvas and the upgrade panels.
  Camera* camera = nullptr;
  GameObject* canvas = nullptr;
  std::vector<Ref<GameObject>> panels;
  /// The crusher yard: tap volumes on the crushers, buy detection on the buy spots, the
  /// first press and the first truck for the tutorial.
  const CrusherYard* yard = nullptr;
  /// The car factory building, and the bought looks of the power house, ship and plane
  /// areas (tap volumes go on these, so a locked area's own tap handling stays alone).
  TapArea factory;
  TapArea powerhouse;
  TapArea shipBuilder;
  TapArea planeBuilder;
  /// Whether the scene runs the tutorial (it then drives the camera until its end).
  bool withTutorial = true;
};

/// Everything BuildInteraction made.
struct InteractionContent {
  CameraRig rig;
  HubContent hub;
  /// Empty without the tutorial.
  TutorialContent tutorial;
  /// Every ClickDetection placed, crushers first (by id), then the buy spots, the factory,
  /// the power house, the ship and the plane builders.
  std::vector<Ref<ClickDetection>> taps;
};

/// Lays the interaction over a scene: camera rig with viewing points, hub and close buttons,
/// tutorial with its markers and hints, and the tap volumes. Runs as one scene build.
InteractionContent BuildInteraction(World& world, const InteractionLinks& links,
                                    const InteractionBalance& balance = {});

}  // namespace fy
