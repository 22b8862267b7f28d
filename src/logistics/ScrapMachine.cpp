/*
 * Keeps a crusher's feed belt supplied with junk by recycling a pool instead of creating objects
 * during play. Start fills the pool with inactive copies and seeds the belts; after that Update
 * runs a timer, and each drop goes through PickPoolEntry and Place. The active flag of an entry
 * doubles as its busy mark, so an item returns to the pool simply by being deactivated.
 */
#include "logistics/ScrapMachine.h"

#include <string>

#include "core/ProductionSwitch.h"
#include "logistics/LinearConveyor.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/fx/ParticleEffect.h"
#include "platform/log/Log.h"

namespace fy {

void ScrapMachine::Start() {
  if (!scrapableItemsSpawnLocation) {
    Log::Error("ScrapMachine '" + name() + "' has no scrapableItemsSpawnLocation; it drops nothing");
    stopProduction = true;
    return;
  }
  World& w = world();
  GameObject& parent = w.CreateGameObject("ScrapParent");
  const Vec3 at = scrapableItemsSpawnLocation->position();
  // Whole rounds of templates keep the kinds in order: with 12 valid templates, entry 25 is copy 2
  // of kind 1. A null template is skipped, which shifts the numbering.
  for (int round = 0; round < kRounds; ++round) {
    for (const Ref<GameObject>& tmpl : scrapableItems) {
      if (!tmpl) continue;
      GameObject& copy = w.Instantiate(*tmpl, at, w.random().rotation(), &parent.transform());
      copy.SetActive(false);
      copy.transform().SetLocalScale(copy.transform().localScale() * 1.3f);
      copy.tag = machineTag;
      scrabableItemsList.emplace_back(&copy);
    }
  }
  if (static_cast<int>(scrabableItemsList.size()) < kDrawRange)
    Log::Error("ScrapMachine '" + name() + "' has " + std::to_string(scrabableItemsList.size()) +
               " pool entries; 12 junk templates (84 entries) are needed");
  for (const Ref<Transform>& spot : otherSpawners) {
    if (!spot) continue;
    if (GameObject* item = PickPoolEntry(4)) Place(*item, *spot);
  }
}

void ScrapMachine::Update() {
  if (ProductionSwitch::Stopped() || stopProduction) return;
  timer += Time::deltaTime();
  // At spawnInterval 1 and speedFactor 2 a drop is due after 0.5 s. Time beyond that is discarded,
  // so a long frame yields one drop.
  if (timer >= spawnInterval / speedFactor) {
    SpawnScrapableObjects();
    timer = 0;
  }
}

GameObject* ScrapMachine::PickPoolEntry(int attempts) {
  if (scrabableItemsList.empty()) return nullptr;
  const int range = std::min<int>(kDrawRange, static_cast<int>(scrabableItemsList.size()));
  size_t index = 0;
  auto busy = [&](size_t i) {
    const GameObject* g = scrabableItemsList[i].get();
    return g && g->activeSelf();
  };
  // The last draw is not checked: if it is busy, Place moves that item away from wherever it lies.
  // A null entry counts as free and makes the drop a no-op.
  while (busy(index) && attempts > 0) {
    index = static_cast<size_t>(world().random().Range(0, range));
    --attempts;
  }
  return scrabableItemsList[index].get();
}

void ScrapMachine::Place(GameObject& item, Transform& at) {
  item.transform().SetPositionAndRotation(at.position(), world().random().rotation());
  item.SetActive(true);
  item.tag = machineTag;
}

void ScrapMachine::SpawnScrapableObjects() {
  // StartConveyor clears the stop that Start sets when the spawn point is missing, so it is tested
  // here too.
  if (!scrapableItemsSpawnLocation) return;
  if (GameObject* item = PickPoolEntry(maxAttempts)) Place(*item, *scrapableItemsSpawnLocation);
}

void ScrapMachine::StopConveyor() {
  stopProduction = true;
  for (const Ref<LinearConveyor>& belt : belts)
    if (belt) belt->speed = 0;
}

void ScrapMachine::StartConveyor() {
  stopProduction = false;
  for (const Ref<LinearConveyor>& belt : belts)
    if (belt) belt->speed = initialBeltSpeed;
}

void ScrapMachine::PlayUpgradeParticles() {
  if (upgradeParticles) upgradeParticles->Play();
}

}  // namespace fy
