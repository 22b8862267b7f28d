#pragma once
#include <string>
#include <vector>

#include "content/AreaWiring.h"
#include "content/CoreFixture.h"
#include "content/FactoryArea.h"
#include "core/CoinsManager.h"
#include "core/GameManager.h"
#include "factory/CFGamePlay.h"
#include "factory/References.h"
#include "factory/RoboticArmManager.h"
#include "factory/SpotReferences.h"
#include "factory/WeldAblePartReferences.h"
#include "feedback/FXManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "support/WorldTest.h"

namespace fy::testing {

/// A world holding the core scene and the factory area wired to it, like the main scene.
class FactorySceneTest : public WorldTest {
 protected:
  /// Builds both as one scene and runs the first frame, so every component has started.
  void BuildFactory(const FactoryBalance& balance = {}, const CoreFixtureOptions& options = {}) {
    world().Build([&](World& w) {
      core = BuildCoreFixture(w, options);
      factory = BuildFactoryArea(w, balance, FactoryWiringFrom(core));
    });
    StepFrames(1);
  }

  CFGamePlay& line() { return *factory.line; }
  SpotReferences& spot(int s) { return *factory.spots[static_cast<size_t>(s)]; }
  RoboticArmManager& robot(int kind, int s) { return *factory.robot(kind, s); }

  /// Robot kind on every spot.
  std::vector<int> kinds() {
    std::vector<int> out;
    for (const auto& s : factory.spots) out.push_back(s->objectIndex);
    return out;
  }

  /// The vehicle at the front of the queue.
  GameObject& frontVehicle() { return line().vehicles.front()->gameObject(); }

  /// Parts of both sides of a vehicle.
  static std::vector<WeldAblePartReferences*> PartsOf(const GameObject& vehicle) {
    std::vector<WeldAblePartReferences*> out;
    const References* r = vehicle.GetComponent<References>();
    for (const auto* side : {&r->leftWeldAbleParts, &r->rightWeldAbleParts})
      for (const Ref<GameObject>& p : *side) out.push_back(p->GetComponent<WeldAblePartReferences>());
    return out;
  }

  /// Game seconds since start.
  double now() { return world().time().gameTime; }

  CoreFixture core;
  FactoryArea factory;
};

}  // namespace fy::testing
