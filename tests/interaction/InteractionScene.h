/*
 * Gives interaction tests a compact world in which taps, panels, the camera and the tutorial run
 * together. BuildScene fills that world through Build and leaves pointers to what it made in the
 * fixture's fields, so a test calls it before the helpers that read them. Objects are made in the
 * order they depend on each other: core managers and building markers, then press, truck and yard,
 * then the camera rig, hub and tutorial that link to them, and the tap volumes last. A test then
 * drives the scene with Advance, TapOn or Close and reads the outcome through state, PanelShown
 * and HintsShown.
 */
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/CameraRig.h"
#include "content/CoreFixture.h"
#include "content/InteractionContent.h"
#include "content/TapTargets.h"
#include "content/TutorialContent.h"
#include "core/GameManager.h"
#include "interaction/ClickDetection.h"
#include "interaction/MainManager.h"
#include "interaction/ObjectFollower.h"
#include "interaction/PinchZoom.h"
#include "interaction/SwipeMovement.h"
#include "interaction/TutorialManager.h"
#include "logistics/CrusherSceneManager.h"
#include "logistics/PyramidStack.h"
#include "logistics/ScrapDetector.h"
#include "logistics/ScrapItemManager.h"
#include "platform/camera/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/motion/PathFollower.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/store/KeyValueStore.h"
#include "support/Shown.h"
#include "support/WorldTest.h"

namespace fy::testing {

/// A small main scene for the taps and the tutorial: the core managers and panels, the
/// real camera rig, hub and tutorial content, and stand-ins for the areas: one crusher
/// (a press, a pyramid, a yard manager with two crusher records), a buy spot, a parked truck,
/// and boxes for the factory, power house, ship and plane builders, each with its tap volume.
class InteractionScene : public WorldTest {
 protected:
  using Type = ClickDetection::ObjectType;
  using State = TutorialManager::TutorialState;

