#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace fy {

class Collider;
class GameObject;
class ParticleEffect;
class Transform;

/// The crusher mouth: swallows accepted junk that enters its trigger (drawing it in over
/// 2.6 s) and releases a pile of chunks of the junk's kind from its pool of 5 copies per kind
/// (entry r x 12 + k is copy r of kind k) under "CrushedParent".
class Crusher : public Behaviour<Crusher> {
 public:
  /// Copies of each pile template in the pool.
  static constexpr int kRounds = 5;
  /// Number of junk kinds (pool stride).
  static constexpr int kKinds = 12;

  /// Pile templates in kind order (12); each has a MoveSceneObject and at least one child.
  std::vector<Ref<GameObject>> scrapItems;
  /// Where swallowed junk is drawn to and where the pile is placed.
  Ref<Transform> crushMovePos;
  /// Where the chunks jump to (the start of the chunk belt).
  Ref<Transform> crushSpawnPos;
  /// Nothing reads it.
  Ref<Transform> initialMovPos;
  /// The pool of piles; an inactive entry is free.
  std::vector<Ref<GameObject>> scrapItemsList1;
  /// Dust burst at the mouth.
  Ref<ParticleEffect> destroyParticles;
  /// Nothing reads it.
  int rand = 0;

  /// Builds the pile pool.
  void Start() override;
  /// Swallows junk tagged "scrapableObject" or "Crusher1".."Crusher6" that has an ObjectID.
  void OnTriggerEnter(Collider& other) override;

  /// True for the tags the mouth swallows.
  static bool AcceptsTag(const GameObject& item);
  /// The pile a swallowed item of kind `objectID` releases: the first inactive copy of that
  /// kind, else the fifth copy (entry kind + 48) again.
  GameObject* PickPile(int objectID) const;
  /// Releases a pile for a fully swallowed item and returns the item to its pool.
  void Crush(GameObject& item);

 private:
  void BurstAt(const GameObject& item);
};

}  // namespace fy
