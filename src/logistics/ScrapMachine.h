#pragma once
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace fy {

class GameObject;
class LinearConveyor;
class ParticleEffect;
class Transform;

/// A crusher's junk source: a pool of 7 copies of each of its 12 junk templates (84
/// entries, entry r x 12 + k is copy r of kind k) under "ScrapParent", dropped one at a
/// time above the feed belt every spawnInterval / speedFactor seconds of game time. Stops
/// with its belts when its pyramid overflows.
class ScrapMachine : public Behaviour<ScrapMachine> {
 public:
  /// Copies of each template in the pool.
  static constexpr int kRounds = 7;
  /// Pool entries the random draw covers (7 x 12).
  static constexpr int kDrawRange = 84;

  /// Where new junk is placed, above the feed belt.
  Ref<Transform> scrapableItemsSpawnLocation;
  /// Junk templates in kind order (12 kinds); each carries an ObjectID.
  std::vector<Ref<GameObject>> scrapableItems;
  /// Seconds between two drops at speed factor 1.
  float spawnInterval = 1;
  /// Divides spawnInterval; written by the crusher yard from the speed level.
  float speedFactor = 1;
  /// Seconds since the last drop.
  float timer = 0;
  /// Tag of every junk item of this machine (the mouth accepts "scrapableObject" and
  /// "Crusher1" to "Crusher6").
  std::string machineTag = "Tag1";
  /// Set when the pyramid overflows; no drops while set.
  bool stopProduction = false;
  /// The machine's belts, stopped and started together.
  std::vector<Ref<LinearConveyor>> belts;
  /// Belt speed StartConveyor gives back.
  float initialBeltSpeed = 0.5f;
  /// Points along the belts that get one junk item each at the first activation.
  std::vector<Ref<Transform>> otherSpawners;
  /// The junk pool; an inactive entry is free.
  std::vector<Ref<GameObject>> scrabableItemsList;
  /// Re-draws allowed when a drawn pool entry is busy.
  int maxAttempts = 5;
  /// Nothing reads it.
  int itemNo = 0;
  /// Played when the crusher is upgraded.
  Ref<ParticleEffect> upgradeParticles;

  /// Builds the pool and seeds otherSpawners.
  void Start() override;
  /// Drops one item each time the timer reaches spawnInterval / speedFactor.
  void Update() override;

  /// Stops dropping and sets every belt's speed to 0.
  void StopConveyor();
  /// Resumes dropping and gives every belt initialBeltSpeed.
  void StartConveyor();
  /// Plays the upgrade particles.
  void PlayUpgradeParticles();
  /// One drop: a pool entry (up to maxAttempts re-draws) placed at the spawn point with a
  /// random rotation, activated and tagged machineTag.
  void SpawnScrapableObjects();

  /// The pool entry a drop takes: entry 0 if free, else random draws over 0..83 while the
  /// drawn one is busy and re-draws remain; the last drawn is taken even if busy.
  GameObject* PickPoolEntry(int attempts);

 private:
  void Place(GameObject& item, Transform& at);
};

}  // namespace fy
