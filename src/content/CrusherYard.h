#pragma once
#include <cstdint>
#include <vector>

#include "content/CrusherYardBalance.h"
#include "core/UIRefs.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace fy {

class Crusher;
class CrusherSceneManager;
class GameManager;
class GameObject;
class LinearConveyor;
class PathFollower;
class PyramidStack;
class ScrapDetector;
class ScrapMachine;
class TransportTruck;
class Transform;
class TruckLoader;
class World;
class WorldText;

/// Physics layers of the yard's moving things; items of one kind never collide with each other.
namespace yardlayers {
inline constexpr int kJunk = 8;
inline constexpr int kChunk = 9;
inline constexpr int kBlock = 10;
inline constexpr int kTruck = 11;
inline constexpr int kTrigger = 12;
/// Bit of a layer in a collision mask.
constexpr uint32_t Bit(int layer) { return 1u << layer; }
}  // namespace yardlayers

/// What the crusher yard is wired to outside itself; every entry may be left empty.
struct CrusherYardLinks {
  /// Gets the four trucks in allTrucks.
  GameManager* gameManager = nullptr;
  /// The crusher upgrade panel: its level and price texts go to the manager and its two
  /// upgrade buttons are bound to the manager's handlers.
  const UIRefs::TaskSpecificUI* crusherPanel = nullptr;
};

/// Handles to one crusher slot.
struct CrusherYardSlot {
  /// The slot's root ("CrusherSlot1".."CrusherSlot6"), inactive until the slot is open.
  Ref<GameObject> root;
  Ref<ScrapMachine> machine;
  Ref<LinearConveyor> feedBelt;
  Ref<LinearConveyor> chunkBelt;
  /// The mouth.
  Ref<Crusher> mouth;
  /// The press.
  Ref<ScrapDetector> press;
  Ref<PyramidStack> pyramid;
  Ref<TruckLoader> loader;
  /// Where the machine drops junk.
  Ref<Transform> spawnPoint;
  /// Shown while the slot is the next to buy; carries BuyCrusher and a tap collider.
  Ref<GameObject> buySpot;
  /// Shown while the slot is further away.
  Ref<GameObject> lockedMarker;
  Ref<WorldText> priceSign;
  /// One model per crusher level.
  std::vector<Ref<GameObject>> levelModels;
};

/// Handles to one truck.
struct CrusherYardTruck {
  Ref<GameObject> root;
  Ref<TransportTruck> truck;
  /// Starts disabled; the first stacked block (once the tutorial allows) enables it.
  Ref<PathFollower> follower;
  /// Point on the route where the receiving area of this truck's type puts its intake trigger.
  Vec3 intakePoint{0, 0, 0};
};

/// Everything BuildCrusherYard made.
struct CrusherYard {
  Ref<GameObject> root;
  Ref<CrusherSceneManager> manager;
  std::vector<CrusherYardSlot> slots;
  /// In TruckType order: vehicle, cargo, power house, plane.
  std::vector<CrusherYardTruck> trucks;
  /// Inactive parent of the junk, pile and pressed block templates.
  Ref<GameObject> templates;
};

/// Builds the crusher yard into `world` as one scene build (also inside a larger one): the
/// slots along +x from the origin, each with its scrap machine and 12 junk templates, feed
/// and chunk belts, the mouth with its 12 pile templates, the press with its block templates,
/// a 14-slot pyramid and a truck loader on the yard road; buy spots, locked markers and
/// price signs; the CrusherSceneManager; and one truck per type on a closed route through
/// the loaders and past its receiving area's intake point. Expects the core managers
/// (wallet, money text, UI manager) in the same world.
CrusherYard BuildCrusherYard(World& world, const CrusherYardBalance& balance = {}, const CrusherYardLinks& links = {});

}  // namespace fy
