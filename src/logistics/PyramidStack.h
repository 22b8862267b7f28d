#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace fy {

class GameObject;
class ScrapMachine;
class Transform;

/// The pyramid of pressed blocks beside a crusher's press (one per crusher). Each stacked
/// block pays GameManager::stackDevelopmentBonus through the wallet; the first block, once
/// the tutorial allows it, starts every truck. A loader empties it; an overflow stops the
/// crusher's scrap machine until a loader has made room again.
class PyramidStack : public Behaviour<PyramidStack> {
 public:
  /// Blocks a pyramid holds; the next one is destroyed and the scrap machine stopped.
  static constexpr int kCapacity = 14;

  /// Slot positions in filling order (at least 14).
  std::vector<Ref<Transform>> PyramidStackContainer;
  /// The blocks on the pyramid, oldest first.
  std::vector<Ref<GameObject>> PyramidStackTrash;
  /// Blocks on the pyramid; also the index of the slot the next block goes to.
  int currentStackVal = 0;
  /// Authored number of the stack; nothing reads it.
  int stackNumber = 0;
  /// The crusher's scrap machine, stopped when the pyramid overflows.
  Ref<ScrapMachine> scrapMachine;
  /// Nothing reads it.
  bool cleared = false;
  /// Shared by every pyramid for the whole run (scene reloads included): the trucks have
  /// been started. Before it is set trucks do not look ahead. Owned by the current World, so
  /// a new World starts with it false.
  static bool& addedFirst();
  /// Where the coin flight starts when a block is stacked.
  Ref<GameObject> targetObject;

  /// Takes a newly pressed block: makes its body kinematic, jumps it to the next slot, pays
  /// the stacking bonus, flies coins to the counter and tries EnableTrucks. On a full
  /// pyramid the block is destroyed and the scrap machine stopped instead.
  void AddToStack(GameObject& trash);
  /// Drops a block from the list (the count falls by one even if it is not listed); the block
  /// itself is not moved. No-op on an empty pyramid. A scrap machine stopped by an overflow
  /// starts again, at its crusher's belt speed.
  void RemoveFromStack(GameObject& trash);
  /// Starts every truck of GameManager::allTrucks once per run, as soon as this pyramid
  /// holds a block while the tutorial is at truckFollow or tutorialEnd.
  void EnableTrucks();
};

}  // namespace fy
