#pragma once
#include <string>
#include <vector>

#include "content/ProductionBalance.h"
#include "content/ProductionKit.h"
#include "platform/core/Ref.h"
#include "shipyard/References.h"

namespace fy {

class Animator;
class BoxCollider;
class GameObject;
class Text;
class Transform;
class World;
class WorldText;

namespace ShipDevelopment {
class CraneManager;
class DevelopmentLine;
class CraneUpgradeManager;
class SpeedUpgradeManager;
}  // namespace ShipDevelopment

/// Handles to the parts that the ship dock and the plane hangar have in common. Items lie
/// along the root's local z; cranes travel beside them.
struct CraneLine {
  /// The line's root, which carries the line's manager.
  Ref<GameObject> root;
  /// The root's box trigger: truck intake and tap target (the road must run through it).
  Ref<BoxCollider> trigger;
  /// The working content shown once the area is bought (hidden while locked).
  Ref<GameObject> gamePlay;
  /// The locked sign, hidden once bought.
  Ref<GameObject> sign;
  /// The price label on the sign.
  Ref<WorldText> priceText;
  /// The resource label (empty without a UI parent).
  Ref<Text> stockText;
  /// Where unloaded blocks land.
  Ref<Transform> loadingPosition;
  /// The spark object the cranes move to each fixed part.
  Ref<GameObject> sparks;
  /// The furnace, melting while scrap or resources are in hand.
  Ref<Animator> furnace;
  /// Parent of every crane: the crane model that the crane upgrade recolours and the
  /// object under which the speed upgrade reaches the cranes.
  Ref<GameObject> cranesGroup;
  /// Front crane first (it gates the next item), then the rear crane.
  std::vector<Ref<ShipDevelopment::CraneManager>> cranes;
  /// The item models, inactive, that new waiting items are copied from.
  std::vector<Ref<Transform>> templates;
  /// The waiting items, inactive, under itemsParent.
  std::vector<Ref<Transform>> queue;
  /// Parent of every item; its origin is the berth where the cranes build.
  Ref<Transform> itemsParent;
  /// The panel's crane upgrade (button 0).
  Ref<ShipDevelopment::CraneUpgradeManager> craneUpgrade;
  /// The panel's speed upgrade (button 1).
  Ref<ShipDevelopment::SpeedUpgradeManager> speedUpgrade;
};

namespace productionkit {

/// What makes the two crane lines differ.
struct CraneLineLook {
  /// Name prefix of every object ("Ship", "Plane").
  std::string prefix;
  /// Kind of item the line builds.
  ShipDevelopment::References::ItemType itemType = ShipDevelopment::References::ItemType::ship;
  /// Yaw of the root in degrees: the item axis (local z) must lie along the world axis the
  /// cranes travel on (z for ships, x for planes).
  float rootYaw = 0;
  /// Where an item comes in from, and where a finished one leaves to, in the items' parent
  /// (its berth is the origin). The waiting items line up behind the entry, queueGap apart.
  Vec3 entry{0, 0, -45};
  Vec3 exit{0, 0, 60};
  float queueGap = 14;
  /// Where the area's shed stands in the root, off the trucks' roads.
  Vec3 warehouse{-9, 2.5f, -10};
  /// Where the furnace stands (its ground centre), line-local.
  Vec3 furnace{-9, 0, 8};
  /// Animator state that brings an item to the berth.
  std::string inState;
  /// Animator state that takes a finished item away.
  std::string outState;
  /// Seconds of the in state (the line's own wait after starting it).
  float inSeconds = 0;
  /// Seconds of the out state.
  float outSeconds = 0;
  /// Splash effects on every item.
  int splashEffects = 0;
  /// Wake effects on every item.
  int followEffects = 0;
  /// Store key of the crane level.
  std::string craneLevelKey;
  /// Store key of the speed level.
  std::string speedLevelKey;
  /// Use the wiring's panel as the upgrades' own panel (else they find UIRefs panel 1).
  bool ownPanel = false;
};

/// Builds everything of a crane line but its manager (inside the caller's scene build) and
/// binds the upgrades to buttons 0 and 1 of `wiring.panel`.
CraneLine BuildCraneLine(World& w, const CraneLineBalance& balance, const ProductionAreaWiring& wiring,
                         const CraneLineLook& look);
/// Gives a line manager the parts and numbers that every crane line has; the queue fields,
/// named per line, are the caller's.
void WireDevelopmentLine(ShipDevelopment::DevelopmentLine& line, const CraneLine& parts,
                         const CraneLineBalance& balance);

}  // namespace productionkit
}  // namespace fy
