#include "content/MainScene.h"

#include "content/AreaWiring.h"
#include "content/CanalBridges.h"
#include "content/ScreenLayout.h"
#include "content/SideSceneKit.h"
#include "content/UpgradeEffects.h"
#include "core/GameManager.h"
#include "core/LevelManager.h"
#include "core/TimeScaleManager.h"
#include "core/UIManager.h"
#include "feedback/AnalyticsInitialize.h"
#include "feedback/FXManager.h"
#include "interaction/TutorialFocus.h"
#include "platform/camera/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Model.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Text.h"

namespace fy {

MainScene BuildMainScene(World& world, const GameBalance& balance) {
  MainScene scene;
  world.Build([&](World& w) {
    scene.core = BuildCoreFixture(w, balance.core);
    CoreFixture& core = scene.core;
    ApplyProductionRewards(*core.gameManager, balance.production);
    core.gameManager->stackDevelopmentBonus = balance.stackDevelopmentBonus;
    Transform* ui = &core.canvas->transform();

    scene.yard = BuildCrusherYard(w, balance.crusherYard, YardLinksFrom(core));

    // The factory's intake stands on the vehicle trucks' road; it also brings the dollar
    // pop-up template that the power house's signs use.
    scene.factory = BuildFactoryArea(w, balance.factory, FactoryWiringFrom(core, balance.factoryPosition));

    // Plane hangar before the ship dock: ships are paid by the crane upgrade registered last.
    // Each root is placed so that its intake trigger lies on its trucks' road.
    // The locked lots' tap volumes go on the layer of every tap volume.
    const auto wiring = [&](int panel, Vec3 at) {
      ProductionAreaWiring made = ProductionWiringFrom(core, panel, at);
      made.tapLayer = balance.interaction.taps.layer;
      return made;
    };
    scene.plane = BuildPlaneHangar(w, balance.production.planeHangar,
                                   wiring(UIRefs::kPlanePanel, balance.planeIntake - Vec3(0, 0, 14)));
    scene.ship =
        BuildShipDock(w, balance.production.shipDock, wiring(UIRefs::kShipPanel, balance.shipIntake + Vec3(14, 0, 0)));
    scene.power = BuildPowerHouseArea(w, balance.production.powerHouse,
                                      wiring(UIRefs::kPowerHousePanel, balance.powerHouseIntake + Vec3(0, 0, 6)));
    if (!core.gameManager->dollarSign)
      Log::Error("MainScene: GameManager has no dollarSign; power house pop-ups stay off");
    else
      DressDollarSign(w, *core.gameManager->dollarSign);

    InteractionLinks links = InteractionLinksFrom(core);
    links.yard = &scene.yard;
    links.factory = TapArea{scene.factory.root.get(), Vec3(0, 0, 10)};
    links.powerhouse = TapArea{scene.power.area.get(), Vec3(0, 0, 0)};
    links.shipBuilder = TapArea{scene.ship.gamePlay.get(), Vec3(0, 0, 0)};
    links.planeBuilder = TapArea{scene.plane.gamePlay.get(), Vec3(0, 0, 0)};
    scene.interaction = BuildInteraction(w, links, balance.interaction);

    // Open land under every area, a little below their own floors so they never flicker
    // against it. Drawn only: nothing rests on it.
    GameObject& land = kit::Shape(w, "Land", nullptr, PrimitiveShape::Cube, Vec3(20, -0.08f, -30),
                                  Vec3(600, 0.04f, 600), MakeMaterial("Land", Color{0.47f, 0.63f, 0.36f, 1}));
    // Its model (grass, the dock's water, pads, trees) is authored in metres around the
    // land's point: the renderer takes the model's own bounds, read from the file alone.
    Bounds landBounds;
    std::string problem;
    if (Model::ReadBounds(ModelLibrary::PathOf(ModelLibrary::DefaultFolder(), "land"), landBounds, &problem)) {
      land.transform().SetLocalScale(Vec3(1));
      MeshRenderer& r = *land.GetComponent<MeshRenderer>();
      r.shape = PrimitiveShape::Mesh;
      r.SetLocalBounds(landBounds);
      kit::WithModel(land, "land");
    } else {
      Log::Warning("MainScene: " + problem + "; the land is plain grass");
    }

    // Past the land, grass of the same colour out to the horizon, for the eye only.
    if (w.shownInWindow()) {
      sidescenekit::FarGround(w, "FarLand", Vec3(20, 0, -30), -0.1f, Color{0.45f, 0.62f, 0.33f, 1});
      // The trucks' roads cross the dock's water on lifting bridges that open for the ships.
      BuildCanalBridges(w, CanalCrossings{}, scene.ship.itemsParent);
    }

    // The upgrade panels cover the screen widgets of the areas (merge, max speed) while open:
    // drawn last, they also take the presses there.
    for (auto& p : core.panels) p.root->transform().SetAsLastSibling();
    // Over the panels: the tutorial's spotlight, its hints, and the not-enough message that
    // shows beside a refused button.
    if (scene.interaction.tutorial.focus) scene.interaction.tutorial.focus->transform().SetAsLastSibling();
    for (auto& hint : scene.interaction.tutorial.hints)
      if (hint && hint->transform().parent() == ui) hint->transform().SetAsLastSibling();
    if (core.notEnoughCashTxt) core.notEnoughCashTxt->transform().SetAsLastSibling();
    AddLandscapeLayout(scene);
    AddUpgradeEffects(scene, balance);

    GameObject& managers = w.CreateGameObject("GameServices");
    scene.timeScale = &w.CreateGameObject("TimeScaleManager", &managers.transform()).AddComponent<TimeScaleManager>();
    scene.level = &w.CreateGameObject("LevelManager", &managers.transform()).AddComponent<LevelManager>();
    w.CreateGameObject("UIManager", &managers.transform()).AddComponent<UIManager>();
    w.CreateGameObject("AnalyticsInitialize", &managers.transform()).AddComponent<AnalyticsInitialize>();
  });
  return scene;
}

void RegisterMainScene(SceneManager& scenes, std::shared_ptr<const GameBalance> balance, MainSceneBuilt onBuilt) {
  scenes.Register(kMainSceneIndex, "Main", [balance = std::move(balance), onBuilt = std::move(onBuilt)](World& w) {
    const MainScene scene = BuildMainScene(w, *balance);
    if (onBuilt) onBuilt(scene);
  });
}

}  // namespace fy
