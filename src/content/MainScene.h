#pragma once
#include <functional>
#include <memory>

#include "content/CoreFixture.h"
#include "content/CrusherYard.h"
#include "content/FactoryArea.h"
#include "content/GameBalance.h"
#include "content/InteractionContent.h"
#include "content/PlaneHangar.h"
#include "content/PowerHouseArea.h"
#include "content/ShipDock.h"

namespace fy {

class LevelManager;
class SceneManager;
class TimeScaleManager;
class World;

/// Build index of the main scene.
inline constexpr int kMainSceneIndex = 0;

/// Handles to every area of the main scene (valid while the scene is loaded).
struct MainScene {
  /// Camera, canvas, counter, level text, panels, coin pools, effects and core managers.
  CoreFixture core;
  CrusherYard yard;
  FactoryArea factory;
  PlaneHangar plane;
  ShipDock ship;
  PowerHouseArea power;
  InteractionContent interaction;
  Ref<TimeScaleManager> timeScale;
  Ref<LevelManager> level;
};

/// Builds the main scene into `world` as one scene build: the interface, the crusher yard
/// with its trucks, the car factory on the vehicle trucks' road, the plane hangar, the ship
/// dock and the power house on theirs, the camera rig, hub and tutorial over them, and the
/// time-scale, level and analytics start-up objects. Every number comes from `balance`.
MainScene BuildMainScene(World& world, const GameBalance& balance);

/// Called with the handles each time the main scene has been built (before its first frame).
using MainSceneBuilt = std::function<void(const MainScene&)>;

/// Registers the main scene at build index 0 with `balance` (kept alive by the registration).
void RegisterMainScene(SceneManager& scenes, std::shared_ptr<const GameBalance> balance, MainSceneBuilt onBuilt = {});

}  // namespace fy
