#pragma once
#include <string>
#include <vector>

#include "content/AreaWiring.h"
#include "content/CoreFixture.h"
#include "content/CrusherYard.h"
#include "core/CoinsManager.h"
#include "core/GameManager.h"
#include "interaction/ObjectFollower.h"
#include "interaction/SwipeMovement.h"
#include "interaction/TutorialManager.h"
#include "logistics/PyramidStack.h"
#include "logistics/ScrapItemManager.h"
#include "logistics/TransportTruck.h"
#include "logistics/TruckUnloading.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/motion/PathFollower.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "support/WorldTest.h"

namespace fy::testing {

/// A receiving area as the production areas build one, reduced to its bookkeeping: the
/// BoxCollider on its object is the intake, TruckUnloading::Begin does the unloading. With
/// takeBlocksAway it clears the blocks once they have landed, like a real area (here: destroys
/// them 1 s after the last one is thrown).
class RecordingIntake : public Behaviour<RecordingIntake> {
 public:
  TransportTruck::TruckType truckType = TransportTruck::TruckType::vehicleDeliever;
  Ref<Transform> loadingPosition;
  bool takeBlocksAway = false;
  int booked = 0;
  int completions = 0;
  void OnTriggerEnter(Collider& other) override {
    TransportTruck* truck = TruckUnloading::AcceptedTruck(other, truckType);
    const std::vector<Ref<GameObject>> load = truck ? truck->PyramidStackTrash : std::vector<Ref<GameObject>>{};
    if (!TruckUnloading::Begin(
            *this, *gameObject().GetComponent<BoxCollider>(), other, truckType, loadingPosition,
            [this](int n) {
              booked += n;
              return n;
            },
            [this] { ++completions; }))
      return;
    if (!takeBlocksAway) return;
    for (const Ref<GameObject>& block : load)
      if (block) world().Destroy(*block, 0.25 * static_cast<double>(load.size()) + 1.0);
  }
};

/// A world with the core managers, a tutorial manager at a chosen step, a camera follower
/// and a parked swipe rig: what the logistics components reach through the registries.
class YardTest : public WorldTest {
 protected:
  /// Builds the core scene plus the tutorial objects; call once, before the rest of the scene.
  void BuildBase(TutorialManager::TutorialState state = TutorialManager::TutorialState::tutorialEnd,
                 int startingCoins = 0) {
    Build([&](World& w) {
      CoreFixtureOptions options;
      options.startingCoins = startingCoins;
      core = BuildCoreFixture(w, options);
      GameObject& rig = w.CreateGameObject("CameraRig");
      rig.AddComponent<SwipeMovement>().SetEnabled(false);
      follower = &rig.AddComponent<ObjectFollower>();
      GameObject& tutorialObj = w.CreateGameObject("Tutorial");
      tutorial = &tutorialObj.AddComponent<TutorialManager>();
      tutorial->tutorialState = state;
      truckMarker = &w.CreateGameObject("TruckMarker");
      tutorial->alltargets = {truckMarker};
    });
  }

  /// A pressed block: a box body with a ScrapItemManager; kinematic as a block that has
  /// been through a pyramid is, unless `dynamic` (fresh from the press).
  GameObject& Block(const std::string& name, Vec3 at = Vec3(0, 1, 0), bool dynamic = false) {
    GameObject* made = nullptr;
    Build([&](World& w) {
      made = &w.CreateGameObject(name);
      made->transform().SetPosition(at);
      made->AddComponent<BoxCollider>().size = Vec3(0.5f);
      made->AddComponent<Rigidbody>().isKinematic = !dynamic;
      made->AddComponent<ScrapItemManager>();
    });
    return *made;
  }

  /// A pyramid with 14 slots 1 unit apart along x from `at`.
  PyramidStack& Pyramid(const std::string& name, Vec3 at) {
    PyramidStack* made = nullptr;
    Build([&](World& w) {
      GameObject& g = w.CreateGameObject(name);
      g.transform().SetPosition(at);
      made = &g.AddComponent<PyramidStack>();
      for (int i = 0; i < PyramidStack::kCapacity; ++i) {
        GameObject& slot = w.CreateGameObject("Slot" + std::to_string(i), &g.transform());
        slot.transform().SetLocalPosition(Vec3(static_cast<float>(i), 0.5f, 0));
        made->PyramidStackContainer.emplace_back(&slot.transform());
      }
      made->targetObject = &g;
    });
    return *made;
  }

  /// A truck with `slots` bed slots, a parked path follower along `route` and a "Truck"
  /// tagged body whose box contains the look-ahead origin.
  TransportTruck& Truck(const std::string& name, Vec3 at, int slots, std::vector<Vec3> route = {},
                        TransportTruck::TruckType type = TransportTruck::TruckType::vehicleDeliever) {
    TransportTruck* made = nullptr;
    Build([&](World& w) {
      GameObject& g = w.CreateGameObject(name);
      g.transform().SetPosition(at);
      if (route.size() >= 2) g.transform().SetForward(route[1] - route[0]);
      auto& follower = g.AddComponent<PathFollower>();
      follower.points = route.empty() ? std::vector<Vec3>{at, at + Vec3(0, 0, 100)} : route;
      follower.speed = 5;
      follower.startIndex = 1;
      follower.SetEnabled(false);
      made = &g.AddComponent<TransportTruck>();
      made->truckType = type;
      GameObject& body = w.CreateGameObject("Body", &g.transform());
      body.tag = "Truck";
      body.transform().SetLocalPosition(Vec3(0, 1.5f, 0));
      body.AddComponent<BoxCollider>().size = Vec3(2.4f, 3, 6);
      for (int i = 0; i < slots; ++i) {
        GameObject& slot = w.CreateGameObject("Slot" + std::to_string(i), &g.transform());
        slot.transform().SetLocalPosition(Vec3(0, 3.5f, static_cast<float>(i) * 0.3f));
        made->PyramidStackContainer.emplace_back(&slot.transform());
      }
    });
    return *made;
  }

  /// Puts `n` fresh blocks on `pyramid` the way the press does.
  std::vector<GameObject*> Stack(PyramidStack& pyramid, int n, const std::string& prefix = "B") {
    std::vector<GameObject*> out;
    for (int i = 0; i < n; ++i) {
      GameObject& b = Block(prefix + std::to_string(i));
      pyramid.AddToStack(b);
      out.push_back(&b);
    }
    return out;
  }

  /// The crusher yard with the default balance (or `balance`), wired to the core scene.
  CrusherYard& Yard(const CrusherYardBalance& balance = {}) {
    yard = BuildCrusherYard(world(), balance, YardLinksFrom(core));
    return yard;
  }

  int Coins() const { return CoinsManager::instance ? CoinsManager::instance->GetCoins() : -1; }

  CoreFixture core;
  Ref<ObjectFollower> follower;
  Ref<TutorialManager> tutorial;
  Ref<GameObject> truckMarker;
  CrusherYard yard;
};

}  // namespace fy::testing
