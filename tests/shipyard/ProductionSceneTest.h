#pragma once
#include <functional>
#include <string>

#include "content/AreaWiring.h"
#include "content/CoreFixture.h"
#include "content/PlaneHangar.h"
#include "content/PowerHouseArea.h"
#include "content/ProductionBalance.h"
#include "content/ShipDock.h"
#include "core/CoinsManager.h"
#include "core/GameManager.h"
#include "logistics/TransportTruck.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/motion/PathFollower.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/MeshRenderer.h"
#include "support/WorldTest.h"

namespace fy::testing {

/// The core fixture scene with the plane hangar, the ship dock and the power house built
/// from `balance` (plane hangar first, so that ships are paid by the ship dock's crane
/// upgrade), a dollar pop-up template, and trucks made on demand. Tests adjust `balance`,
/// `core` or the store before BuildScene.
class ProductionSceneTest : public WorldTest {
 protected:
  void BuildScene() {
    scene = BuildCoreFixture(world(), core);
    ApplyProductionRewards(*scene.gameManager, balance);
    Build([&](World& w) {
      GameObject& holder = w.CreateGameObject("PopUps");
      GameObject& dollar = w.CreateGameObject("DollarSign", &holder.transform());
      dollar.AddComponent<MeshRenderer>(PrimitiveShape::Quad);
      dollar.SetActive(false);
      scene.gameManager->dollarSign = &dollar;
    });
    plane = BuildPlaneHangar(world(), balance.planeHangar,
                             ProductionWiringFrom(scene, UIRefs::kPlanePanel, Vec3(0, 0, 60)));
    ship = BuildShipDock(world(), balance.shipDock, ProductionWiringFrom(scene, UIRefs::kShipPanel, Vec3(-30, 0, 20)));
    power = BuildPowerHouseArea(world(), balance.powerHouse,
                                ProductionWiringFrom(scene, UIRefs::kPowerHousePanel, Vec3(40, 0, 0)));
    if (beforeFirstFrame) beforeFirstFrame();
    StepFrames(1);
    startTime = Now();
  }

  /// A parked truck far from every area, carrying `blocks` blocks on its slots.
  GameObject& MakeTruck(TransportTruck::TruckType type, int blocks, const std::string& name = "Truck") {
    GameObject* made = nullptr;
    Build([&](World& w) {
      GameObject& truck = w.CreateGameObject(name);
      truck.transform().SetPosition(Vec3(0, 0, -200));
      truck.AddComponent<BoxCollider>().size = Vec3(2, 2, 4);
      auto& follower = truck.AddComponent<PathFollower>();
      follower.points = {Vec3(0, 0, -200), Vec3(10, 0, -200)};
      follower.SetEnabled(false);
      auto& t = truck.AddComponent<TransportTruck>();
      t.truckType = type;
      for (int k = 0; k < TransportTruck::kMaxBlocks; ++k) {
        GameObject& slot = w.CreateGameObject("Slot" + std::to_string(k), &truck.transform());
        slot.transform().SetLocalPosition(Vec3(0.5f * static_cast<float>(k % 4), 1 + 0.5f * static_cast<float>(k / 8),
                                               0.5f * static_cast<float>((k / 4) % 2)));
        t.PyramidStackContainer.emplace_back(&slot.transform());
      }
      for (int k = 0; k < blocks; ++k) {
        GameObject& block =
            w.CreateGameObject("Block" + std::to_string(k), &t.PyramidStackContainer[k]->gameObject().transform());
        block.AddComponent<MeshRenderer>(PrimitiveShape::Cube);
        t.PyramidStackTrash.emplace_back(&block);
      }
      t.currentStackVal = blocks;
      made = &truck;
    });
    return *made;
  }
  static TransportTruck& TruckOf(GameObject& truck) { return *truck.GetComponent<TransportTruck>(); }

  /// Puts the truck in the middle of a trigger and runs frames up to the first fixed step,
  /// which reports the contact (not every 1/60 s frame holds a 0.02 s step).
  void DriveInto(GameObject& truck, const BoxCollider& trigger) {
    truck.transform().SetPosition(trigger.worldCenter());
    StepToFixedStep();
  }
  /// Moves the truck far away again (a later drive-in is a fresh enter).
  void DriveAway(GameObject& truck) {
    truck.transform().SetPosition(Vec3(0, 0, -200));
    StepToFixedStep();
  }
  void StepToFixedStep() {
    const double before = world().time().fixedTime;
    do StepFrames(1);
    while (world().time().fixedTime == before);
  }

  double Now() { return world().time().gameTime; }
  /// Seconds since the first frame.
  double Elapsed() { return Now() - startTime; }
  /// Steps frames until `done` holds; returns the game time then (fails after `limit` seconds).
  double RunUntil(const std::function<bool()>& done, double limit) {
    if (!WorldTest::RunUntil(done, limit)) ADD_FAILURE() << "condition not reached within " << limit << " s";
    return Now();
  }
  int Coins() { return scene.coinsManager->GetCoins(); }

  /// Every error line logged so far, one per line (for failure messages).
  std::string Errors() {
    std::string out;
    for (const auto& l : log.lines())
      if (l.level == LogLevel::Error) out += l.text + "\n";
    return out;
  }

  static constexpr double kFrame = World::kHeadlessFrame;

  CoreFixtureOptions core;
  ProductionBalance balance;
  /// Runs after the scene is built and before its first frame (tweak components here).
  std::function<void()> beforeFirstFrame;
  CoreFixture scene;
  PlaneHangar plane;
  ShipDock ship;
  PowerHouseArea power;
  double startTime = 0;
};

}  // namespace fy::testing
