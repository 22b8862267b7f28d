#pragma once
#include <vector>

#include "content/ProductionBalance.h"
#include "content/ProductionKit.h"
#include "platform/core/Ref.h"

namespace fy {

class BoxCollider;
class ElectricityFlow;
class GameObject;
class PHManager;
class Text;
class Transform;
class World;
class WorldText;

/// Handles to what BuildPowerHouseArea made.
struct PowerHouseArea {
  /// "PowerHouse", the root.
  Ref<GameObject> root;
  /// On the root.
  Ref<PHManager> manager;
  /// The root's box trigger in front of the building: truck intake and tap target.
  Ref<BoxCollider> trigger;
  /// The bought look ("PowerHouseArea", hidden while locked).
  Ref<GameObject> area;
  /// The locked sign, hidden once bought.
  Ref<GameObject> sign;
  /// The price label on the sign.
  Ref<WorldText> priceText;
  /// The fuel stock label (empty without a UI parent).
  Ref<Text> stockText;
  /// Where unloaded blocks land.
  Ref<Transform> loadingPosition;
  /// One chimney per chimney level; those above the level are hidden.
  std::vector<Ref<GameObject>> chimneys;
  /// One smoke effect under each chimney.
  std::vector<Ref<GameObject>> smoke;
  /// The power lines, hidden until a cycle runs.
  std::vector<Ref<GameObject>> powerLines;
  /// The orb stream of each power line.
  std::vector<Ref<ElectricityFlow>> flows;
  /// The angry signs (dollar pop-up places).
  std::vector<Ref<Transform>> angrySigns;
};

/// Builds the power house into `world` as one scene build: the locked price sign, the area
/// with its chimneys, smoke, power lines with orbs and angry signs, the scrap drop point,
/// the stock label and the PHManager, whose chimney and speed purchases are bound to buttons
/// 0 and 1 of `wiring.panel` (UIRefs panel 3, which the manager also finds on its own).
/// The intake trigger (with the sign) is centred 6 units in front of the root (-z): run the
/// power-house trucks' road through it along x. The dollar pop-ups use
/// GameManager::dollarSign, which the scene's GameManager must carry.
PowerHouseArea BuildPowerHouseArea(World& world, const PowerHouseBalance& balance, const ProductionAreaWiring& wiring);

/// In a window, draws the scene's dollar pop-up template `dollar` (and so every pop-up copied
/// from it) as the gold "$" model in place of its flat sprite; the headless game keeps it as
/// it is. Call inside the scene's build, once the template exists.
void DressDollarSign(World& world, GameObject& dollar);

}  // namespace fy