  /// Builds the scene; `completed` stores "TutorialShown" first (a later run of the game).
  void BuildScene(bool completed = false, int startingCoins = 0) {
    // Written before Build, so the flag is in the store by the time the scene's components exist
    // to look for it.
    if (completed) world().store().SetInt("TutorialShown", 1);
    Build([&](World& w) {
      CoreFixtureOptions options;
      options.startingCoins = startingCoins;
      core = BuildCoreFixture(w, options);

      // Box adds no collider, so these buildings can take a tap only through the volumes added at
      // the end of the build.
      crusher = &Box(w, "Crusher0", Vec3(0, 0, 0));
      buySpot = &Box(w, "BuySpot1", Vec3(9, 0, 0));
      factory = &Box(w, "Factory", Vec3(12, 0, 25));
      powerhouse = &Box(w, "PowerHouse", Vec3(-12, 0, 25));
      ship = &Box(w, "ShipBuilder", Vec3(-12, 0, 45));
      plane = &Box(w, "PlaneBuilder", Vec3(12, 0, 45));
      truckBuilding = &Box(w, "TruckBuilding", Vec3(0, 0, -14));

      // The first crusher's press and pyramid.
      GameObject& templates = w.CreateGameObject("Templates");
      GameObject& block = w.CreateGameObject("BlockTemplate", &templates.transform());
      block.AddComponent<BoxCollider>().size = Vec3(0.5f);
      block.AddComponent<Rigidbody>();
      block.AddComponent<ScrapItemManager>();
      // Switches off the parent, not the block, whose own active flag stays as it was created.
      templates.SetActive(false);
      GameObject& pyramidObj = w.CreateGameObject("Pyramid0");
      pyramidObj.transform().SetPosition(Vec3(-6, 0, -4));
      pyramid = &pyramidObj.AddComponent<PyramidStack>();
      for (int i = 0; i < PyramidStack::kCapacity; ++i) {
        GameObject& slot = w.CreateGameObject("Slot" + std::to_string(i), &pyramidObj.transform());
        // Rows of four, each row 0.5 higher, which is the block's edge length. The integer
        // division picks the row: slot 5 lands at (1, 0.5, 0).
        slot.transform().SetLocalPosition(Vec3(static_cast<float>(i % 4), 0.5f * static_cast<float>(i / 4), 0));
        pyramid->PyramidStackContainer.emplace_back(&slot.transform());
      }
      GameObject& pressObj = w.CreateGameObject("Press0");
      pressObj.transform().SetPosition(Vec3(-4, 1, -2));
      press = &pressObj.AddComponent<ScrapDetector>();
      press->pressedTemplates = {&block};
      press->instantiatePos2 = &pressObj.transform();
      // Links the press to this pyramid; tests count the blocks it releases through the pyramid's
      // currentStackVal.
      press->stack = &pyramidObj;

      GameObject& truckObj = w.CreateGameObject("Truck0");
      truckObj.transform().SetPosition(Vec3(0, 0, -8));
      truckFollower = &truckObj.AddComponent<PathFollower>();
      // The first point equals the truck's own position, so the route begins where the truck is
      // parked.
      truckFollower->points = {Vec3(0, 0, -8), Vec3(40, 0, -8), Vec3(40, 0, 30), Vec3(0, 0, 30)};
      truckFollower->speed = 5;
      // Keeps the truck parked until something enables the follower; tests read this flag to tell
      // whether the trucks have started.
      truckFollower->SetEnabled(false);
      core.gameManager->allTrucks = {&truckObj};
      truck = &truckObj;

      GameObject& yardObj = w.CreateGameObject("CrusherYard");
      yard = &yardObj.AddComponent<CrusherSceneManager>();
      for (int k = 0; k < 2; ++k) {
        CrusherSceneManager::Crusher record;
        // Record 0 is the crusher that costs nothing and has no buy spot. Record 1 costs 1000 and
        // stands at (9, 0, 0), the same point as its buy spot.
        record.crusher = k == 0 ? crusher : &Box(w, "Crusher1", Vec3(9, 0, 0));
        record.crusherId = std::to_string(k);
        record.crusherPrice = k == 0 ? 0 : 1000;
        record.buySpot = k == 1 ? buySpot : nullptr;
        yard->allCrushers.push_back(record);
      }
      // Makes 21 entries of 100 each. The parentheses matter: braces would give a list of two
      // prices, 21 and 100.
      yard->crusherUpgradePrices = std::vector<float>(21, 100);
      if (Button* b = core.panels[0].ui.ButtonAt(UIRefs::TaskSpecificUI::kLevelButton))
        b->onClick.AddListener(*yard, &CrusherSceneManager::CrusherUpgradeButton);

      CameraRigPlaces places;
      places.start = places.crusher = Vec3(0, 0, 0);
      places.factory = factory->transform().position();
      places.powerhouse = powerhouse->transform().position();
      places.shipBuilder = ship->transform().position();
      places.planeBuilder = plane->transform().position();
      // Same order and same points as the yard's two crusher records; keep them in step when a
      // crusher is moved.
      places.crushers = {Vec3(0, 0, 0), Vec3(9, 0, 0)};
      rig = BuildCameraRig(w, *core.camera, places);
      // Passes the panel roots in index order, because Close and PanelShown use the same index for
      // the same panel.
      hub = BuildHub(
          w, {core.panels[0].root, core.panels[1].root, core.panels[2].root, core.panels[3].root, core.panels[4].root});

      TutorialPlaces tp;
      tp.firstPress = press;
      tp.firstTruck = &truckObj.transform();
      tp.crusher = Vec3(0, 0, 0);
      tp.factory = factory->transform().position();
      tp.canvas = core.canvas;
      tutorial = BuildTutorial(w, tp);
      // The two numbers are x and z on the ground: the crusher step moves the start marker to (0,
      // its old height, -6).
      tutorial.manager->crusherMarkerPosition = Vec2(0, -6);

      // In each row the offset's height is half the size's height (6 gives 3, 3 gives 1.5), so the
      // volumes stand on the ground instead of being half sunk into it.
      taps.crusher = &AddTapTarget(w, *crusher, Type::Crusher, 0, Vec3(6, 6, 6), Vec3(0, 3, 0));
      taps.buySpot = &AddTapTarget(w, *buySpot, Type::CrusherUnlock, 0, Vec3(4, 3, 4), Vec3(0, 1.5f, 0));
      taps.factory = &AddTapTarget(w, *factory, Type::Factory, 0, Vec3(8, 6, 8), Vec3(0, 3, 0));
      taps.powerhouse = &AddTapTarget(w, *powerhouse, Type::Powerhouse, 0, Vec3(8, 6, 8), Vec3(0, 3, 0));
      taps.ship = &AddTapTarget(w, *ship, Type::ShipBuilder, 0, Vec3(8, 6, 8), Vec3(0, 3, 0));
      taps.plane = &AddTapTarget(w, *plane, Type::PlaneBuilder, 0, Vec3(8, 6, 8), Vec3(0, 3, 0));
      taps.truck = &AddTapTarget(w, *truckBuilding, Type::Truck, 0, Vec3(6, 4, 6), Vec3(0, 2, 0));
    });
  }

