#pragma once
#include <string>
#include <vector>

namespace fy {

class GameManager;

/// Authored numbers of the power house. Prices are coins; times are seconds of game time.
struct PowerHouseBalance {
  /// Price of the locked power house.
  int coinsToUnlockArea = 10000;
  /// Price of the next chimney at chimney levels 0 .. maxChimneyLevel - 1 (the top level's
  /// price is shown on a disabled button).
  std::vector<int> coinsToUnlockChimney{2000, 5000, 12000, 25000};
  /// Price of the next speed level, indexed by the speed level 1 .. maxSpeedLevel (entry 0
  /// is never read).
  std::vector<int> coinsToUpgradeSpeed{0, 1500, 2500, 4000, 6000, 8500, 11500, 15000, 19000, 24000, 30000};
  /// Coins per fuel cycle at each chimney level (GameManager::powerGenerationBonus).
  std::vector<int> powerGenerationBonus{300, 500, 800, 1200};
  /// Number of chimney levels (and chimney models).
  int maxChimneyLevel = 4;
  /// Highest speed level.
  int maxSpeedLevel = 10;
  /// Delivered blocks per unit of fuel.
  int minScrapToCount = 3;
  /// Base length of a fuel cycle; each speed level adds one second.
  float consumptionTime = 5;
  /// Units of fuel in hand when the scene starts: burnt as soon as the power house is bought.
  int startFuel = 0;
  /// Power lines leaving the power house.
  int powerLineCount = 2;
  /// Orbs streaming along each power line.
  int orbsPerLine = 4;
  /// Angry signs (also the dollar pop-up places).
  int angrySignCount = 3;

  /// What is wrong with these numbers ("" when they fit together).
  std::string Problem() const;
};

/// Authored numbers of a crane assembly line (the ship dock or the plane hangar).
struct CraneLineBalance {
  /// Price of the locked area.
  int coinsToUnlock = 10000;
  /// Delivered blocks per resource (one resource brings in one item).
  int minScrapToCount = 4;
  /// Waiting items in the queue.
  int queueLength = 3;
  /// Item models (templates) that new waiting items are copied from.
  int modelCount = 3;
  /// Parts fixed on each item.
  int partsPerItem = 6;
  /// Base length of a crane step.
  float developmentGap = 3;
  /// Seconds taken off each crane step per speed level.
  float incrementFactor = 0.5f;
  /// Crane upgrade price at each crane level; its length is the number of crane levels
  /// (one crane material per level).
  std::vector<int> craneLevelPrices{3000, 7000, 15000, 30000, 60000};
  /// Speed upgrade price at speed levels 1 .. n (index level - 1); its length is the top
  /// speed level. Keep developmentGap - incrementFactor x n above 0.
  std::vector<int> speedLevelPrices{2500, 6000, 12000, 25000, 50000};
  /// Coins per finished item at each crane level (the GameManager bonus list of the line).
  std::vector<int> developmentBonus{800, 1200, 1800, 2600, 3600};

  /// What is wrong with these numbers ("" when they fit together).
  std::string Problem() const;
};

/// The ship dock's numbers: a crane line whose ships also splash as they leave.
struct ShipDockBalance : CraneLineBalance {
  /// Splash effects per ship, played 0.3 s apart as it leaves (each delays the payout).
  int splashEffects = 4;
  /// Wake effects per ship, played after the splashes.
  int followEffects = 2;
};

/// The plane hangar's numbers (its own crane and speed upgrades, stored under their own keys).
struct PlaneHangarBalance : CraneLineBalance {
  /// The hangar's own prices and rewards; the rest as for any crane line.
  PlaneHangarBalance() {
    coinsToUnlock = 25000;
    modelCount = 2;
    craneLevelPrices = {5000, 11000, 24000, 48000, 90000};
    speedLevelPrices = {4000, 9000, 18000, 36000, 70000};
    developmentBonus = {1200, 1800, 2700, 3900, 5400};
  }
};

/// Every authored number of the power house, the ship dock and the plane hangar.
struct ProductionBalance {
  /// The power house.
  PowerHouseBalance powerHouse;
  /// The ship dock.
  ShipDockBalance shipDock;
  /// The plane hangar.
  PlaneHangarBalance planeHangar;

  /// The first problem found in any of the three ("" when all fit together).
  std::string Problem() const;
};

/// Writes the three areas' reward lists into the scene's GameManager
/// (powerGenerationBonus, shipDevelopmentBonus, planeDevelopmentBonus).
void ApplyProductionRewards(GameManager& gameManager, const ProductionBalance& balance);

}  // namespace fy