  /// An empty marker object at a ground point.
  static GameObject& Box(World& w, const std::string& name, Vec3 at) {
    GameObject& g = w.CreateGameObject(name);
    g.transform().SetPosition(at);
    return g;
  }

  TutorialManager& manager() { return *tutorial.manager; }
  State state() { return tutorial.manager->tutorialState; }
  /// Sets a step the way the other components do (write, then GetTutorial).
  void Advance(State s) {
    // The step must be written first: GetTutorial takes no argument and works from this field. It
    // may also replace the value, as it does once the tutorial has been completed.
    manager().tutorialState = s;
    manager().GetTutorial();
  }
  // The qualifier is needed: the plain name would find this member, which hides the namespace's
  // two-argument function.
  bool PanelShown(int index) { return testing::PanelShown(core, index); }
  bool AnyPanelShown() {
    for (auto& p : core.panels)
      if (p.root->activeSelf()) return true;
    return false;
  }
  /// Which hints are showing, as "0 3 5".
  std::string HintsShown() { return testing::HintsShown(tutorial.hints); }

  /// The screen point of a tap volume's centre; fails the test when it is off screen or
  /// another collider is in front of it.
  Vec2 ScreenPointOf(const ClickDetection& tap) {
    const Camera* cam = Camera::main();
    EXPECT_NE(cam, nullptr);
    // EXPECT records a failure but carries on, and ASSERT can't be used in a function that returns
    // a value, so null is handled by hand.
    if (!cam) return Vec2(-1, -1);
    const auto* box = tap.gameObject().GetComponent<BoxCollider>();
    const Vec3 s = cam->WorldToScreenPoint(box ? box->worldCenter() : tap.transform().position());
    const Vec2 screen(s.x, s.y);
    // The depth test matters because a point behind the camera can still project to coordinates
    // inside the 1080 x 1920 screen.
    EXPECT_TRUE(s.z > 0 && screen.x >= 0 && screen.y >= 0 && screen.x <= 1080 && screen.y <= 1920)
        << tap.gameObject().transform().parent()->gameObject().name << " is off screen at " << screen.x << ", "
        << screen.y;
    // Sends a ray through the same pixel the tap will use; the hit has to be the tap volume's own
    // object. A failure here is recorded, yet the point is still returned and TapOn still taps.
    auto hit = world().module<PhysicsWorld>().Raycast(cam->ScreenPointToRay(screen), cam->farClipPlane);
    EXPECT_TRUE(hit && hit->gameObject.get() == &tap.gameObject())
        << "the tap on " << tap.gameObject().transform().parent()->gameObject().name << " would hit "
        << (hit && hit->gameObject ? hit->gameObject->name : std::string("nothing"));
    return screen;
  }
  /// A quick tap on a building (press, release in the next frame).
  void TapOn(const ClickDetection& tap) { Tap(ScreenPointOf(tap)); }
  /// Presses the close button of panel `index` (InGameUIManager order).
  bool Close(int index) { return hub.closeButtons[static_cast<size_t>(index)]->Press(); }

  // These fields describe the latest BuildScene. The pointers own nothing and refer to objects of
  // the world that was built, so after MakeWorld the scene must be built again before they are
  // used.
  CoreFixture core;
  CameraRig rig;
  HubContent hub;
  TutorialContent tutorial;
  GameObject* crusher = nullptr;
  GameObject* buySpot = nullptr;
  GameObject* factory = nullptr;
  GameObject* powerhouse = nullptr;
  GameObject* ship = nullptr;
  GameObject* plane = nullptr;
  GameObject* truckBuilding = nullptr;
  GameObject* truck = nullptr;
  PathFollower* truckFollower = nullptr;
  PyramidStack* pyramid = nullptr;
  ScrapDetector* press = nullptr;
  CrusherSceneManager* yard = nullptr;
  // The names repeat the building fields above, but these point at the tap volumes, which are
  // children of the buildings. The truck entry belongs to truckBuilding, not to the truck that
  // drives.
  struct {
    ClickDetection* crusher = nullptr;
    ClickDetection* buySpot = nullptr;
    ClickDetection* factory = nullptr;
    ClickDetection* powerhouse = nullptr;
    ClickDetection* ship = nullptr;
    ClickDetection* plane = nullptr;
    ClickDetection* truck = nullptr;
  } taps;
};

}  // namespace fy::testing
